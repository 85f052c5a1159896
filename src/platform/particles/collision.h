// Keeping the particles out of the rigid bodies, at any speed, corner or joint.
//
// The rule kept at the end of every step: no particle centre lies inside a non-sensor shape
// (deeper than kTolerance), and no particle's path of the step crossed one.
//
// A particle is a disc of radius r: it keeps its centre a radius off every surface, as water
// stands against a wall, so the shapes it meets are the fixtures grown by r (their faces moved
// out by r). Only where two surfaces are closer than a diameter (a slot, a pinch) may it come
// nearer; the rule above is about the fixtures themselves.
//
// Every position change that could break the rule is made by move(), which takes a particle
// from a start that keeps the rule to a wanted end, among all shapes near the path at once
// (never one fixture after another, so the joint of two fixtures is one boundary):
//   1. Contacts: a grown shape that the particle touches (its separation below kContact, or
//      inside it) lets it move only along or away from the surface: the part of the motion d
//      into the face normal n is removed, d -= min(0, d . n) n (over all contacts, twice, for
//      a particle in a corner). A convex shape lies behind that face's line, so a motion that
//      does not go into it cannot enter.
//   2. Casts: the rest of the motion is cast against the other grown shapes, grown again by
//      kSkin; at the first entry the particle stops there, and the remaining motion slides
//      along it (its part into the face removed). Up to four rounds.
//   3. Check: should the end lie inside a fixture itself (rounding at a sharp corner), the
//      particle stays at its start.
//
// A step uses move() twice:
//   - predict(): the path p0 -> q = p0 + v dt. Against a body that moved this step the path
//     starts where p0 is carried by the body's motion (a particle riding on a plank, or lying
//     in front of a paddle, is taken along: in the body's frame it stood still while the body
//     came); against the bodies that stood still it starts at p0.
//   - finish(): the liquid's corrections, from the predicted position to the corrected one,
//     against every shape at its end pose.
//
// Whatever a shape takes off a particle's motion goes to its body, if dynamic, as the opposite
// momentum: J = -m delta / dt at the particle.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/particles/shape_set.h"

namespace dp::particles {

class Collider {
 public:
  static constexpr float kSkin = 0.05f;       // px: how far outside a stopped particle sits
  static constexpr float kContact = 0.1f;     // px: closer than this a surface is a contact
  static constexpr float kTolerance = 0.01f;  // px: deeper than this counts as inside
  static constexpr float kDrift = 0.5f;       // px a step a squeezed particle moves back out

  // Particle mass (kg) and the step, for the impulses; particles keep `radius` (px) off the
  // surfaces.
  void begin(float particle_mass, float dt, float radius);

  // Prediction of particle motion, p0 -> q; q is changed in place.
  void predict(ShapeSet& set, float p0x, float p0y, float& qx, float& qy);
  // Correction, from the safe predicted position s to the wanted x; x is changed in place.
  // What the shapes take off reaches their bodies times `share`, the part of the correction
  // that the particle keeps as velocity.
  void finish(ShapeSet& set, float sx, float sy, float& x, float& y, float share = 1.f);

  // Particles that a pinch between two moving bodies left inside a shape (should stay 0).
  int unresolved() const { return unresolved_; }

 private:
  struct Push {
    int body;
    float jx, jy;  // px of motion taken off
    float at_x, at_y;
  };
  // Moves (px, py) towards (qx, qy) among cands_[first..]; returns false (and leaves p at its
  // start) when the end would break the rule.
  bool move(ShapeSet& set, int first, float& px, float& py, float qx, float qy);
  void collect(ShapeSet& set, float ax, float ay, float bx, float by);
  // True when a path from (ax, ay) to (bx, by) surely has no shape near it: collect() would find
  // none.
  bool alone(const ShapeSet& set, float ax, float ay, float bx, float by) const;
  bool inside_any(const ShapeSet& set, int first, float px, float py, int* which) const;
  void commit(ShapeSet& set, float share = 1.f);

  float mass_ = 1, dt_ = 1.f / 60.f, radius_ = 8;
  std::vector<int32_t> cands_;
  float lo_x_ = 0, lo_y_ = 0, hi_x_ = 0, hi_y_ = 0;  // the box cands_ were last collected from
  std::vector<float> seps_, normals_;  // per candidate, in move()
  std::vector<Push> pushes_;
  int unresolved_ = 0;
};

}  // namespace dp::particles
