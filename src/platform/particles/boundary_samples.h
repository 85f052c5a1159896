// The rigid bodies as the liquid's pressure sees them: points sampled along the surface of
// every shape near the water, in the manner of Akinci et al. 2012.
//
// Water presses on a wall as on more water: a sample counts in a particle's density as
// psi_b particles, and the particle is pushed off it as off a neighbour. A sample's weight is
//     psi_b = gain * rho0 / delta_b,   delta_b = sum over samples b' of W(b - b'),
// so where samples crowd (a corner, two fixtures meeting or overlapping, both faces of a thin
// strip) each counts for less, and the wall as a whole always stands for about one layer of
// water. Shapes of all bodies are sampled together, so the joint between two fixtures is no
// different from the middle of one.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/particles/shape_set.h"
#include "platform/particles/water_cells.h"

namespace dp::particles {

struct BoundarySamples {
  std::vector<float> x, y;      // px, at the end of the step
  std::vector<float> vx, vy;    // velocity of the body's material there, px/s
  std::vector<int32_t> body;    // index into ShapeSet::bodies
  std::vector<float> psi;       // how many particles of water the sample stands for
  // Displacement the sample gave the water this step (px, summed), for the body's impulse.
  std::vector<float> push_x, push_y;

  // Of the last build: how many samples lay inside [lo, hi], those left out as far from the
  // water among them, and the box of them all (px; empty, lo > hi, when there were none).
  int in_box = 0;
  float box_lo_x = 0, box_lo_y = 0, box_hi_x = -1, box_hi_y = -1;

  int size() const { return static_cast<int>(x.size()); }
  int left_out() const { return in_box - size(); }
  void clear();
  // Samples `spacing` apart along every shape's outline, keeping those inside [lo, hi] and,
  // when `near` is given, in its cells.
  void build(const ShapeSet& set, float spacing, float lo_x, float lo_y, float hi_x, float hi_y,
             const WaterCells* near = nullptr);

 private:
  void add(int body, float px, float py);
};

}  // namespace dp::particles
