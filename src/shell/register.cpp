#include "shell/register.h"

#include "platform/kind.h"
#include "shell/level_bar.h"
#include "shell/title.h"

namespace dp {

void register_shell_kinds(KindRegistry& kinds) {
  kinds.add_class<Title>("title");
  kinds.add_class<ContinueButton>("return");
  kinds.add_class<ReplayButton>("replay");
  kinds.add_class<MusicSwitch>("music_off");
  kinds.add_class<HintButton>("help");
  kinds.add_class<HomeButton>("home");
  kinds.add_class<LevelNumber>("level_draw");
  kinds.add_class<ViewFollower>("controls_shift_view");
}

}  // namespace dp
