/*
 * Works out a segment's strip from its slope and hands the corners to the physics world as a
 * polygon.
 */
#include "drawing/strip.h"

#include <cmath>
#include <vector>

#include "platform/physics/physics_world.h"

namespace dp {

Strip make_strip(Vec2 p, Vec2 q, float width) {
  double dx = static_cast<double>(q.x) - p.x;
  double dy = static_cast<double>(q.y) - p.y;
  if (dx == 0) dx = 1;
  if (dy == 0) dy = 1;
  const double a = std::atan(std::abs(dy) / std::abs(dx));
  // The angle lies between 0 and a right angle, so s and c are never negative and the branches
  // below supply the signs. From (0, 0) to (30, 40) at width 4, s is 3.2, c is 2.4 and o is (-3.2,
  // 2.4).
  const float s = static_cast<float>(width * std::sin(a));
  const float c = static_cast<float>(width * std::cos(a));
  Strip strip;
  strip.angle = a;
  if (dx < 0) {
    const Vec2 o = dy < 0 ? Vec2{-s, c} : Vec2{s, c};
    strip.outline = {p, q, q - o, p - o, p};
  } else {
    const Vec2 o = dy < 0 ? Vec2{s, c} : Vec2{-s, c};
    strip.outline = {q, p, p - o, q - o, q};
  }
  return strip;
}

int bind_strip(PhysicsWorld& world, b2Body* body, Vec2 p, Vec2 q, const Material& material,
               double* angle_out) {
  const Strip s = make_strip(p, q);
  if (angle_out) *angle_out = s.angle;
  return world.bind_polygon(body, {s.outline.begin(), s.outline.begin() + 4}, material);
}

}  // namespace dp
