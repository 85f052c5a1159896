#include "mechanisms/register.h"

#include "mechanisms/walls.h"
#include "platform/kind.h"

namespace dp {

void register_mechanisms_kinds(KindRegistry& kinds) {
  register_walls_kinds(kinds);
  // Kinds with no behaviour of their own (yet) that a drawn line may not cross; layouts place
  // them and the content gives their pictures and bodies.
  for (const char* bare : {"phy_stick", "no_draw_zone", "cork", "right_left", "up_down",
                           "unv_wall", "blow_by_button", "bath_part", "crystal_plus",
                           "liquid_small_box_base", "liquid_small_box_parts"})
    kinds.add(bare);
}

}  // namespace dp
