// The water-war props: the boat with its cannon, and the shells and bullets that sink.
#pragma once

#include "platform/entity.h"
#include "platform/physics/physics_joints.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kBoatKind, "boat");
DP_KIND_NAME(kCannonKind, "cannon");
DP_KIND_NAME(kShellKind, "shell");
DP_KIND_NAME(kBulletKind, "bullet");

// `boat`: carries a cannon 40 px above its origin, fixed at 25 degrees up from the horizontal
// by a locked revolute joint with a holding motor. It lies idle for 100 frames, then a
// constant force of (10, 0) pushes it to the right for the rest of the room's life.
class Boat : public Entity {
 public:
  static constexpr int kStartTimer = 0;
  static constexpr int kIdleFrames = 100;
  static constexpr Vec2 kCannonAt{0, -40};
  static constexpr float kCannonAngle = 25;  // picture degrees, counter-clockwise
  static constexpr float kCannonHoldTorque = 1000;
  static constexpr Vec2 kPush{10, 0};
  void on_create() override;
  void on_timer(int timer) override;
  void on_step() override;
  int start_move = 0;
  EntityId cannon = kNoEntity;
  int joint = kNoJoint;
};

// Sinks through its band: while its y lies strictly between the band's top and bottom it takes
// no part in the physics and goes 3 px down a frame; below the band it stays where it is, above
// it flies and falls normally.
class SinkingBody : public Entity {
 public:
  static constexpr float kSinkPerFrame = 3;
  SinkingBody(float top, float bottom) : top_(top), bottom_(bottom) {}
  void on_step() override;

 private:
  float top_, bottom_;
};

// `shell`: the cannon's shot, sinking between y 610 and 740.
class Shell : public SinkingBody {
 public:
  Shell() : SinkingBody(610, 740) {}
};

// `bullet`: sinking between y 600 and 720.
class Bullet : public SinkingBody {
 public:
  Bullet() : SinkingBody(600, 720) {}
};

}  // namespace dp
