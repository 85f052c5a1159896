// What a kind says about the body of its entities, and the material of a fixture that game
// code binds to a body later.
#pragma once
#include <vector>

#include "platform/types.h"

namespace dp {

enum class BodyShape { None, Box, Circle, Polygon };
enum class BodyType { Static, Dynamic, Kinematic };

struct PhysicsProps {
  BodyShape shape = BodyShape::None;
  BodyType type = BodyType::Static;
  // Polygon: points in sprite pixels relative to the sprite's origin (convex, at most 8).
  std::vector<Vec2> points;
  // Box: size in sprite pixels, centred on the origin; 0 means the sprite's own size.
  float box_w = 0, box_h = 0;
  float radius = 0;  // Circle, pixels; 0 means half the sprite's width
  float density = 0.5f;
  float friction = 0.2f;
  float restitution = 0.1f;
  float linear_damping = 0.1f;
  float angular_damping = 0.1f;
  bool sensor = false;
  bool fixed_rotation = false;
  bool bullet = false;
  // Bodies of one negative group never touch each other (the links of a rope); 0: no group.
  int group = 0;
};

// The material of a fixture bound at run time (strips, chains). Damping belongs to the body in
// Box2D: binding a fixture sets the body's linear and angular damping to these values, as the
// levels expect ("a strip of linear damping 0.1" damps the body it is bound to).
struct Material {
  float density = 0.5f;      // kg/m^2
  float restitution = 0.f;
  float friction = 0.2f;
  float linear_damping = 0.1f;
  float angular_damping = 0.1f;
  bool sensor = false;
};

}  // namespace dp
