// Props with a line or two of set-up and nothing more: the wall with a hole, bricks that
// overlap in drawing order, the stirrer on its pivot, the flames and the gas molecule.
#pragma once

#include "platform/entity.h"
#include "platform/physics/physics_joints.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kHoleWallKind, "hole_cntrl");
DP_KIND_NAME(kHolePieceLowerKind, "water_hole2");  // declared with the large box
DP_KIND_NAME(kHolePieceUpperKind, "water_hole1");
DP_KIND_NAME(kBricksKind, "bricks");
DP_KIND_NAME(kStirrerKind, "force_to_melecula");
DP_KIND_NAME(kFlamesKind, "flames");
DP_KIND_NAME(kMoleculeKind, "water5");

// `hole_cntrl`: lays the two hole pieces of the large box one above the other, at (833, 540)
// and (833, 405), both turned a quarter clockwise, and locks them together with a zero-travel
// prismatic joint at its own position: one rigid wall whose foot is open. What holds the wall
// up is the room's affair.
class HoleWall : public Entity {
 public:
  static constexpr Vec2 kLowerPiece{833, 540};
  static constexpr Vec2 kUpperPiece{833, 405};
  void on_create() override;
  EntityId lower = kNoEntity;
  EntityId upper = kNoEntity;
  int joint = kNoJoint;
};

// `bricks`: a brick's picture overlaps its neighbours to the left and above, so each brick is
// drawn over the brick to its left on its row, and a lower row over the rows above it.
class Brick : public Entity {
 public:
  void on_create() override;
};
// The drawing key of a brick at a place: -(x / 32) - 15 (y / 32), rounded to a whole depth.
int brick_depth(Vec2 at);

// `force_to_melecula`: the stirrer, swinging freely on a pin 244 px above its origin.
class Stirrer : public Entity {
 public:
  static constexpr float kPivotAbove = 244;
  void on_create() override;
  EntityId pin = kNoEntity;
  int joint = kNoJoint;
};

// `flames`: the heater of the heat scenes, always flickering.
class Flames : public Entity {
 public:
  static constexpr float kFlicker = 0.3f;  // picture frames per game frame
  void on_create() override { anim_speed = kFlicker; }
};

// `water5`: a gas molecule; the scene that owns it chooses its frame (0 slow, 1 fast or hot,
// 2 and 3 a tracer slow and fast, 4 warm). A layout may set the first look with field "frame".
class Molecule : public Entity {
 public:
  void on_create() override {
    anim_speed = 0;
    frame = static_cast<float>(field("frame", 0));
  }
};

}  // namespace dp
