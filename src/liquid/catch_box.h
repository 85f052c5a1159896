// The rigid vessels that hold or receive liquid: the catch box with its side walls and its
// counting zone, the large liquid box whose walls open when pressed, and the basin wall piece.
#pragma once
#include "mechanisms/blow_walls.h"
#include "mechanisms/walls.h"
#include "platform/entity.h"
#include "platform/kind.h"
#include "platform/physics/physics_joints.h"

namespace dp {

class Game;

DP_KIND_NAME(kCatchBoxKind, "liquid_small_box_base");
DP_KIND_NAME(kCatchBoxWallKind, "liquid_small_box_parts");
DP_KIND_NAME(kCountingZoneKind, "rect_move");  // the catch box's counting zone, a hidden picture
DP_KIND_NAME(kLargeBoxKind, "liquid_box_base");
DP_KIND_NAME(kOpeningWallKind, "liquid_wall_const");
DP_KIND_NAME(kLargeBoxWallKind, "liquid_box_parts");
DP_KIND_NAME(kLeftHoleKind, "water_hole1");
DP_KIND_NAME(kRightHoleKind, "water_hole2");
DP_KIND_NAME(kBathPartKind, "bath_part");

// `liquid_small_box_base`: the box the liquid must be steered into. Its two side walls are held
// to it by prismatic joints of zero travel, so the three bodies move as one vessel; the
// counting zone follows it at the end of every frame.
class CatchBox : public Entity {
 public:
  void on_create() override;
  void on_end_step() override;

  EntityId i1 = kNoEntity;  // left side wall
  EntityId i2 = kNoEntity;  // right side wall
  EntityId zone = kNoEntity;  // its counting zone
  int jpr1 = kNoJoint;
  int jpr2 = kNoJoint;
  BlowLists lists;
};

// `liquid_small_box_parts`: a side wall of the catch box; it sets off blow buttons too.
class CatchBoxWall : public Entity {
 public:
  void on_create() override;
  void on_end_step() override;
  BlowLists lists;
};

// `liquid_box_base`: the large box of the demonstration scenes.
class LargeBox : public Entity {
 public:
  void on_create() override;
  EntityId i1 = kNoEntity;
  EntityId i2 = kNoEntity;
  int jpr1 = kNoJoint;
  int jpr2 = kNoJoint;
};

// `liquid_wall_const`: a large box wall that opens when pressed; the box's walls
// (`liquid_box_parts`) are of this kind. The pressed wall gives way to a hole piece.
class OpeningWall : public Entity {
 public:
  void on_press(MouseButton b) override;
};

// `bath_part`: a fixed piece of basin wall, pinned at its position.
class BathPart : public PinnedWall {
 public:
  void on_create() override;
};

// A zero-travel prismatic joint from the box to a wall: anchor at the box's position, axis
// straight up, translation limits 0 to 0 switched on, no motor, no collision between the two.
int hold_wall_to_box(Game& game, const Entity& box, const Entity& wall, Vec2 anchor);


}  // namespace dp
