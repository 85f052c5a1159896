// The kinds a drawn line may not cross, and the test of a segment against them.
//
// The test is exact: a segment crosses an entity when it passes over its picture's precise
// shape (Entity::hit_segment). Since a line of up to 198 segments is tested every frame against
// every entity of thirteen kinds, the entities are gathered once per frame with the screen box
// around their turned and scaled picture, and a segment is only handed to the exact test when
// its own box meets that one.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace dp {

class Entity;
class Game;

inline constexpr int kUncrossableKindCount = 13;
inline constexpr std::array<std::string_view, kUncrossableKindCount> kUncrossableKinds = {
    "wall_blow",  "fix_wall",       "phy_stick", "crystal_plus",          "no_draw_zone",
    "right_left", "up_down",        "liquid_small_box_base", "liquid_small_box_parts",
    "unv_wall",   "bath_part",      "blow_by_button",        "cork"};

// Per uncrossable kind, the first entity (in creation order) that a segment crosses.
using CrossingHits = std::array<EntityId, kUncrossableKindCount>;

// The screen box around an entity's picture at its position, angle and scale.
struct ScreenBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
bool picture_box(const Entity& e, ScreenBox* out);  // false without a picture

class CrossingCheck {
 public:
  // Gathers the uncrossable entities as they are now.
  explicit CrossingCheck(const Game& game);
  // Fills `hits` (kNoEntity where nothing of a kind is crossed); true when anything is.
  bool test(Vec2 a, Vec2 b, CrossingHits* hits) const;
  size_t candidate_count() const { return candidates_.size(); }

 private:
  struct Candidate {
    const Entity* entity;
    ScreenBox box;
    int slot;
  };
  std::vector<Candidate> candidates_;  // by kind slot, creation order within a kind
};

}  // namespace dp
