/*
 * Drives a flask up a rail and then tilts it, following the numbers of a LiftPlan. Timers move the
 * lift from stage to stage, each arming the next, while on_end_step watches the height during the
 * climb. The platform hangs on one motor joint at a time: the rail until pivot() replaces it, the
 * pivot from then on. set_speed sends each new speed to whichever of the two is in use.
 */
#include "demos/flask_lifts.h"

#include <nlohmann/json.hpp>

#include "mechanisms/walls.h"
#include "platform/game.h"
#include "platform/physics/physics_world.h"

namespace dp {

namespace {

// Climbs for a fixed 300 frames, so top_y is not used. A back_after of 0 means that it stays
// tilted.
constexpr LiftPlan kLabLift{kLabFlaskKind, {400, 755}, 150, 10, false, 300, 0, -100, 0, 50, -0.2f, 0, 0};
// With climb_frames 0 the height ends the climb: top_y 355 is the base at 755 less the full travel
// of 400.
constexpr LiftPlan kGlobeLift{kGlobeFlaskKind, {500, 755}, 800, 2, true, 0, 355, -45, 45, 200, -0.2f, 800, 0.2f};

const char* stage_name(LiftStage s) {
  switch (s) {
    case LiftStage::Resting: return "resting";
    case LiftStage::Climbing: return "climbing";
    case LiftStage::Pivoting: return "pivoting";
    case LiftStage::Tilting: return "tilting";
    case LiftStage::TiltingBack: return "tilting back";
  }
  return "";
}

}  // namespace

LabLift::LabLift() : FlaskLift(kLabLift) {}
GlobeLift::GlobeLift() : FlaskLift(kGlobeLift) {}

float globe_lift_speed(float y, float current) {
  constexpr float kBase = 755, kStep = 58;
  // The lowest 58 px (y from 697 down to the base) keep the speed the climb began with. Above that
  // each band sets its own: y = 600 is past 639 but not past 581, so it gives 4.
  if (y >= kBase - kStep) return current;
  if (y >= kBase - 2 * kStep) return 3;
  if (y >= kBase - 3 * kStep) return 4;
  if (y >= kBase - 4 * kStep) return 5;
  if (y >= kBase - 5 * kStep) return 4;
  if (y >= kBase - 6 * kStep) return 3;
  return 2;
}

void FlaskLift::on_create() {
  Game& g = game();
  PhysicsWorld& w = g.physics();
  Entity* pin = g.create(kPin1Kind, plan_.base.x, plan_.base.y);
  Entity* plat = g.create(kMotorPlatformKind, plan_.base.x, plan_.base.y);
  // Without both entities no timer is armed, and the lift stays at rest.
  if (!pin || !plat) return;
  pin->visible = false;
  rail_pin_ = pin->id();
  platform_ = plat->id();
  // Travel is measured from the place of creation, so 0 is the base. The motor is enabled at speed
  // 0 and waits there for the climb timer.
  rail_ = w.create_prismatic_joint({.a = pin->body(),
                                    .b = plat->body(),
                                    .anchor = pin->pos(),
                                    .axis = {0, -10},
                                    .enable_limit = true,
                                    .lower_px = 0,
                                    .upper_px = kLiftTravel,
                                    .enable_motor = true,
                                    .motor_speed = 0,
                                    .max_motor_force = kLiftForce});
  // The flask is optional: without one the lift still goes through its stages.
  if (Entity* f = g.first(plan_.flask_kind)) {
    flask = f->id();
    // Two pins make the flask turn with the platform; on a single one it could swing freely.
    for (float side : {-kFlaskPinSpan, kFlaskPinSpan})
      w.create_revolute_joint({.a = f->body(), .b = plat->body(), .anchor = {plat->x() + side, plat->y()}});
  }
  set_timer(kClimbTimer, plan_.climb_after);
}

Entity* FlaskLift::platform() const { return game().find(platform_); }

float FlaskLift::platform_y() const {
  const Entity* p = platform();
  return p ? p->y() : 0.f;
}

void FlaskLift::set_speed(float speed) {
  motor_speed = speed;
  PhysicsWorld& w = game().physics();
  // Before pivot() there is no pivot joint and the speed goes to the rail in m/s; afterwards the
  // same call sets the pivot in rad/s.
  if (w.joint_exists(pivot_)) w.set_motor_speed(pivot_, speed);
  else w.set_motor_speed(rail_, speed);
}

void FlaskLift::on_timer(int timer) {
  switch (timer) {
    case kClimbTimer:
      stage_ = LiftStage::Climbing;
      set_speed(plan_.climb_speed);
      // With climb_frames 0 nothing is armed here, and on_end_step ends the climb by height
      // instead.
      if (plan_.climb_frames > 0) set_timer(kPivotTimer, plan_.climb_frames);
      break;
    case kPivotTimer: pivot(); break;
    case kTiltTimer:
      stage_ = LiftStage::Tilting;
      set_speed(plan_.tilt_speed);
      if (plan_.back_after > 0) set_timer(kTiltBackTimer, plan_.back_after);
      break;
    case kTiltBackTimer:
      stage_ = LiftStage::TiltingBack;
      set_speed(plan_.back_speed);
      break;
    default: break;
  }
}

void FlaskLift::on_end_step() {
  if (stage_ != LiftStage::Climbing || !game().physics().joint_exists(rail_)) return;
  const float y = platform_y();
  if (plan_.speed_profile) {
    const float s = globe_lift_speed(y, motor_speed);
    // The motor is set only when the platform enters a band with another speed.
    if (s != motor_speed) set_speed(s);
  }
  // The flag lets the pivot timer be armed only once, even if another step runs with the platform
  // still at the top.
  if (plan_.climb_frames == 0 && !top_reached_ && y <= plan_.top_y) {
    top_reached_ = true;
    set_timer(kPivotTimer, 1);
  }
}

void FlaskLift::pivot() {
  Game& g = game();
  PhysicsWorld& w = g.physics();
  Entity* plat = platform();
  if (!plat) return;
  // The rail has to go before the platform can turn, because a prismatic joint holds the angle
  // between its bodies.
  w.destroy_joint(rail_);
  rail_ = kNoJoint;
  Entity* pin = g.create(kPivotPinKind, plat->x(), plat->y());
  if (!pin) return;
  pin->visible = false;
  pivot_pin_ = pin->id();
  // Matches the new motor, which starts at 0 and holds the platform until the tilt timer fires.
  motor_speed = 0;
  // The platform is body a here, whereas on the rail it is body b. The signs of the plan's limits
  // and tilt speeds belong to this order.
  pivot_ = w.create_revolute_joint({.a = plat->body(),
                                    .b = pin->body(),
                                    .anchor = plat->pos(),
                                    .enable_limit = true,
                                    .lower_deg = plan_.lower_deg,
                                    .upper_deg = plan_.upper_deg,
                                    .enable_motor = true,
                                    .motor_speed = 0,
                                    .max_motor_torque = kPivotTorque});
  stage_ = LiftStage::Pivoting;
  set_timer(kTiltTimer, plan_.tilt_after);
}

void FlaskLift::report_state(nlohmann::json& state) const {
  state["lifts"].push_back({{"kind", kind().name},
                            {"stage", stage_name(stage_)},
                            {"motor_speed", motor_speed},
                            {"platform_y", platform_y()},
                            {"angle", game().physics().joint_angle(pivot_)}});
}

}  // namespace dp
