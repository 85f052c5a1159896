#include "drawing/register.h"

#include "platform/kind.h"

namespace dp {

void register_drawing_kinds(KindRegistry& /*kinds*/) {}

}  // namespace dp
