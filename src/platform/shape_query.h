// Precise shapes prepared for many segment tests in a row.
//
// Entity::hit_segment works out the entity's turn (a cosine and a sine) again for every point
// it samples. A PreparedShape works it out once, keeps the screen box around the turned and
// scaled picture, and samples only the part of a segment inside that box. It samples the same
// points with the same arithmetic as Entity::hit_segment, so both give the same answer.
#pragma once

#include "platform/types.h"

namespace dp {

class Entity;
class Sprite;

struct ScreenBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool meets(const ScreenBox& o) const {
    return !(o.x1 < x0 || o.x0 > x1 || o.y1 < y0 || o.y0 > y1);
  }
};

class PreparedShape {
 public:
  // The entity's shape as it stands now; empty (hits nothing) without a picture or with a
  // scale of 0.
  explicit PreparedShape(const Entity& e);
  bool empty() const { return sprite_ == nullptr; }
  const ScreenBox& box() const { return box_; }
  bool hit_point(Vec2 p) const;
  bool hit_segment(Vec2 a, Vec2 b) const;

 private:
  const Sprite* sprite_ = nullptr;
  int frame_ = 0;
  Vec2 pos_;
  float xscale_ = 1, yscale_ = 1;
  float cos_ = 1, sin_ = 0;
  float step_ = 0.5f;
  ScreenBox box_;
};

}  // namespace dp
