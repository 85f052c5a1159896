// The kinds a drawn line may not cross, and the test of a segment against them.
//
// A kind is uncrossable when the content tags it so (`"tags": ["line_may_not_cross"]` in the
// kind files); a kind derived from one is uncrossable too.
//
// The test is exact: a segment crosses an entity when it passes over its picture's precise
// shape. Since a line of up to 198 segments is tested every frame against every entity of
// thirteen kinds, the entities' shapes are prepared once per frame with the screen box around
// their turned and scaled picture and filed in columns of the screen by that box. A segment
// looks only at the entities of the columns it spans, and hands one to the exact test only
// when their boxes meet.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/shape_query.h"
#include "platform/types.h"

namespace dp {

class Entity;
class Game;

inline constexpr const char* kLineMayNotCrossTag = "line_may_not_cross";

struct Kind;
class KindRegistry;

// The kinds tagged uncrossable, in registry order.
std::vector<const Kind*> uncrossable_kinds(const KindRegistry& kinds);

// Per uncrossable kind (in the order of uncrossable_kinds), the first entity in creation order
// that a segment crosses, kNoEntity where it crosses none of the kind.
using CrossingHits = std::vector<EntityId>;

class CrossingCheck {
 public:
  // Gathers the uncrossable entities as they are now.
  explicit CrossingCheck(const Game& game);
  // Whether the segment crosses anything; `hits`, when given, gets what it crosses per kind.
  bool test(Vec2 a, Vec2 b, CrossingHits* hits = nullptr) const;
  size_t candidate_count() const { return candidates_.size(); }
  const std::vector<const Kind*>& kinds() const { return kinds_; }

 private:
  struct Candidate {
    EntityId id;
    PreparedShape shape;
    int slot;
  };
  std::vector<const Kind*> kinds_;
  std::vector<Candidate> candidates_;  // by kind slot, creation order within a kind
  // Candidate indices, ascending, per column of kColumnWidth pixels from column_origin_.
  static constexpr float kColumnWidth = 64.f;
  static constexpr int kMaxColumns = 256;
  int column_of(float x) const;
  float column_origin_ = 0;
  std::vector<std::vector<int>> columns_;
  mutable std::vector<int> first_;  // scratch of test()
};

}  // namespace dp
