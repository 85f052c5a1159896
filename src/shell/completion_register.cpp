#include "platform/kind.h"
#include "shell/register.h"

namespace dp {

void register_completion_kinds(KindRegistry& /*kinds*/) {}

}  // namespace dp
