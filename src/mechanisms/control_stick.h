// The rotating control stick and the walls it drives: while the player turns the stick, its
// walls slide the way it turns; when it stands still, they hold.
#pragma once

#include "mechanisms/room_control.h"
#include "mechanisms/track_walls.h"
#include "platform/entity.h"
#include "platform/kind.h"
#include "platform/physics/physics_joints.h"

namespace dp {

DP_KIND_NAME(kControlStickKind, "phy_rotate_cntrl_stick");
DP_KIND_NAME(kStickShiftWallKind, "shift_control_by_rotate_wall");
DP_KIND_NAME(kStickUpDownWallKind, "UD_control_by_rotate_wall");

// `phy_rotate_cntrl_stick`: turns freely about its origin on a visible pivot. The player turns
// it by pressing on it and dragging: while held, the stick turns to follow the pointer about
// the pivot. Water and bodies push it as well.
class ControlStick : public RoomControl {
 public:
  void on_create() override;
  void on_step() override;
  void on_press(MouseButton b) override;

  EntityId i1 = kNoEntity;  // the pivot pin
  int j1 = kNoJoint;
  float real_angle = 0;     // the joint's angle, radians clockwise

 private:
  float grab_offset_ = 0;   // pointer angle minus stick angle when grabbed, radians
};

// `shift_control_by_rotate_wall` and `UD_control_by_rotate_wall`: every frame, speed 2 while
// the stick turns clockwise faster than 0.005 radians a frame, -2 while it turns the other way
// as fast, 0 otherwise.
class StickDrivenWall : public TrackWall {
 public:
  void on_create() override;
  void on_step() override;
  float previous_angle = 0;

 protected:
  explicit StickDrivenWall(const TrackLayout& track) : track_(track) {}

 private:
  TrackLayout track_;
};

class StickShiftWall : public StickDrivenWall {
 public:
  StickShiftWall();
};

class StickUpDownWall : public StickDrivenWall {
 public:
  StickUpDownWall();
};

}  // namespace dp
