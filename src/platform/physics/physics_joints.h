// Joint descriptions in the game's units, for PhysicsWorld::create_*_joint.
//
// Anchors are room pixels (world points at creation), axes are room directions (need not be
// unit length), angles degrees clockwise on screen, translations pixels. Motor speeds keep the
// units the levels are written in: revolute and wheel motors radians per second clockwise,
// prismatic motors metres per second (see units.h).
#pragma once

#include "platform/types.h"

class b2Body;

namespace dp {

// The value of a joint handle that holds no joint.
inline constexpr int kNoJoint = -5;

enum class JointKind { Revolute, Prismatic, Wheel, Distance };

struct RevoluteJointDesc {
  b2Body* a = nullptr;
  b2Body* b = nullptr;
  Vec2 anchor;                    // room pixels
  bool enable_limit = false;
  float lower_deg = 0, upper_deg = 0;  // clockwise, relative to the angle at creation
  bool enable_motor = false;
  float motor_speed = 0;          // rad/s clockwise
  float max_motor_torque = 0;     // N m
  bool collide_connected = false;
};

struct PrismaticJointDesc {
  b2Body* a = nullptr;
  b2Body* b = nullptr;
  Vec2 anchor;                    // room pixels
  Vec2 axis{1, 0};                // room direction; translation grows along it
  bool enable_limit = false;
  float lower_px = 0, upper_px = 0;
  bool enable_motor = false;
  float motor_speed = 0;          // m/s along the axis
  float max_motor_force = 0;      // N
  bool collide_connected = false;
};

struct WheelJointDesc {
  b2Body* a = nullptr;            // the chassis
  b2Body* b = nullptr;            // the wheel
  Vec2 anchor;                    // room pixels, usually the wheel's centre
  Vec2 axis{0, 1};                // suspension direction (down the screen by default)
  float frequency_hz = 4;         // suspension spring
  float damping_ratio = 0.7f;
  bool enable_motor = false;
  float motor_speed = 0;          // rad/s clockwise
  float max_motor_torque = 0;     // N m
  bool collide_connected = false;
};

struct DistanceJointDesc {
  b2Body* a = nullptr;
  b2Body* b = nullptr;
  Vec2 anchor_a, anchor_b;        // room pixels
  float length_px = -1;           // < 0: the distance between the anchors at creation
  float frequency_hz = 0;         // 0: a rigid rod
  float damping_ratio = 0;
  bool collide_connected = false;
};

}  // namespace dp
