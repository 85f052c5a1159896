/*
 * Fixes walls to pin entities when they are created and takes walls and pins away again. The
 * on_create methods of the pinned walls differ in pin kind and anchors, and all end in pin_to,
 * which keeps the pin's id in i1 and the joints in j1 and j2. Removal relies on that id or on the
 * pin's kind. MeasureStick stands apart with a single joint.
 */
#include "mechanisms/walls.h"

#include "mechanisms/mechanism_state.h"
#include "platform/game.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {
constexpr float kHalfLongWall = 512;   // half the width of a 1024-pixel-wide picture
constexpr float kNoFrictionSpan = 200;
constexpr float kSmallSpan = 10;
constexpr float kSpecialSpan = 40;
constexpr float kStickHang = 760;      // the measuring stick's pivot above its origin
constexpr float kGoWallBlastSize = 8.f;
}  // namespace

void break_go_breakable_walls(Game& game) {
  // Without a go-breakable wall the rect pins stay too, so removable walls, which use the same pin
  // kind, remain held.
  if (game.count(kGoBreakableWallKind) == 0) return;
  for (Entity* w : game.all(kGoBreakableWallKind)) {
    game.render().add_explosion(w->x(), w->y(), kGoWallBlastSize, colors::yellow);
    w->destroy();
  }
  for (Entity* pin : game.all(kRectPinKind)) pin->destroy();
}

void PinnedWall::pin_to(std::string_view pin_kind, Vec2 pin_pos, Vec2 anchor1, Vec2 anchor2,
                        bool pin_visible) {
  Entity* pin = game().create(pin_kind, pin_pos.x, pin_pos.y);
  if (!pin) return;
  pin->visible = pin_visible;
  // Stored before the body check, so remove() can still find the pin when no joints could be made.
  i1 = pin->id();
  if (!body() || !pin->body()) return;
  PhysicsWorld& w = game().physics();
  j1 = w.create_revolute_joint({.a = body(), .b = pin->body(), .anchor = anchor1});
  j2 = w.create_revolute_joint({.a = body(), .b = pin->body(), .anchor = anchor2});
}

void PinnedWall::pin_across(std::string_view pin_kind, float half_span, bool pin_visible) {
  pin_to(pin_kind, pos(), {x() - half_span, y()}, {x() + half_span, y()}, pin_visible);
}

// A tile at (100, 200) gets its pin at (116, 216) and its anchors at (105, 216) and (127, 216), 11
// px to each side of the pin.
void TileWall::pin_tile(std::string_view pin_kind) {
  const float x = this->x(), y = this->y();
  pin_to(pin_kind, {x + 16, y + 16}, {x + 5, y + 16}, {x + 27, y + 16});
}

void RemovableWall::on_press(MouseButton b) {
  if (b == MouseButton::Left) remove();
}

void RemovableWall::remove() {
  // The pin may already be gone, for instance after the go button; the wall is destroyed either
  // way.
  if (Entity* pin = game().find(i1)) pin->destroy();
  destroy();
}

// At an xscale of 0.5 the anchors lie 256 px to each side.
void UnvWall::on_create() { pin_across(kPin1Kind, kHalfLongWall * xscale); }

void UnvWallNoFriction::on_create() { pin_across(kPin1Kind, kNoFrictionSpan); }

void SmallUnvWall::on_create() { pin_across(kPin1Kind, kSmallSpan); }

void WallSpecial::on_create() { pin_across(kPin1Kind, kSpecialSpan, /*pin_visible=*/true); }

void MeasureStick::on_create() {
  Game& g = game();
  Entity* pin = g.create(kPin1Kind, x(), y() - kStickHang);
  if (!pin) return;
  pin->visible = true;
  i1 = pin->id();
  g.state<MechanismState>().j1 = g.physics().create_revolute_joint({.a = body(), .b = pin->body(), .anchor = pin->pos()});
}

}  // namespace dp
