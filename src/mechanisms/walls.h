// Pinned walls: a wall is a physics body held in place by an invisible, immovable pin and two
// revolute joints at two distinct anchors. Two joints at two different points leave the wall
// no freedom relative to the pin; removing the pin frees the wall.
#pragma once
#include <string_view>

#include "platform/entity.h"
#include "platform/physics/physics_joints.h"

namespace dp {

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
};

// A 32-pixel tile whose origin is its top-left corner, pinned at its middle row.
class TileWall : public PinnedWall {
 protected:
  void pin_tile(std::string_view pin_kind);
};

// `fix_wall`: stays for good.
class FixWall : public TileWall {
 public:
  void on_create() override { pin_tile("rect_pin1"); }
};

// `wall_blow`: broken by the go button of the drawn line, which also removes every `rect_pin`.
class GoBreakableWall : public TileWall {
 public:
  void on_create() override { pin_tile("rect_pin"); }
};

class KindRegistry;
void register_walls_kinds(KindRegistry& kinds);

}  // namespace dp
