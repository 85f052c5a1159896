#include "liquid/register.h"

#include "platform/kind.h"

namespace dp {

void register_liquid_kinds(KindRegistry& /*kinds*/) {}

}  // namespace dp
