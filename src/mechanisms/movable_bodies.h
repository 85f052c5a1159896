// The loose bodies of the levels that set buttons off: they fall, roll and tip with the water
// and the drawn line, and every frame they run the blow check (and most of them the shift
// check) against the buttons their pictures overlap.
#pragma once

#include "mechanisms/blow_walls.h"
#include "platform/entity.h"
#include "platform/kind.h"
#include "platform/physics/physics_joints.h"

namespace dp {

DP_KIND_NAME(kPhyWallKind, "phy_wall");
DP_KIND_NAME(kPhyLightWallKind, "phy_light_wall");
DP_KIND_NAME(kPhyBallBigKind, "phy_ball_big");
DP_KIND_NAME(kPhyStickRotateKind, "phy_stick_rotate");

// A body that runs the blow check every frame, and the shift check when `shifts` is set.
class ButtonPresser : public Entity {
 public:
  void on_create() override { lists = BlowLists::collect(game()); }
  void on_step() override;
  BlowLists lists;

 protected:
  bool shifts = true;
};

// `phy_wall`: a loose plank; its centre of mass lies 5 px left of its origin.
class PhyWall : public ButtonPresser {
 public:
  void on_create() override;
};

// `phy_light_wall`: a light plank with the same mass shift; it breaks blow walls but is too
// light for shift buttons.
class PhyLightWall : public PhyWall {
 public:
  PhyLightWall() { shifts = false; }
};

// `phy_ball_big`: a heavy ball.
class PhyBallBig : public ButtonPresser {};

// `phy_stick_rotate`: a stick that turns freely on a visible pivot, placed 20 px from its
// origin by the way the stick is turned (see the pivot table in the source). A stick placed at
// any other rotation has no pivot and falls loose.
class PhyStickRotate : public ButtonPresser {
 public:
  void on_create() override;
  EntityId i1 = kNoEntity;  // the pivot pin
  int j1 = kNoJoint;
};

}  // namespace dp
