// Joint creation and live joint settings of PhysicsWorld.
#include <cfloat>
#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/units.h"

namespace dp {

namespace {

// Box2D wants radians while the descriptions hold degrees. The factors apply to angles and angular
// limits only; motor speeds are already in rad/s or m/s and pass through unscaled.
constexpr float kRadPerDeg = b2_pi / 180.f;
constexpr float kDegPerRad = 180.f / b2_pi;

b2Vec2 to_m(Vec2 p) { return {px_to_m(p.x), px_to_m(p.y)}; }

// A direction of unit length; a zero vector becomes the fallback.
b2Vec2 unit_axis(Vec2 axis, b2Vec2 fallback) {
  // Normalize scales the vector in place and returns its former length, so (3, 4) returns 5 and
  // leaves (0.6, 0.8). A length near zero fails the test, and the caller's fallback keeps the
  // joint's axis from being degenerate.
  b2Vec2 a(axis.x, axis.y);
  return a.Normalize() > b2_epsilon ? a : fallback;
}

// Each create function checks this first, because Initialize reads the transforms of both bodies
// and Box2D does not allow a joint from a body to itself.
bool bodies_ok(const b2Body* a, const b2Body* b) { return a && b && a != b; }

}  // namespace

int PhysicsWorld::create_revolute_joint(const RevoluteJointDesc& d) {
  if (!bodies_ok(d.a, d.b)) return kNoJoint;
  b2RevoluteJointDef def;
  // Initialize turns the world anchor into a local point on each body and stores their present
  // angle difference as the reference. The bodies must therefore already be posed; angle 0 then
  // means the pose at creation.
  def.Initialize(d.a, d.b, to_m(d.anchor));
  def.enableLimit = d.enable_limit;
  // Box2D requires lower <= upper, so the pair is sorted: limits given as 30 and -30 become about
  // -0.524 and 0.524 rad.
  def.lowerAngle = std::min(d.lower_deg, d.upper_deg) * kRadPerDeg;
  def.upperAngle = std::max(d.lower_deg, d.upper_deg) * kRadPerDeg;
  def.enableMotor = d.enable_motor;
  def.motorSpeed = d.motor_speed;
  def.maxMotorTorque = d.max_motor_torque;
  def.collideConnected = d.collide_connected;
  return remember_joint(world_.CreateJoint(&def));
}

int PhysicsWorld::create_prismatic_joint(const PrismaticJointDesc& d) {
  if (!bodies_ok(d.a, d.b)) return kNoJoint;
  b2PrismaticJointDef def;
  def.Initialize(d.a, d.b, to_m(d.anchor), unit_axis(d.axis, {1, 0}));
  def.enableLimit = d.enable_limit;
  // Limits are sorted and converted from pixels to metres, but the motor speed below is already in
  // m/s and must not be converted as well.
  def.lowerTranslation = px_to_m(std::min(d.lower_px, d.upper_px));
  def.upperTranslation = px_to_m(std::max(d.lower_px, d.upper_px));
  def.enableMotor = d.enable_motor;
  def.motorSpeed = d.motor_speed;
  def.maxMotorForce = d.max_motor_force;
  def.collideConnected = d.collide_connected;
  return remember_joint(world_.CreateJoint(&def));
}

// Box2D 2.4 takes springs as stiffness k and damping c. From a frequency f and damping ratio
// zeta over the effective mass m of the two bodies (m = mA mB / (mA + mB), or the one that
// moves):
//   omega = 2 pi f,  k = m omega^2,  c = 2 m zeta omega      (b2LinearStiffness)
int PhysicsWorld::create_wheel_joint(const WheelJointDesc& d) {
  if (!bodies_ok(d.a, d.b)) return kNoJoint;
  b2WheelJointDef def;
  def.Initialize(d.a, d.b, to_m(d.anchor), unit_axis(d.axis, {0, 1}));
  // The masses are read here once, so fixtures that give the bodies their mass should be bound
  // before this call. Masses of 3 and 1 kg give m = 0.75; at 4 Hz and ratio 0.7, omega is about
  // 25.1, k about 474 and c about 26.4. Later mass changes do not update k and c; set_spring
  // computes them again.
  b2LinearStiffness(def.stiffness, def.damping, d.frequency_hz, d.damping_ratio, d.a, d.b);
  def.enableMotor = d.enable_motor;
  def.motorSpeed = d.motor_speed;
  def.maxMotorTorque = d.max_motor_torque;
  def.collideConnected = d.collide_connected;
  return remember_joint(world_.CreateJoint(&def));
}

// A rigid rod keeps its length between equal minimum and maximum; a spring (f > 0) may
// stretch and shrink freely around its rest length.
int PhysicsWorld::create_distance_joint(const DistanceJointDesc& d) {
  if (!bodies_ok(d.a, d.b)) return kNoJoint;
  b2DistanceJointDef def;
  def.Initialize(d.a, d.b, to_m(d.anchor_a), to_m(d.anchor_b));
  // Zero counts as a given length, which Box2D raises to its small minimum; only a negative value
  // keeps the anchor distance that Initialize measured.
  if (d.length_px >= 0) def.length = px_to_m(d.length_px);
  if (d.frequency_hz > 0) {
    b2LinearStiffness(def.stiffness, def.damping, d.frequency_hz, d.damping_ratio, d.a, d.b);
    def.minLength = 0;
    def.maxLength = FLT_MAX;
  } else {
    // Runs after any length override, so the rod is held at the chosen length and not at the
    // measured one.
    def.minLength = def.maxLength = def.length;
  }
  def.collideConnected = d.collide_connected;
  return remember_joint(world_.CreateJoint(&def));
}

// --- Live settings -------------------------------------------------------------------------

bool PhysicsWorld::set_motor_speed(int handle, float speed) {
  // The handle setters share one pattern: look the handle up, then let GetType pick the cast. The
  // type tag is what makes each static_cast valid, so a new case must pair the tag with its own
  // class.
  b2Joint* j = joint(handle);
  if (!j) return false;
  switch (j->GetType()) {
    case e_revoluteJoint: static_cast<b2RevoluteJoint*>(j)->SetMotorSpeed(speed); return true;
    case e_prismaticJoint: static_cast<b2PrismaticJoint*>(j)->SetMotorSpeed(speed); return true;
    case e_wheelJoint: static_cast<b2WheelJoint*>(j)->SetMotorSpeed(speed); return true;
    default: return false;
  }
}

bool PhysicsWorld::set_max_motor_torque(int handle, float torque) {
  b2Joint* j = joint(handle);
  if (!j) return false;
  switch (j->GetType()) {
    case e_revoluteJoint: static_cast<b2RevoluteJoint*>(j)->SetMaxMotorTorque(torque); return true;
    case e_wheelJoint: static_cast<b2WheelJoint*>(j)->SetMaxMotorTorque(torque); return true;
    default: return false;
  }
}

bool PhysicsWorld::set_max_motor_force(int handle, float force) {
  b2Joint* j = joint(handle);
  // Force belongs to the sliding joint and torque to the turning ones, so this refuses the kinds
  // that set_max_motor_torque accepts, and the reverse.
  if (!j || j->GetType() != e_prismaticJoint) return false;
  static_cast<b2PrismaticJoint*>(j)->SetMaxMotorForce(force);
  return true;
}

bool PhysicsWorld::enable_motor(int handle, bool on) {
  b2Joint* j = joint(handle);
  if (!j) return false;
  switch (j->GetType()) {
    case e_revoluteJoint: static_cast<b2RevoluteJoint*>(j)->EnableMotor(on); return true;
    case e_prismaticJoint: static_cast<b2PrismaticJoint*>(j)->EnableMotor(on); return true;
    case e_wheelJoint: static_cast<b2WheelJoint*>(j)->EnableMotor(on); return true;
    default: return false;
  }
}

bool PhysicsWorld::set_limits(int handle, float lower, float upper) {
  b2Joint* j = joint(handle);
  if (!j) return false;
  // Sorted before the unit is known, which works because both conversions are plain scalings.
  // Setting limits does not switch them on; enable_limit does that, and a wheel joint needs it
  // because it is created without limits.
  const float lo = std::min(lower, upper), hi = std::max(lower, upper);
  switch (j->GetType()) {
    case e_revoluteJoint:
      static_cast<b2RevoluteJoint*>(j)->SetLimits(lo * kRadPerDeg, hi * kRadPerDeg);
      return true;
    case e_prismaticJoint:
      static_cast<b2PrismaticJoint*>(j)->SetLimits(px_to_m(lo), px_to_m(hi));
      return true;
    case e_wheelJoint:
      static_cast<b2WheelJoint*>(j)->SetLimits(px_to_m(lo), px_to_m(hi));
      return true;
    default: return false;
  }
}

bool PhysicsWorld::enable_limit(int handle, bool on) {
  b2Joint* j = joint(handle);
  if (!j) return false;
  switch (j->GetType()) {
    case e_revoluteJoint: static_cast<b2RevoluteJoint*>(j)->EnableLimit(on); return true;
    case e_prismaticJoint: static_cast<b2PrismaticJoint*>(j)->EnableLimit(on); return true;
    case e_wheelJoint: static_cast<b2WheelJoint*>(j)->EnableLimit(on); return true;
    default: return false;
  }
}

bool PhysicsWorld::set_spring(int handle, float frequency_hz, float damping_ratio) {
  b2Joint* j = joint(handle);
  if (!j) return false;
  float k = 0, c = 0;
  // Uses the bodies' present masses. A frequency of 0 gives k = 0 and c = 0, which turns the
  // spring off.
  b2LinearStiffness(k, c, frequency_hz, damping_ratio, j->GetBodyA(), j->GetBodyB());
  // The stiffness and damping setters leave sleeping bodies asleep, so without this a resting pair
  // would not react to the new spring.
  j->GetBodyA()->SetAwake(true);
  j->GetBodyB()->SetAwake(true);
  switch (j->GetType()) {
    case e_wheelJoint: {
      auto* w = static_cast<b2WheelJoint*>(j);
      w->SetStiffness(k);
      w->SetDamping(c);
      return true;
    }
    case e_distanceJoint: {
      auto* dj = static_cast<b2DistanceJoint*>(j);
      dj->SetStiffness(k);
      dj->SetDamping(c);
      if (frequency_hz > 0) {
        // Opens the range so that the spring can act; with equal bounds the joint would stay a rod
        // whatever its stiffness.
        dj->SetMinLength(0);
        dj->SetMaxLength(FLT_MAX);
      } else {
        // GetLength is the rest length, not the current distance, so a stretched spring that
        // becomes a rod is pulled back to its rest length. The minimum goes first: coming from a
        // spring the maximum is FLT_MAX and admits it, and the maximum can then come down to meet
        // it.
        dj->SetMinLength(dj->GetLength());
        dj->SetMaxLength(dj->GetLength());
      }
      return true;
    }
    default: return false;
  }
}

bool PhysicsWorld::set_length(int handle, float length_px) {
  b2Joint* j = joint(handle);
  if (!j || j->GetType() != e_distanceJoint) return false;
  auto* dj = static_cast<b2DistanceJoint*>(j);
  // Box2D's own setters wake the bodies for motors and limits but not for a new length.
  j->GetBodyA()->SetAwake(true);
  j->GetBodyB()->SetAwake(true);
  // Equal bounds mark a rod. This is read before the length changes, because a spring must keep
  // its open range while a rod needs both bounds moved.
  const bool rigid = dj->GetMinLength() >= dj->GetMaxLength();
  // SetLength returns the length it really stored, raised to Box2D's minimum if the request was
  // too small, and the bounds below must match that value.
  const float len = dj->SetLength(px_to_m(length_px));
  if (rigid) {
    // Box2D clamps each bound against the other: open the range before closing it.
    dj->SetMinLength(0);
    // For a rod going from 3 m to 2 m, the minimum of 3 would hold the maximum at 3 had it not
    // been lowered first.
    dj->SetMaxLength(len);
    dj->SetMinLength(len);
  }
  return true;
}

// Answers the target speed that was set, not how fast the bodies actually move.
float PhysicsWorld::motor_speed(int handle) const {
  b2Joint* j = joint(handle);
  if (!j) return 0;
  switch (j->GetType()) {
    case e_revoluteJoint: return static_cast<b2RevoluteJoint*>(j)->GetMotorSpeed();
    case e_prismaticJoint: return static_cast<b2PrismaticJoint*>(j)->GetMotorSpeed();
    case e_wheelJoint: return static_cast<b2WheelJoint*>(j)->GetMotorSpeed();
    default: return 0;
  }
}

float PhysicsWorld::joint_angle(int handle) const {
  b2Joint* j = joint(handle);
  if (!j || j->GetType() != e_revoluteJoint) return 0;
  // The angle is the second body's rotation relative to the first since creation. It is not
  // wrapped, so a full turn and 10 degrees more reads 370.
  return static_cast<b2RevoluteJoint*>(j)->GetJointAngle() * kDegPerRad;
}

float PhysicsWorld::joint_translation(int handle) const {
  b2Joint* j = joint(handle);
  if (!j) return 0;
  switch (j->GetType()) {
    case e_prismaticJoint:
      return m_to_px(static_cast<b2PrismaticJoint*>(j)->GetJointTranslation());
    case e_wheelJoint: return m_to_px(static_cast<b2WheelJoint*>(j)->GetJointTranslation());
    default: return 0;
  }
}

float PhysicsWorld::joint_length(int handle) const {
  b2Joint* j = joint(handle);
  if (!j || j->GetType() != e_distanceJoint) return 0;
  // The current distance between the two anchors, which for a spring can differ from the rest
  // length that set_length changes.
  return m_to_px(static_cast<b2DistanceJoint*>(j)->GetCurrentLength());
}

Vec2 PhysicsWorld::reaction_force(int handle) const {
  b2Joint* j = joint(handle);
  if (!j) return {};
  // Box2D stores the impulse of the last step, and multiplying by 1/dt makes it a force: 0.5 N s
  // over 1/60 s is 30 N. step keeps last_dt_ above zero, so the division is defined even before
  // the first step.
  b2Vec2 f = j->GetReactionForce(1.f / last_dt_);
  return {f.x, f.y};
}

}  // namespace dp
