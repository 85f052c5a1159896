#include "liquid/catch_box.h"

#include "platform/content_names.h"
#include "platform/game.h"
#include "platform/physics/physics_world.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_bank.h"

namespace dp {

namespace {

DP_PICTURE_NAME(kBoxPartsPicture, "spr_wooden_box_parts");

constexpr float kSideWallRotation = 90;  // physics rotation, clockwise
constexpr Vec2 kUp{0, -10};
constexpr float kHoleDrop = 254;         // the hole piece stands this far below the wall's centre
constexpr float kBathAnchor = 50;

Vec2 sprite_size(const Entity& e) {
  if (!e.sprite) return {0, 0};
  return {static_cast<float>(e.sprite->width) * e.xscale, static_cast<float>(e.sprite->height) * e.yscale};
}

// Creates a side wall turned to the physics rotation of the side walls.
Entity* create_side_wall(Game& game, std::string_view kind, Vec2 at) {
  Entity* w = game.create(kind, at.x, at.y);
  if (w) w->set_angle(-kSideWallRotation);  // picture angles turn the other way
  return w;
}

}  // namespace

int hold_wall_to_box(Game& game, const Entity& box, const Entity& wall, Vec2 anchor) {
  if (!box.body() || !wall.body()) return kNoJoint;
  PrismaticJointDesc d;
  d.a = box.body();
  d.b = wall.body();
  d.anchor = anchor;
  d.axis = kUp;
  d.enable_limit = true;
  d.lower_px = 0;
  d.upper_px = 0;
  return game.physics().create_prismatic_joint(d);
}

// Side walls at (x - w/2 - h/2 + 5, y + h/2) and (x + w/2 + h/2 - 5, y + h/2), w x h the box's
// own picture: each stands on the box's lower edge and overlaps its end by 5 px.
void CatchBox::on_create() {
  lists = BlowLists::collect(game());
  const Vec2 size = sprite_size(*this);
  const float w = size.x, h = size.y;
  Entity* left = create_side_wall(game(), kCatchBoxWallKind, {x() - w / 2 - h / 2 + 5, y() + h / 2});
  Entity* right = create_side_wall(game(), kCatchBoxWallKind, {x() + w / 2 + h / 2 - 5, y() + h / 2});
  if (left) {
    i1 = left->id();
    jpr1 = hold_wall_to_box(game(), *this, *left, pos());
  }
  if (right) {
    i2 = right->id();
    jpr2 = hold_wall_to_box(game(), *this, *right, pos());
  }
  if (Entity* z = game().create(kCountingZoneKind, x(), y())) zone = z->id();
}

void CatchBox::on_end_step() {
  // The zone turns with the box about the box's position; physics rotations count clockwise,
  // picture angles counter-clockwise.
  // Each box moves the zone it made. (Every box moving every zone cost the square of the
  // number of boxes each frame, and left all the zones on the last box.)
  if (Entity* z = game().find(zone)) {
    z->move_to(pos());
    z->set_angle(-physics_rotation());
  }
  run_blow_check(*this, lists);
}

void CatchBoxWall::on_create() { lists = BlowLists::collect(game()); }

void CatchBoxWall::on_end_step() { run_blow_check(*this, lists); }

// Walls at (x - w/2 - h/2 + 10, y - w1/2 + h/2) and (x + w/2 + h/2 - 10, y - w1/2 + h/2), w x h
// the box's picture and w1 the length of a wall's picture.
void LargeBox::on_create() {
  const Vec2 size = sprite_size(*this);
  const float w = size.x, h = size.y;
  const Sprite* part = game().sprites().find(kBoxPartsPicture);
  const float w1 = part ? static_cast<float>(part->width) : 0.f;
  Entity* left = create_side_wall(game(), kLargeBoxWallKind, {x() - w / 2 - h / 2 + 10, y() - w1 / 2 + h / 2});
  Entity* right = create_side_wall(game(), kLargeBoxWallKind, {x() + w / 2 + h / 2 - 10, y() - w1 / 2 + h / 2});
  if (left) {
    i1 = left->id();
    jpr1 = hold_wall_to_box(game(), *this, *left, pos());
  }
  if (right) {
    i2 = right->id();
    jpr2 = hold_wall_to_box(game(), *this, *right, pos());
  }
}

void OpeningWall::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  for (Entity* e : game().all(kLargeBoxKind)) {
    auto* box = dynamic_cast<LargeBox*>(e);
    if (!box) continue;
    const bool right = box->i2 == id();
    if (!right && box->i1 != id()) continue;
    const Vec2 wall_at = pos();
    const Vec2 hole_at{wall_at.x, wall_at.y + kHoleDrop};
    Game& g = game();
    destroy();
    Entity* hole = create_side_wall(g, right ? kRightHoleKind : kLeftHoleKind, hole_at);
    if (hole) hold_wall_to_box(g, *box, *hole, wall_at);
    return;
  }
}

void BathPart::on_create() {
  pin_to(kPin1Kind, pos(), {x() - kBathAnchor, y()}, {x() + kBathAnchor, y()});
}

}  // namespace dp
