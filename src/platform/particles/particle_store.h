// The particles themselves, as a structure of arrays: one vector per quantity, one index per
// particle. Indices are dense and in creation order; removal keeps that order, so every loop
// over the particles visits them in the same order run after run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/particles/particle_types.h"

namespace dp::particles {

// Internal mark of a particle destroyed by the game and waiting to be removed at the next
// step. Kept out of the public flag range.
inline constexpr uint32_t kDestroyedBit = 1u << 31;

struct ParticleStore {
  std::vector<float> x, y;          // position, room px
  std::vector<float> vx, vy;        // velocity, px/s
  std::vector<float> x0, y0;        // position at the start of the current step
  std::vector<uint32_t> flags;
  std::vector<uint8_t> r, g, b;
  std::vector<float> alpha;
  std::vector<int32_t> category;
  std::vector<int32_t> group;       // group index, or -1
  std::vector<int32_t> handle;      // the handle the game holds for this particle
  // How far the particle was pressed past its rest density, rho A - 1, when its last step
  // ended; 1 for a particle not stepped yet.
  std::vector<float> pressed;

  int size() const { return static_cast<int>(x.size()); }
  // Plain water: no group, no flag beyond colour mixing (not a wall, powder, viscous or
  // elastic matter, nor part of a body). Most water is.
  bool plain(int i) const {
    return group[static_cast<size_t>(i)] < 0 &&
           (flags[static_cast<size_t>(i)] & ~static_cast<uint32_t>(kColorMixing)) == 0;
  }

  void reserve(int n);
  void clear();
  int push(float px, float py, float pvx, float pvy, uint32_t pflags, uint8_t pr, uint8_t pg,
           uint8_t pb, float palpha, int32_t pcategory, int32_t pgroup, int32_t phandle);
  // Drops every particle whose keep[i] is 0, keeping the order of the rest. Returns the new
  // size; old_to_new[i] receives the new index of particle i, or -1.
  int compact(const std::vector<uint8_t>& keep, std::vector<int32_t>& old_to_new);
};

}  // namespace dp::particles
