#include "platform/particles/particle_coupling.h"

namespace dp::particles {

CoupledImpulse couple_with_water(const BodyState& b) {
  CoupledImpulse out;
  const b2Body& body = *b.body;
  const float mass = body.GetMass();
  const b2Vec2 v1 = body.GetLinearVelocity();
  const float w1 = body.GetAngularVelocity();
  // Without a known start (a body just made, or moved by hand) the world's step is taken as
  // having done nothing to it.
  const b2Vec2 v0 = b.start_known ? b2Vec2(b.v0x, b.v0y) : v1;
  const float w0 = b.start_known ? b.w0 : w1;

  if (mass > 0.f) {
    const float inv = 1.f / (mass + b.added_mass);
    const b2Vec2 v2(v0.x + (mass * (v1.x - v0.x) + b.jx) * inv, v0.y + (mass * (v1.y - v0.y) + b.jy) * inv);
    out.jx = mass * (v2.x - v1.x);
    out.jy = mass * (v2.y - v1.y);
  }
  // Rotational inertia about the centre of mass (Box2D reports it about the body's origin);
  // zero for a body that may not turn.
  const b2Vec2 lc = body.GetLocalCenter();
  const float inertia = body.IsFixedRotation() ? 0.f : body.GetInertia() - mass * b2Dot(lc, lc);
  if (inertia > 0.f) {
    const float w2 = w0 + (inertia * (w1 - w0) + b.jw) / (inertia + b.added_inertia);
    out.jw = inertia * (w2 - w1);
  }
  return out;
}

}  // namespace dp::particles
