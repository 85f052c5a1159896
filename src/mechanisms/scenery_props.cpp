/*
 * Sets props up at creation: helper entities come first, then the joint that needs their bodies,
 * while a brick needs only a drawing depth.
 */
#include "mechanisms/scenery_props.h"

#include <cmath>

#include "mechanisms/walls.h"
#include "platform/game.h"
#include "platform/physics/physics_world.h"

namespace dp {

namespace {
constexpr float kQuarterClockwise = -90;  // picture angles turn counter-clockwise
constexpr float kBrickCell = 32;
constexpr float kBrickRowWeight = 15;
}  // namespace

void HoleWall::on_create() {
  Game& g = game();
  Entity* low = g.create(kHolePieceLowerKind, kLowerPiece.x, kLowerPiece.y);
  Entity* up = g.create(kHolePieceUpperKind, kUpperPiece.x, kUpperPiece.y);
  if (!low || !up) return;
  low->set_angle(kQuarterClockwise);
  up->set_angle(kQuarterClockwise);
  lower = low->id();
  upper = up->id();
  PrismaticJointDesc lock{.a = low->body(), .b = up->body(), .anchor = pos(), .axis = {0, -1}};
  lock.enable_limit = true;
  // A prismatic joint already prevents turning; equal limits, with enable_limit on, also take away
  // the slide.
  lock.lower_px = lock.upper_px = 0;
  joint = g.physics().create_prismatic_joint(lock);
}

int brick_depth(Vec2 at) {
  // At (64, 32) this gives -2 - 15 = -17; one cell to the right gives -18, one row down -32. A row
  // therefore outweighs up to 14 cells sideways.
  return static_cast<int>(std::lround(-(at.x / kBrickCell) - kBrickRowWeight * (at.y / kBrickCell)));
}

void Brick::on_create() { depth = brick_depth(pos()); }

void Stirrer::on_create() {
  Entity* p = game().create(kPin1Kind, x(), y() - kPivotAbove);
  if (!p) return;
  pin = p->id();
  joint = game().physics().create_revolute_joint({.a = body(), .b = p->body(), .anchor = p->pos()});
}

}  // namespace dp
