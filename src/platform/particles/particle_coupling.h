// A body and the water lying against it, taking the step's impulses together.
//
// The liquid's step takes every body as moving at the velocity v1 that Box2D's step left it
// with, and hands it an impulse J for what the water did to it. For a body much lighter than
// the water it pushes (a foam ball, a light plank), that explicit exchange overshoots:
// plunging into still water at v, it pushes the water in front of it, of mass m_push, up to v
// and takes back m_push v, far more than its own momentum M v, and leaps out faster than it
// came in.
//
// So the body takes the step's forces together with the layer of water against it, the added
// mass m_a, as one inertia:
//
//     v2 = v0 + (M (v1 - v0) + J) / (M + m_a)
//
// v0 is the body's velocity when the world's step began, so M (v1 - v0) is what gravity,
// contacts and joints gave it. Checks:
//   - floating at rest, J = -M g dt and v1 - v0 = g dt: v2 = v0, the full buoyancy holds it;
//   - plunging at v, J = -m_push v with m_push <= m_a: v2 lies between 0 and v, the body is
//     slowed, at most stopped, never thrown back;
//   - fully under water, a light body rises at (rho_w - rho_b) V g / (M + m_a) rather than at
//     (rho_w / rho_b - 1) g, as a ball let go under water does.
// Turning is the same with the moment of inertia I about the centre of mass and the layer's
// I_a = sum m_i r_i^2. The body is given the impulse M (v2 - v1) (and I (w2 - w1)), which
// takes it from v1 to v2.
//
// The water keeps what the exchange gave it, so where a light body strikes water the pair
// loses momentum: a plunge is a little deader than it would be, never livelier. (Handing the
// layer the body's change of velocity instead keeps the momentum, but throws the water that
// lay still beside the body against it, and a light plank bounced off the pool faster than it
// fell.)
#pragma once
#include "platform/particles/shape_set.h"

namespace dp::particles {

// Share of the water touching a body (centres within a particle's diameter of its surface)
// that moves with it: the front half of that layer is what its motion pushes.
inline constexpr float kAddedMassShare = 0.5f;

struct CoupledImpulse {
  float jx = 0, jy = 0, jw = 0;  // N*s, N*m*s
};

// For a dynamic body with its jx, jy, jw, start velocity and added mass gathered.
CoupledImpulse couple_with_water(const BodyState& b);

}  // namespace dp::particles
