#include "demos/register.h"

#include "platform/kind.h"

namespace dp {

void register_demos_kinds(KindRegistry& /*kinds*/) {}

}  // namespace dp
