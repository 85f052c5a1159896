#include "rover/register.h"

#include "platform/kind.h"

namespace dp {

void register_rover_kinds(KindRegistry& /*kinds*/) {}

}  // namespace dp
