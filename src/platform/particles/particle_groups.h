// Box-shaped groups of particles: their lattice, the springs of spring and elastic groups,
// and the shape matching that moves a rigid group as one piece.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/particles/particle_store.h"

namespace dp::particles {

struct GroupRecord {
  uint32_t flags = 0;        // particle flags of the group
  uint32_t group_flags = 0;  // GroupFlag bits
  bool alive = false;
  std::vector<int32_t> handles;         // its particles, in the group's order
  // Rigid and elastic groups: each particle's place in the group's frame, px.
  std::vector<float> local_x, local_y;
  float cx = 0, cy = 0;                 // centre, px
  float angle = 0;                      // radians, clockwise on screen
  float strength = 1;                   // 0..1, for spring and elastic groups

  bool rigid() const { return (group_flags & 2u) != 0; }
  bool solid() const { return (group_flags & 1u) != 0; }
};

// The lattice a box is filled with. Particles stand 1.5 r apart (three quarters of a
// diameter, the packing at which neighbours just press on each other), centred on the box:
// a side of length 2 a holds floor(2 a / spacing) + 1 particles. A 100 x 100 half-extent box
// of radius-16 particles thus holds 9 x 9 = 81 (spacing 24 px, 8 gaps of 24 = 192 <= 200), and
// of radius-8 particles 17 x 17 = 289. Numbering is row by row from the top-left corner, so in
// the 81-particle box particles 0, 8, 80 and 72 are the corners, clockwise on screen.
struct Lattice {
  int cols = 0, rows = 0;
  float spacing = 0;
  // Position of particle (i, j) relative to the centre, before the box's rotation.
  float local_x(int i) const { return (static_cast<float>(i) - 0.5f * (cols - 1)) * spacing; }
  float local_y(int j) const { return (static_cast<float>(j) - 0.5f * (rows - 1)) * spacing; }
};
Lattice box_lattice(float half_w, float half_h, float radius);

// Distance constraints between particle pairs.
struct SpringSet {
  std::vector<int32_t> a, b;        // particle indices
  std::vector<float> rest;          // px
  std::vector<float> stiffness;     // fraction of the stretch removed per step, 0..1
  int size() const { return static_cast<int>(a.size()); }
  void clear() { a.clear(); b.clear(); rest.clear(); stiffness.clear(); }
  void add(int32_t pa, int32_t pb, float length, float k) {
    a.push_back(pa); b.push_back(pb); rest.push_back(length); stiffness.push_back(k);
  }
  // Re-indexes after particles were removed; springs of a removed particle go.
  void remap(const std::vector<int32_t>& old_to_new);
};

// One position-based pass over the springs: each pair moves towards its rest length by
//   dx = k (d - L) / 2 along its axis, on each side (all on the mobile side next to a wall).
void solve_springs(ParticleStore& s, const SpringSet& springs);

// Rigid shape matching. With c the mean of the particles' positions x_i and l_i their places in
// the group frame, the best rotation has
//   tan(theta) = sum (l_i x d_i) / sum (l_i . d_i),   d_i = x_i - c,
// and every particle is set to c + R(theta) l_i. With y down a positive theta turns
// clockwise on screen.
void match_rigid(ParticleStore& s, GroupRecord& g, const std::vector<int32_t>& index_of_handle);

// Soft shape matching for elastic groups (Mueller et al. 2005): the same best rigid pose, but
// each particle only moves the fraction alpha of the way to its place in it, so the body holds
// its shape and still wobbles.
void match_soft(ParticleStore& s, GroupRecord& g, const std::vector<int32_t>& index_of_handle,
                float alpha);

}  // namespace dp::particles
