#include "mechanisms/register.h"

#include "platform/kind.h"

namespace dp {

void register_mechanisms_kinds(KindRegistry& /*kinds*/) {}

}  // namespace dp
