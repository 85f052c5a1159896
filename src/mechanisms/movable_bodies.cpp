/*
 * Runs the button checks of loose bodies on each step and gives planks and rotating sticks extra
 * set-up at creation. Both set-ups call the base on_create first, because it collects the lists
 * that the blow check reads later.
 */
#include "mechanisms/movable_bodies.h"

#include <array>
#include <cmath>
#include <optional>

#include "mechanisms/shift_buttons.h"
#include "mechanisms/walls.h"
#include "platform/game.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"

namespace dp {

namespace {

constexpr Vec2 kPlankCentreOfMass{-5, 0};
constexpr float kRotationTolerance = 1e-3f;  // degrees

struct Pivot {
  float rotation;  // physics rotation, degrees clockwise
  Vec2 offset;     // from the stick's origin, room pixels
};
constexpr std::array<Pivot, 5> kStickPivots{{
    {0, {20, 0}},
    {270, {0, 20}},
    {-270, {0, 20}},
    {180, {-20, 0}},
    {-180, {-20, 0}},
}};

// Angles are compared without wrapping, so 180 and -180 each need an entry, and 360 would match
// none.
std::optional<Vec2> pivot_offset(float rotation) {
  for (const Pivot& p : kStickPivots)
    if (std::abs(rotation - p.rotation) < kRotationTolerance) return p.offset;
  return std::nullopt;
}

}  // namespace

void ButtonPresser::on_step() {
  run_blow_check(*this, lists);
  // alive() is read after the blow check, so a body removed by it runs no shift check.
  if (shifts && alive()) run_shift_check(*this);
}

void PhyWall::on_create() {
  ButtonPresser::on_create();
  MassProps m = body_mass(body());
  m.centre = kPlankCentreOfMass;
  set_body_mass(body(), m);
}

void PhyStickRotate::on_create() {
  ButtonPresser::on_create();
  const std::optional<Vec2> offset = pivot_offset(physics_rotation());
  if (!offset) return;
  // A stick at (100, 200) with rotation 180 gets its pivot at (80, 200).
  const Vec2 at{x() + offset->x, y() + offset->y};
  Entity* pin = game().create(kPin1BigKind, at.x, at.y);
  if (!pin) return;
  i1 = pin->id();
  j1 = game().physics().create_revolute_joint({.a = body(), .b = pin->body(), .anchor = at});
}

}  // namespace dp
