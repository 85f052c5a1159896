/*
 * Drives walls along tracks by timer and mirrors their heading on the direction lamp. Each timer
 * handler picks a speed and a lamp frame, then sets the timer for the next turn. Reversing walls
 * keep one track and only change the sign of its motor speed, while the loop wall swaps a
 * horizontal joint for a vertical one and back.
 */
#include "mechanisms/auto_walls.h"

#include "platform/game.h"
#include "platform/physics/physics_world.h"

namespace dp {

namespace {

constexpr int kTimer = 0;
constexpr float kAutoSpeed = 5;
constexpr float kTrackLimit = 160;
constexpr float kHorizontalForce = 5000;
constexpr float kVerticalForce = 60000;
constexpr float kLoopHorizontalForce = 50000;

constexpr TrackLayout kShiftAutoTrack{PinPlace::Bottom, kHorizontalAxis, kTrackLimit, kHorizontalForce};
constexpr TrackLayout kUpDownAutoTrack{PinPlace::Bottom, kVerticalAxis, kTrackLimit, kVerticalForce};

}  // namespace

void DirectionLamp::on_create() {
  for (const auto& e : game().entities())
    if (const auto* w = dynamic_cast<const AutoWall*>(e.get()); w && w->alive() && w->lamp_frame >= 0)
      frame = static_cast<float>(w->lamp_frame);
}

// The frame is stored on the wall even when no lamp exists yet, because DirectionLamp::on_create
// reads it from there.
void AutoWall::show_lamp(int f) {
  lamp_frame = f;
  for (Entity* lamp : game().all(kDirectionLampKind)) lamp->frame = static_cast<float>(f);
}

void ReversingAutoWall::on_create() {
  const float speed = field_flag(kMovingAtStartField, false) ? kAutoSpeed : 0.f;
  make_track(track_, speed);
  direction = 0;
  show_lamp(speed > 0 ? lamp_forward_ : lamp_at_rest_);
  set_timer(kTimer, kAutoWallPeriod);
}

void ReversingAutoWall::on_timer(int) {
  if (direction == 0) {
    direction = 1;
    show_lamp(lamp_back_);
    set_speed(-kAutoSpeed);
  } else {
    direction = 0;
    show_lamp(lamp_forward_);
    set_speed(kAutoSpeed);
  }
  set_timer(kTimer, kAutoWallPeriod);
}

ShiftAutoWall::ShiftAutoWall() : ReversingAutoWall(kShiftAutoTrack, kLampRight, kLampLeft, kLampLeft) {}

UpDownAutoWall::UpDownAutoWall() : ReversingAutoWall(kUpDownAutoTrack, kLampDown, kLampUp, kLampUp) {}

void LoopAutoWall::on_create() {
  jprism1 = kNoJoint;
  jprism2 = kNoJoint;
  motor_speed = 0;
  pair_triger = 0;
  shift = 0;
  make_track({PinPlace::Bottom, kHorizontalAxis, kTrackLimit, kLoopHorizontalForce}, 0);
  set_timer(kTimer, kAutoWallPeriod);
}

void LoopAutoWall::on_timer(int) {
  PhysicsWorld& w = game().physics();
  // A motor_speed of 0 marks the first turn, when there is no vertical joint to require. Traced
  // from on_create, pair_triger and motor_speed go 1 and +5 (right), 1 and -5 (up), 0 and -5
  // (left), 0 and +5 (down). If the joint a turn expects is gone, neither branch runs and the
  // timer is not set again.
  if (shift == 0 && (w.joint_exists(jprism2) || motor_speed == 0)) {
    // Out along the horizontal track: right on the outward half, left on the way back.
    pair_triger = pair_triger == 0 ? 1 : 0;
    motor_speed = pair_triger == 1 ? kAutoSpeed : -kAutoSpeed;
    show_lamp(pair_triger == 1 ? kLampRight : kLampLeft);
    shift = 1;
    if (w.destroy_joint(jprism2)) jprism2 = kNoJoint;
    // A horizontal joint still in place is kept and only takes the new speed below. After a
    // vertical leg jprism1 is kNoJoint, so a new one is made.
    if (!w.joint_exists(jprism1))
      jprism1 = join_to_pin(kHorizontalAxis, kTrackLimit, kLoopHorizontalForce, motor_speed);
    w.set_motor_speed(jprism1, motor_speed);
    set_timer(kTimer, kAutoWallPeriod);
  } else if (shift == 1 && w.joint_exists(jprism1)) {
    // Then along the vertical track: up on the outward half, down on the way back.
    motor_speed = pair_triger == 1 ? -kAutoSpeed : kAutoSpeed;
    show_lamp(pair_triger == 1 ? kLampUp : kLampDown);
    shift = 0;
    // The horizontal joint goes before the vertical one is made, so the two never hold the wall
    // together.
    w.destroy_joint(jprism1);
    jprism1 = kNoJoint;
    jprism2 = join_to_pin(kVerticalAxis, kTrackLimit, kVerticalForce, motor_speed);
    w.set_motor_speed(jprism2, motor_speed);
    set_timer(kTimer, kAutoWallPeriod);
  }
}

float LoopAutoWall::gauge_translation() const {
  const PhysicsWorld& w = game().physics();
  return w.joint_exists(jprism1) ? w.joint_translation(jprism1) : w.joint_translation(jprism2);
}

}  // namespace dp
