// Blow walls and blow buttons: a blow wall is pinned to a `pin1_blow` and breaks when its
// button is touched, by liquid or by a body that runs the blow check. The k-th blow button in
// creation order belongs to the k-th blow wall; buttons beyond the number of walls belong to
// none, and a wall beyond the number of buttons never breaks.
#pragma once
#include <vector>

#include "mechanisms/walls.h"
#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

class Game;

DP_KIND_NAME(kBlowWallKind, "blow_wall");
DP_KIND_NAME(kPin1BlowKind, "pin1_blow");
DP_KIND_NAME(kBlowButtonKind, "blow_button");

// `blow_wall`: pinned at its position, the anchors half a 1024-pixel-wide picture to each side
// at the wall's horizontal scale.
class BlowWall : public PinnedWall {
 public:
  void on_create() override;
};

// The pairing as a body or controller collects it at its own creation.
struct BlowLists {
  int iCntB = 0;                          // blow walls when the lists were taken
  std::vector<EntityId> blow_wall_arr;    // those walls, in creation order
  std::vector<EntityId> blow_button_arr;  // the first iCntB buttons; kNoEntity where none

  static BlowLists collect(const Game& game);
  // Breaks the wall paired with `button` if the button is in the list: a large red explosion at
  // the wall, its pin removed, then the wall; a large yellow explosion at the button, which is
  // removed. A button that matches no entry does nothing and stays. True when it broke.
  bool set_off(Game& game, Entity& button) const;
};

// The blow check of a body: the blow button its shape overlaps, if any, set off through its
// lists.
void run_blow_check(Entity& body, const BlowLists& lists);

// Whether the precise shapes of two entities' pictures overlap as they stand now.
bool shapes_overlap(const Entity& a, const Entity& b);

// The first entity of a kind whose precise shape overlaps `body`'s, or nullptr.
Entity* first_overlapping(const Entity& body, const char* kind);

}  // namespace dp
