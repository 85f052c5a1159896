// Pinned walls: a wall is a physics body held in place by an invisible, immovable pin and two
// revolute joints at two distinct anchors. Two joints at two different points leave the wall
// no freedom relative to the pin; removing the pin frees it.
#pragma once
#include <string_view>

#include "platform/entity.h"
#include "platform/kind.h"
#include "platform/physics/physics_joints.h"

namespace dp {

class Game;

// The pins walls and sticks are joined to: immovable bodies with no behaviour of their own.
DP_KIND_NAME(kPin1Kind, "pin1");           // the common pin
DP_KIND_NAME(kPin1BigKind, "pin1_big");    // the visible pivot of the sticks
DP_KIND_NAME(kRectPinKind, "rect_pin");    // pins of the go-breakable tiles
DP_KIND_NAME(kRectPin1Kind, "rect_pin1");  // pins of the fixed tiles
DP_KIND_NAME(kRectPin2Kind, "rect_pin2");  // pins of the control-button tiles

DP_KIND_NAME(kFixWallKind, "fix_wall");
DP_KIND_NAME(kGoBreakableWallKind, "wall_blow");
DP_KIND_NAME(kButtonBreakableWallKind, "blow_by_button");
DP_KIND_NAME(kRemovableWallKind, "removable_wall");
DP_KIND_NAME(kUnvWallKind, "unv_wall");
DP_KIND_NAME(kUnvWallNoFrictionKind, "unv_wall_no_friction");
DP_KIND_NAME(kSmallUnvWallKind, "small_unv_wall");
DP_KIND_NAME(kWallSpecialKind, "wall_special");
DP_KIND_NAME(kMeasureStickKind, "press_measure_stick");

class PinnedWall : public Entity {
 public:
  EntityId i1 = kNoEntity;  // the pin
  int j1 = kNoJoint;
  int j2 = kNoJoint;

 protected:
  // Creates the pin at pin_pos (hidden unless asked) and joins this wall to it at the two
  // anchors, rotation limits off, no motor, no collision between wall and pin.
  void pin_to(std::string_view pin_kind, Vec2 pin_pos, Vec2 anchor1, Vec2 anchor2,
              bool pin_visible = false);
  // Pinned at its own position, the anchors `half_span` to the left and right of it.
  void pin_across(std::string_view pin_kind, float half_span, bool pin_visible = false);
};

// A 32-pixel tile whose origin is its top-left corner, pinned at its middle row.
class TileWall : public PinnedWall {
 protected:
  void pin_tile(std::string_view pin_kind);
};

// `fix_wall`: stays for good.
class FixWall : public TileWall {
 public:
  void on_create() override { pin_tile(kRectPin1Kind); }
};

// `wall_blow`: broken by the go button of the drawn line, which also removes every `rect_pin`.
class GoBreakableWall : public TileWall {
 public:
  void on_create() override { pin_tile(kRectPinKind); }
};

// What the go button does to the walls: every go-breakable wall goes with a yellow blast, and
// every `rect_pin` with them.
void break_go_breakable_walls(Game& game);

// `blow_by_button`: broken by the control button, which also removes every `rect_pin2`.
class ButtonBreakableWall : public TileWall {
 public:
  void on_create() override { pin_tile(kRectPin2Kind); }
};

// `removable_wall`: held like a go-breakable tile, by a `rect_pin`, so the go button frees it
// too. The wall eraser wipes it away; a press on it removes it at once.
class RemovableWall : public TileWall {
 public:
  void on_create() override { pin_tile(kRectPinKind); }
  void on_press(MouseButton b) override;
  // Removes the wall and its own pin.
  void remove();
};

// `unv_wall`: a long wall that stays; its anchors lie half a 1024-pixel-wide picture to each
// side at the wall's horizontal scale.
class UnvWall : public PinnedWall {
 public:
  void on_create() override;
};

// `unv_wall_no_friction`: a slick wall that stays, anchors 200 px to each side.
class UnvWallNoFriction : public PinnedWall {
 public:
  void on_create() override;
};

// `small_unv_wall`: a small block that stays, anchors 10 px to each side.
class SmallUnvWall : public PinnedWall {
 public:
  void on_create() override;
};

// `wall_special`: a wall that stays, anchors 40 px to each side; its pin stays in sight.
class WallSpecial : public PinnedWall {
 public:
  void on_create() override;
};

// `press_measure_stick`: the measuring stick of the laboratory scenes. It hangs from a visible
// pin 760 px above its origin by one free revolute joint and swings; the joint is kept in the
// mechanisms' game-wide `j1` (MechanismState).
class MeasureStick : public Entity {
 public:
  void on_create() override;
  EntityId i1 = kNoEntity;
};

}  // namespace dp
