// Motorised walls: a wall slides along a straight track, a prismatic joint from an invisible
// pin to the wall with its translation limits and its motor on. A motor at speed 0 holds the
// wall where it stands, up to the joint's maximum motor force.
//
// The translation t is measured along the axis from where the wall stood when its joint was
// made; positive speeds move along the axis: right for (10, 0), down for (0, 10). Speeds are
// metres per second (5 is 160 px/s, see units.h).
#pragma once

#include "platform/entity.h"
#include "platform/kind.h"
#include "platform/physics/physics_joints.h"

namespace dp {

DP_KIND_NAME(kShiftWallKind, "shift_wall");
DP_KIND_NAME(kUpDownWallKind, "up_down_wall");

inline constexpr Vec2 kHorizontalAxis{10, 0};
inline constexpr Vec2 kVerticalAxis{0, 10};

// Where a track's pin stands, from the wall's position (x, y) at creation.
enum class PinPlace {
  LeftEdge,  // (0, y)
  TopEdge,   // (x, 0)
  Bottom,    // (x, 768)
};

struct TrackLayout {
  PinPlace pin;
  Vec2 axis;
  float limit;      // the translation runs from -limit to +limit
  float max_force;  // Newtons
};

class TrackWall : public Entity {
 public:
  EntityId i1 = kNoEntity;  // the pin
  int jprism1 = kNoJoint;
  float motor_speed = 0;  // the speed it last chose
  float step_bar = 0;     // offset of its travel gauge, given by the liquid controller

  // Sets the speed it chooses and the motor of its track.
  void set_speed(float speed);
  void set_max_force(float force);
  // Translation of its track now, in pixels; 0 without a track.
  float translation() const;

 protected:
  // Creates the pin of the layout and the track joint, motor at `speed`.
  void make_track(const TrackLayout& layout, float speed);
  // A track joint anew from the pin, measured from where the wall stands.
  int join_to_pin(Vec2 axis, float limit, float max_force, float speed);
};

// `shift_wall`: slides sideways when a shift button sets its speed.
class ShiftWall : public TrackWall {
 public:
  void on_create() override;
};

// `up_down_wall`: slides up and down when a shift button sets its speed.
class UpDownWall : public TrackWall {
 public:
  void on_create() override;
};

}  // namespace dp
