#include "platform/shape_query.h"

#include <algorithm>
#include <cmath>

#include "platform/entity.h"
#include "platform/render/sprite.h"

namespace dp {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;  // as the entity's own shape test
}

// A room point p in the picture's own pixels: undo the position, the counter-clockwise turn
// by a (on a y-down screen) and the scale, then add the origin:
//   X = dx cos a - dy sin a,   Y = dx sin a + dy cos a,   l = origin + (X / sx, Y / sy)
// The picture's corners go the other way, x' = x cos a + y sin a, y' = -x sin a + y cos a,
// and the box spans the four of them, one pixel wider for rounding.
PreparedShape::PreparedShape(const Entity& e) {
  const Sprite* s = e.sprite;
  if (!s || e.xscale == 0 || e.yscale == 0) return;
  sprite_ = s;
  frame_ = static_cast<int>(e.frame);
  pos_ = e.pos();
  xscale_ = e.xscale;
  yscale_ = e.yscale;
  cos_ = std::cos(e.angle() * kDegToRad);
  sin_ = std::sin(e.angle() * kDegToRad);
  step_ = std::max(0.5f * std::min(std::abs(xscale_), std::abs(yscale_)), 0.05f);
  const float xs[2] = {-s->xorigin * xscale_, (static_cast<float>(s->width) - s->xorigin) * xscale_};
  const float ys[2] = {-s->yorigin * yscale_, (static_cast<float>(s->height) - s->yorigin) * yscale_};
  box_ = {1e30f, 1e30f, -1e30f, -1e30f};
  for (float x : xs) {
    for (float y : ys) {
      const float wx = pos_.x + x * cos_ + y * sin_;
      const float wy = pos_.y - x * sin_ + y * cos_;
      box_ = {std::min(box_.x0, wx), std::min(box_.y0, wy), std::max(box_.x1, wx),
              std::max(box_.y1, wy)};
    }
  }
  box_ = {box_.x0 - 1, box_.y0 - 1, box_.x1 + 1, box_.y1 + 1};
}

bool PreparedShape::hit_point(Vec2 p) const {
  if (!sprite_) return false;
  const float dx = p.x - pos_.x, dy = p.y - pos_.y;
  const float lx = sprite_->xorigin + (dx * cos_ - dy * sin_) / xscale_;
  const float ly = sprite_->yorigin + (dx * sin_ + dy * cos_) / yscale_;
  return sprite_->hit(frame_, lx, ly);
}

// The segment is sampled at a + (b - a) i / n, i = 0..n, n = ceil(|b - a| / step), as the
// entity's own test does; only the samples whose t = i / n lies where the segment runs inside
// the box are looked at. That t-range comes from clipping against the box's four sides
// (Liang-Barsky): each side bounds t from one end.
bool PreparedShape::hit_segment(Vec2 a, Vec2 b) const {
  if (!sprite_) return false;
  const Vec2 ab = b - a;
  float t0 = 0, t1 = 1;
  auto clip = [&](float denom, float num) {  // keeps t with denom * t <= num
    if (denom == 0) return num >= 0;
    const float t = num / denom;
    if (denom > 0) t1 = std::min(t1, t);
    else t0 = std::max(t0, t);
    return t0 <= t1;
  };
  if (!clip(-ab.x, a.x - box_.x0) || !clip(ab.x, box_.x1 - a.x) ||
      !clip(-ab.y, a.y - box_.y0) || !clip(ab.y, box_.y1 - a.y))
    return false;
  const float len = std::sqrt(ab.x * ab.x + ab.y * ab.y);
  const int n = std::max(1, static_cast<int>(std::ceil(len / step_)));
  const int i0 = std::max(0, static_cast<int>(std::floor(t0 * static_cast<float>(n))));
  const int i1 = std::min(n, static_cast<int>(std::ceil(t1 * static_cast<float>(n))));
  for (int i = i0; i <= i1; ++i)
    if (hit_point(a + ab * (static_cast<float>(i) / static_cast<float>(n)))) return true;
  return false;
}

}  // namespace dp
