/*
 * Ties level completion's kind names to their classes; each string must match its DP_KIND_NAME in
 * completion.h.
 */
#include "platform/kind.h"
#include "shell/completion.h"
#include "shell/register.h"

namespace dp {

void register_completion_kinds(KindRegistry& kinds) {
  kinds.add_class<CompletionMonitor>("FPS_Measure_cntrl");
  kinds.add_class<NextRoomArrow>("arrow_next_room");
  kinds.add_class<FirstLevelArrow>("arrow_prev_room");
  kinds.add_class<Congratulation>("last_room");
}

}  // namespace dp
