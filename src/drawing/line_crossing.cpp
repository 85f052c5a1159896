#include "drawing/line_crossing.h"

#include <algorithm>
#include <cmath>

#include "platform/entity.h"
#include "platform/game.h"
#include "platform/render/sprite.h"

namespace dp {

// The picture's corners, relative to its origin and scaled, turned counter-clockwise by the
// entity's angle a on a screen whose y points down:
//   x' = x cos a + y sin a,   y' = -x sin a + y cos a
// (the inverse of the turn Entity::hit_point undoes). The box spans the four turned corners.
bool picture_box(const Entity& e, ScreenBox* out) {
  const Sprite* s = e.sprite;
  if (!s) return false;
  constexpr float kRad = 3.14159265358979f / 180.f;
  const float c = std::cos(e.angle() * kRad), sn = std::sin(e.angle() * kRad);
  const float xs[2] = {-s->xorigin * e.xscale, (s->width - s->xorigin) * e.xscale};
  const float ys[2] = {-s->yorigin * e.yscale, (s->height - s->yorigin) * e.yscale};
  ScreenBox b{1e30f, 1e30f, -1e30f, -1e30f};
  for (float x : xs) {
    for (float y : ys) {
      const float wx = e.x() + x * c + y * sn;
      const float wy = e.y() - x * sn + y * c;
      b.x0 = std::min(b.x0, wx);
      b.y0 = std::min(b.y0, wy);
      b.x1 = std::max(b.x1, wx);
      b.y1 = std::max(b.y1, wy);
    }
  }
  // One pixel of slack for the rounding of the exact test.
  *out = {b.x0 - 1, b.y0 - 1, b.x1 + 1, b.y1 + 1};
  return true;
}

CrossingCheck::CrossingCheck(const Game& game) {
  for (int slot = 0; slot < kUncrossableKindCount; ++slot) {
    for (const Entity* e : game.all(kUncrossableKinds[static_cast<size_t>(slot)])) {
      ScreenBox box;
      if (e->alive() && picture_box(*e, &box)) candidates_.push_back({e, box, slot});
    }
  }
}

bool CrossingCheck::test(Vec2 a, Vec2 b, CrossingHits* hits) const {
  hits->fill(kNoEntity);
  const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  bool any = false;
  for (const Candidate& c : candidates_) {
    EntityId& slot = (*hits)[static_cast<size_t>(c.slot)];
    if (slot != kNoEntity) continue;  // the first crossed entity of the kind is kept
    if (x1 < c.box.x0 || x0 > c.box.x1 || y1 < c.box.y0 || y0 > c.box.y1) continue;
    if (c.entity->hit_segment(a, b)) {
      slot = c.entity->id();
      any = true;
    }
  }
  return any;
}

}  // namespace dp
