// The kinds a drawn line may not cross, and the test of a segment against them.
//
// The test is exact: a segment crosses an entity when it passes over its picture's precise
// shape. Since a line of up to 198 segments is tested every frame against every entity of
// thirteen kinds, the entities' shapes are prepared once per frame with the screen box around
// their turned and scaled picture and filed in columns of the screen by that box. A segment
// looks only at the entities of the columns it spans, and hands one to the exact test only
// when their boxes meet.
#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "platform/shape_query.h"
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

class CrossingCheck {
 public:
  // Gathers the uncrossable entities as they are now.
  explicit CrossingCheck(const Game& game);
  // Fills `hits` (kNoEntity where nothing of a kind is crossed); true when anything is.
  bool test(Vec2 a, Vec2 b, CrossingHits* hits) const;
  size_t candidate_count() const { return candidates_.size(); }

 private:
  struct Candidate {
    EntityId id;
    PreparedShape shape;
    int slot;
  };
  std::vector<Candidate> candidates_;  // by kind slot, creation order within a kind
  // Candidate indices, ascending, per column of kColumnWidth pixels from column_origin_.
  static constexpr float kColumnWidth = 64.f;
  static constexpr int kMaxColumns = 256;
  int column_of(float x) const;
  float column_origin_ = 0;
  std::vector<std::vector<int>> columns_;
};

}  // namespace dp
