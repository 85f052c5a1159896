// The particles a liquid controller follows one by one: their handles in creation order
// (`pid`), how many it has created (`iCnt`) and one inside flag each (`color_id`, 0 at
// creation; the catch box counting keeps it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/particles/particle_types.h"
#include "platform/types.h"

namespace dp {

namespace particles {
class ParticleSystem;
}

// What the particle world reads back for one particle: four 32-bit floats, 16 bytes, in the
// order x, y (room pixels), vx, vy (pixels per second).
struct ParticleReadBack {
  float x = 0, y = 0, vx = 0, vy = 0;
};
static_assert(sizeof(ParticleReadBack) == 16);

// Position and velocity together: selector bits 2 (position) + 4 (velocity).
inline constexpr int kFlagsPerPart = particles::kReadPosition | particles::kReadVelocity;

ParticleReadBack read_particle(const particles::ParticleSystem& world, particles::ParticleHandle h);

// A drop or particle as a controller creates it: white, alpha 1, category 1, at rest unless
// given a velocity.
struct NewParticle {
  uint32_t flags = 0;
  Vec2 at;
  Vec2 velocity;
  Rgb colour = colors::white;
  float alpha = 1.f;
  int category = 1;
};

class ParticleList {
 public:
  // Creates the particle and appends it: pid[iCnt] = handle, iCnt + 1, color_id 0. A world
  // that is full creates nothing and the list does not grow; returns the handle or
  // kNoParticle.
  particles::ParticleHandle create(particles::ParticleSystem& world, const NewParticle& p);

  int iCnt() const { return static_cast<int>(pid.size()); }
  ParticleReadBack read(const particles::ParticleSystem& world, int index) const {
    return read_particle(world, pid[static_cast<std::size_t>(index)]);
  }

  std::vector<particles::ParticleHandle> pid;
  std::vector<uint8_t> color_id;
};

}  // namespace dp
