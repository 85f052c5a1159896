#include "mechanisms/walls.h"

#include "platform/game.h"
#include "platform/kind.h"
#include "platform/physics/physics_world.h"

namespace dp {

void PinnedWall::pin_to(std::string_view pin_kind, Vec2 pin_pos, Vec2 anchor1, Vec2 anchor2,
                        bool pin_visible) {
  Entity* pin = game().create(pin_kind, pin_pos.x, pin_pos.y);
  if (!pin) return;
  pin->visible = pin_visible;
  i1 = pin->id();
  if (!body() || !pin->body()) return;
  PhysicsWorld& w = game().physics();
  j1 = w.create_revolute_joint({.a = body(), .b = pin->body(), .anchor = anchor1});
  j2 = w.create_revolute_joint({.a = body(), .b = pin->body(), .anchor = anchor2});
}

void TileWall::pin_tile(std::string_view pin_kind) {
  const float x = this->x(), y = this->y();
  pin_to(pin_kind, {x + 16, y + 16}, {x + 5, y + 16}, {x + 27, y + 16});
}

void register_walls_kinds(KindRegistry& kinds) {
  kinds.add_class<FixWall>("fix_wall");
  kinds.add_class<GoBreakableWall>("wall_blow");
  kinds.add("rect_pin");
  kinds.add("rect_pin1");
}

}  // namespace dp
