/*
 * Sets up the boat and its cannon, and moves sinking bodies by hand. The timer only raises
 * start_move; on_step reads it and applies the push every frame from then on.
 */
#include "mechanisms/boat.h"

#include "platform/game.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"

namespace dp {

void Boat::on_create() {
  start_move = 0;
  set_timer(kStartTimer, kIdleFrames);
  Entity* c = game().create(kCannonKind, x() + kCannonAt.x, y() + kCannonAt.y);
  if (!c) return;
  cannon = c->id();
  c->set_angle(kCannonAngle);
  RevoluteJointDesc hold{.a = body(), .b = c->body(), .anchor = c->pos()};
  hold.enable_limit = true;
  hold.lower_deg = hold.upper_deg = 0;
  hold.enable_motor = true;
  hold.max_motor_torque = kCannonHoldTorque;
  hold.motor_speed = 0;
  joint = game().physics().create_revolute_joint(hold);
}

void Boat::on_timer(int timer) {
  if (timer == kStartTimer) start_move = 1;
}

void Boat::on_step() {
  if (start_move == 1) apply_force(body(), kPush, pos());
}

namespace {
constexpr float kBandTolerance = 1e-3f;  // px: a y this close to an edge counts as on it
}  // namespace

void SinkingBody::on_step() {
  // A shell at y 738 moves to 741, fails this test from then on and stays there, since nothing
  // here turns its physics back on.
  if (!(top_ + kBandTolerance < y() && y() < bottom_ - kBandTolerance)) return;
  set_physics(false);
  move_to({x(), y() + kSinkPerFrame});
}

}  // namespace dp
