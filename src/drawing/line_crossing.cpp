#include "drawing/line_crossing.h"

#include <algorithm>
#include <cmath>

#include "platform/entity.h"
#include "platform/game.h"
#include "platform/kind.h"

namespace dp {

std::vector<const Kind*> uncrossable_kinds(const KindRegistry& kinds) { return kinds.tagged(kLineMayNotCrossTag); }

CrossingCheck::CrossingCheck(const Game& game) : kinds_(uncrossable_kinds(game.kinds())) {
  for (int slot = 0; slot < static_cast<int>(kinds_.size()); ++slot) {
    for (const Entity* e : game.all(kinds_[static_cast<size_t>(slot)]->name)) {
      if (!e->alive()) continue;
      PreparedShape shape(*e);
      if (!shape.empty()) candidates_.push_back({e->id(), shape, slot});
    }
  }
  if (candidates_.empty()) return;
  float x0 = candidates_.front().shape.box().x0, x1 = candidates_.front().shape.box().x1;
  for (const Candidate& c : candidates_) {
    x0 = std::min(x0, c.shape.box().x0);
    x1 = std::max(x1, c.shape.box().x1);
  }
  column_origin_ = x0;
  const int count = std::clamp(static_cast<int>((x1 - x0) / kColumnWidth) + 1, 1, kMaxColumns);
  columns_.resize(static_cast<size_t>(count));
  for (int i = 0; i < static_cast<int>(candidates_.size()); ++i) {
    const ScreenBox& b = candidates_[static_cast<size_t>(i)].shape.box();
    for (int col = column_of(b.x0); col <= column_of(b.x1); ++col)
      columns_[static_cast<size_t>(col)].push_back(i);
  }
}

int CrossingCheck::column_of(float x) const {
  const int last = static_cast<int>(columns_.size()) - 1;
  return std::clamp(static_cast<int>(std::floor((x - column_origin_) / kColumnWidth)), 0, last);
}

bool CrossingCheck::test(Vec2 a, Vec2 b, CrossingHits* hits) const {
  if (hits) hits->assign(kinds_.size(), kNoEntity);
  if (candidates_.empty()) return false;
  const ScreenBox seg{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                      std::max(a.y, b.y)};
  // Per kind, the index of the crossed candidate that came first; the columns are visited in
  // screen order, so a later find may still replace an earlier one of the same kind.
  std::vector<int>& first = first_;  // kept from call to call: no allocation per segment
  first.assign(kinds_.size(), -1);
  const int from = column_of(seg.x0), to = column_of(seg.x1);
  for (int col = from; col <= to; ++col) {
    for (int i : columns_[static_cast<size_t>(col)]) {
      const Candidate& c = candidates_[static_cast<size_t>(i)];
      // An entity filed in several columns is looked at in the first one visited.
      if (col != from && column_of(c.shape.box().x0) < col) continue;
      int& best = first[static_cast<size_t>(c.slot)];
      if (best >= 0 && best < i) continue;
      if (!c.shape.box().meets(seg) || !c.shape.hit_segment(a, b)) continue;
      best = i;
    }
  }
  bool any = false;
  for (size_t slot = 0; slot < kinds_.size(); ++slot) {
    const int i = first[slot];
    if (i < 0) continue;
    if (hits) (*hits)[slot] = candidates_[static_cast<size_t>(i)].id;
    any = true;
  }
  return any;
}

}  // namespace dp
