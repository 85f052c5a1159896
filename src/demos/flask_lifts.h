// The flask lifts: a platform `motor_platform` that a motor drives up a vertical rail, with a
// flask pinned on it (the platform closes the flask's open bottom), then turns on a pivot and
// tilts the flask so that the water pours out of its mouth.
//
// On creation a lift makes a hidden `pin1` and the platform at its base, joins them by a
// prismatic joint (axis up, travel 0 to 400, motor force 2500, speed 0) and pins the first flask
// of its kind to the platform by two revolute joints 30 px left and right of the platform's
// centre. Then: resting, climbing (from a set frame), pivoting (the rail goes, a `pin2` at the
// platform's place and a revolute joint with angle limits and a motor of torque 3000 take it
// over), tilting one way and, for the globe flask, back the other way; it stays in the last
// state.
#pragma once
#include "platform/entity.h"
#include "platform/kind.h"
#include "platform/physics/physics_joints.h"

namespace dp {

DP_KIND_NAME(kLabLiftKind, "lift_cntrl");
DP_KIND_NAME(kGlobeLiftKind, "lift_cntrl_aqua");
DP_KIND_NAME(kMotorPlatformKind, "motor_platform");
DP_KIND_NAME(kPivotPinKind, "pin2");
DP_KIND_NAME(kLabFlaskKind, "lab_flask");
DP_KIND_NAME(kGlobeFlaskKind, "globe_flask");

enum class LiftStage { Resting, Climbing, Pivoting, Tilting, TiltingBack };

struct LiftPlan {
  const char* flask_kind;
  Vec2 base;
  int climb_after;         // frames after creation
  float climb_speed;       // m/s, upward
  bool speed_profile;      // the globe lift speeds up and slows down with height
  int climb_frames;        // > 0: the climb ends this long after it starts
  float top_y;             // climb_frames 0: ends the frame after the platform is this high
  float lower_deg, upper_deg;  // the pivot's angle limits
  int tilt_after;          // frames after the pivot
  float tilt_speed;        // rad/s
  int back_after;          // > 0: frames after the tilt, the way back
  float back_speed;
};

inline constexpr int kClimbTimer = 0;
inline constexpr int kPivotTimer = 1;
inline constexpr int kTiltTimer = 2;
inline constexpr int kTiltBackTimer = 3;
inline constexpr float kLiftTravel = 400;
inline constexpr float kLiftForce = 2500;
inline constexpr float kPivotTorque = 3000;
inline constexpr float kFlaskPinSpan = 30;

// The globe lift's speed at a platform height: 2 near the base, rising by one every 58 px up to
// 5 in the middle of the climb and falling back to 2 near the top (y in room pixels).
float globe_lift_speed(float platform_y, float current);

class FlaskLift : public Entity {
 public:
  explicit FlaskLift(const LiftPlan& plan) : plan_(plan) {}
  void on_create() override;
  void on_timer(int timer) override;
  void on_end_step() override;
  void report_state(nlohmann::json& state) const override;

  LiftStage stage() const { return stage_; }
  Entity* platform() const;
  float platform_y() const;
  int rail_joint() const { return rail_; }
  int pivot_joint() const { return pivot_; }
  const LiftPlan& plan() const { return plan_; }

  float motor_speed = 0;  // the motor's current speed (m/s on the rail, rad/s on the pivot)
  EntityId flask = kNoEntity;

 private:
  void set_speed(float speed);
  void pivot();

  LiftPlan plan_;
  LiftStage stage_ = LiftStage::Resting;
  EntityId platform_ = kNoEntity;
  EntityId rail_pin_ = kNoEntity;
  EntityId pivot_pin_ = kNoEntity;
  int rail_ = kNoJoint;
  int pivot_ = kNoJoint;
  bool top_reached_ = false;
};

class LabLift : public FlaskLift {
 public:
  LabLift();
};

class GlobeLift : public FlaskLift {
 public:
  GlobeLift();
};

}  // namespace dp
