// Contact between the particles and the rigid bodies of the Box2D world.
//
// Each step the world is asked afresh which fixtures lie near the particles: nothing about
// fixtures is kept from one step to the next, so a fixture that is destroyed, or a body that is
// switched off, stops touching particles at once.
//
// For every fixture (sensors excepted) and every particle near it:
//  1. Continuous collision. The particle's motion of this step is taken into the body's own
//     frame: from its start position seen from the body's pose at the start of the step, to
//     its end position seen from the body's pose now. If that path crosses the shape, the
//     particle stops at the crossing (keeping its slide along the surface). A particle can
//     therefore not pass a thin strip or a chain segment at any speed, nor can a fast body
//     pass through a particle. The body's start pose is its pose now integrated back over the
//     step with its current velocities, which is how Box2D moved it.
//  2. Push-out. A particle whose centre is nearer to the shape than its radius is pushed out
//     along the shape's normal; a little Coulomb friction (proportional to the push) slows its
//     slide along the surface.
//  3. Reaction. The particle's change of momentum m * dx / dt goes to a dynamic body as the
//     opposite impulse at the contact point. Against a dynamic body the push-out is shared by
//     inverse masses: the particle takes
//         f = (1 / m) / (1 / m + 1 / M + (r x n)^2 / I)
//     of it and the body's impulse moves it by the rest by the next step.
#pragma once
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/particles/neighbour_grid.h"
#include "platform/particles/particle_store.h"
#include "platform/particles/particle_types.h"

namespace dp::particles {

// Rigid groups meet the bodies as one piece: a contact moves the whole group as a rigid body of
// N equal particles would move, with its mass N and its inertia sum |l|^2 (particle masses of
// 1). For a push d at offset r from the centre, along n = d / |d|, the position impulse
//     P = |d| / (1 / N + (r x n)^2 / I)
// moves the centre by P n / N and turns the group by P (r x n) / I, so that the touching
// particle itself moves by d.
struct RigidPose {
  float cx = 0, cy = 0, angle = 0;   // px, radians (clockwise on screen)
  float inv_count = 1, inv_inertia = 0;
};
struct RigidContacts {
  std::vector<int32_t> slot;   // per particle: index of its group's pose, or -1
  std::vector<float> lx, ly;   // per particle: its place in the group's frame, px
  std::vector<RigidPose> poses;
  void place(int i, float& x, float& y) const {
    const RigidPose& p = poses[static_cast<size_t>(slot[static_cast<size_t>(i)])];
    const float c = std::cos(p.angle), s = std::sin(p.angle);
    x = p.cx + c * lx[static_cast<size_t>(i)] - s * ly[static_cast<size_t>(i)];
    y = p.cy + s * lx[static_cast<size_t>(i)] + c * ly[static_cast<size_t>(i)];
  }
};

struct ContactParams {
  float radius_px = 8;       // a particle touches a shape when its centre is this close
  float particle_mass = 1;   // kg
  float dt = 1.f / 60.f;
  const float* grid_x = nullptr;  // where each particle was when the grid was built
  const float* grid_y = nullptr;
};

class BodyContacts {
 public:
  void solve(b2World& world, ParticleStore& s, const NeighbourGrid& grid,
             const ContactParams& cp, RigidContacts& rigid);

 private:
  struct Query : b2QueryCallback {
    std::vector<b2Fixture*>* out = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      if (!f->IsSensor()) out->push_back(f);
      return true;
    }
  };
  struct BodyImpulse {
    b2Body* body;
    b2Vec2 linear;
    float angular;
    bool wake;
  };

  int impulse_slot(b2Body* body);

  std::vector<b2Fixture*> fixtures_;
  std::vector<b2Fixture*> seen_;
  std::vector<std::pair<uintptr_t, int>> order_;  // scratch of the de-duplication
  std::vector<int> firsts_;
  std::vector<BodyImpulse> impulses_;
};

}  // namespace dp::particles
