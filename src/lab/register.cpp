#include "lab/register.h"

#include "platform/kind.h"

namespace dp {

void register_lab_kinds(KindRegistry& /*kinds*/) {}

}  // namespace dp
