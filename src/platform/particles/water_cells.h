// The cells of the neighbour search that lie near the water in one step.
//
// A wall sample matters to a step only through the water: its pairs with particles press and
// drag them, and its weight psi (boundary_samples.h) is needed only for those pairs; psi sums
// the sample's own neighbours among the samples. So a sample counts when it lies within a
// support radius of a particle, or within one of such a sample, and no further: within two
// cells (cut as NeighbourGrid cuts them, a support radius on a side) of a cell holding water.
// Walls inside the water's box but far from the water itself (the lower bricks of a tower
// the water stands on) are left out of the step.
//
// Leaving samples out changes nothing else: the neighbour grid meets the points that stay in
// the same order, by cell row, cell and index, whenever its grid is dense with them and
// without them (NeighbourGrid::dense_over).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dp::particles {

class WaterCells {
 public:
  // The cells of side `cell` holding any of the particles 0..n-1 that walls push (those
  // without kWall), grown by `grow` (0 to 63) cells on every side. When the water is spread
  // too thin for a small map (drops far apart), every cell counts as near.
  void build(const float* x, const float* y, const uint32_t* flags, int n, float cell, int grow);

  bool everywhere() const { return everywhere_; }
  bool near(float px, float py) const;

  // The box of all particles 0..n-1 (walls among them), px; empty (lo > hi) when n is 0.
  float lo_x = 0, lo_y = 0, hi_x = -1, hi_y = -1;

 private:
  bool everywhere_ = true;
  float inv_cell_ = 1;
  int32_t x0_ = 0, y0_ = 0, width_ = 0, height_ = 0;  // the map's first cell and size
  size_t words_ = 0;                                   // 64-bit words a row
  std::vector<uint64_t> marked_, map_, row_;
};

}  // namespace dp::particles
