#include "liquid/register.h"

#include "liquid/catch_box.h"
#include "liquid/drop_emitters.h"
#include "liquid/static_water.h"
#include "platform/kind.h"

namespace dp {

void register_liquid_kinds(KindRegistry& kinds) {
  kinds.add_class<StaticWater>("static_water_cntrl");
  register_drop_emitter_kinds(kinds);
  register_container_kinds(kinds);
}

}  // namespace dp
