#include "platform/physics/physics_body.h"

#include <box2d/box2d.h>

#include "platform/units.h"

namespace dp {

namespace {

constexpr float kDegPerRad = 180.f / b2_pi;
constexpr float kRadPerDeg = b2_pi / 180.f;

b2Vec2 to_m(Vec2 p) { return {px_to_m(p.x), px_to_m(p.y)}; }
Vec2 to_px(b2Vec2 p) { return {m_to_px(p.x), m_to_px(p.y)}; }

}  // namespace

Vec2 body_position(const b2Body* body) { return body ? to_px(body->GetPosition()) : Vec2{}; }

float body_rotation(const b2Body* body) { return body ? body->GetAngle() * kDegPerRad : 0.f; }

void set_body_transform(b2Body* body, Vec2 pos_px, float rotation_cw_deg) {
  if (body) body->SetTransform(to_m(pos_px), rotation_cw_deg * kRadPerDeg);
}

Vec2 body_world_centre(const b2Body* body) {
  return body ? to_px(body->GetWorldCenter()) : Vec2{};
}

Vec2 body_world_point(const b2Body* body, Vec2 local_px) {
  return body ? to_px(body->GetWorldPoint(to_m(local_px))) : Vec2{};
}

Vec2 body_velocity(const b2Body* body) {
  return body ? to_px(body->GetLinearVelocity()) : Vec2{};
}

void set_body_velocity(b2Body* body, Vec2 v) {
  if (body) body->SetLinearVelocity(to_m(v));
}

float body_angular_velocity(const b2Body* body) {
  return body ? body->GetAngularVelocity() * kDegPerRad : 0.f;
}

void set_body_angular_velocity(b2Body* body, float deg_per_s_cw) {
  if (body) body->SetAngularVelocity(deg_per_s_cw * kRadPerDeg);
}

void apply_force(b2Body* body, Vec2 force_n, Vec2 point_px) {
  if (body) body->ApplyForce({force_n.x, force_n.y}, to_m(point_px), true);
}

void apply_force_to_centre(b2Body* body, Vec2 force_n) {
  if (body) body->ApplyForceToCenter({force_n.x, force_n.y}, true);
}

void apply_impulse(b2Body* body, Vec2 impulse_ns, Vec2 point_px) {
  if (body) body->ApplyLinearImpulse({impulse_ns.x, impulse_ns.y}, to_m(point_px), true);
}

void apply_torque(b2Body* body, float torque_nm_cw) {
  if (body) body->ApplyTorque(torque_nm_cw, true);
}

void apply_angular_impulse(b2Body* body, float impulse_cw) {
  if (body) body->ApplyAngularImpulse(impulse_cw, true);
}

// Box2D keeps the inertia about the centre of mass but reads and writes it about the body's
// origin. With c the centre (metres) and m the mass, the parallel axis theorem gives
//   I_origin = I_centre + m |c|^2,
// so the inertia crosses this interface about the centre, where it is independent of where
// the centre is put: "same inertia, centre moved" can never turn it negative.
MassProps body_mass(const b2Body* body) {
  if (!body) return {};
  b2MassData md;
  body->GetMassData(&md);
  MassProps m;
  m.mass = md.mass;
  m.centre = to_px(md.center);
  m.inertia = md.I - md.mass * b2Dot(md.center, md.center);
  return m;
}

void set_body_mass(b2Body* body, const MassProps& m) {
  if (!body) return;
  b2MassData md;
  md.mass = m.mass;
  md.center = to_m(m.centre);
  // Box2D takes an inertia of 0 as "does not turn".
  md.I = m.inertia > 0 ? m.inertia + m.mass * b2Dot(md.center, md.center) : 0.f;
  body->SetMassData(&md);
}

void reset_body_mass(b2Body* body) {
  if (body) body->ResetMassData();
}

}  // namespace dp
