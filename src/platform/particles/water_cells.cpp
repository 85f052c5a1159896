#include "platform/particles/water_cells.h"

#include <algorithm>

#include "platform/particles/neighbour_grid.h"
#include "platform/particles/particle_types.h"

namespace dp::particles {

namespace {
// The map may have this many cells per particle (and a few thousand besides); water spread
// wider than that keeps every sample.
constexpr int64_t kCellsPerParticle = 16;
constexpr int64_t kCellsExtra = 4096;
}  // namespace

void WaterCells::build(const float* x, const float* y, const uint32_t* flags, int n, float cell,
                       int grow) {
  inv_cell_ = 1.f / cell;
  everywhere_ = true;
  lo_x = lo_y = 1e30f;
  hi_x = hi_y = -1e30f;
  float wet_lo_x = 1e30f, wet_lo_y = 1e30f, wet_hi_x = -1e30f, wet_hi_y = -1e30f;
  for (int i = 0; i < n; ++i) {
    lo_x = std::min(lo_x, x[i]);
    lo_y = std::min(lo_y, y[i]);
    hi_x = std::max(hi_x, x[i]);
    hi_y = std::max(hi_y, y[i]);
    if (flags[i] & kWall) continue;
    wet_lo_x = std::min(wet_lo_x, x[i]);
    wet_lo_y = std::min(wet_lo_y, y[i]);
    wet_hi_x = std::max(wet_hi_x, x[i]);
    wet_hi_y = std::max(wet_hi_y, y[i]);
  }
  if (n == 0) {
    lo_x = lo_y = 0;
    hi_x = hi_y = -1;
  }
  if (wet_lo_x > wet_hi_x || !(wet_hi_x - wet_lo_x < 1e8f) || !(wet_hi_y - wet_lo_y < 1e8f)) {
    // No water at all (nothing is near), or numbers that ran away (let everything count).
    everywhere_ = wet_lo_x <= wet_hi_x;
    width_ = height_ = 0;
    return;
  }
  x0_ = NeighbourGrid::cell_of(wet_lo_x, inv_cell_) - grow;
  y0_ = NeighbourGrid::cell_of(wet_lo_y, inv_cell_) - grow;
  width_ = NeighbourGrid::cell_of(wet_hi_x, inv_cell_) + grow - x0_ + 1;
  height_ = NeighbourGrid::cell_of(wet_hi_y, inv_cell_) + grow - y0_ + 1;
  const int64_t cells = int64_t(width_) * height_;
  if (cells > kCellsPerParticle * n + kCellsExtra) return;
  everywhere_ = false;
  const auto w = static_cast<size_t>(width_);
  map_.assign(static_cast<size_t>(cells), 0);
  for (int i = 0; i < n; ++i) {
    if (flags[i] & kWall) continue;
    const auto cx = static_cast<size_t>(NeighbourGrid::cell_of(x[i], inv_cell_) - x0_);
    const auto cy = static_cast<size_t>(NeighbourGrid::cell_of(y[i], inv_cell_) - y0_);
    map_[cy * w + cx] = 1;
  }
  // Grown along the rows, then along the columns: each cell marked when any cell within
  // `grow` of it along that axis was.
  row_.resize(std::max(w, static_cast<size_t>(height_)));
  const auto g = static_cast<size_t>(grow);
  for (size_t r = 0; r < static_cast<size_t>(height_); ++r) {
    uint8_t* line = map_.data() + r * w;
    std::copy(line, line + w, row_.begin());
    for (size_t c = 0; c < w; ++c) {
      if (!row_[c]) continue;
      std::fill(line + (c >= g ? c - g : 0), line + std::min(w, c + g + 1), uint8_t{1});
    }
  }
  const auto h = static_cast<size_t>(height_);
  for (size_t c = 0; c < w; ++c) {
    for (size_t r = 0; r < h; ++r) row_[r] = map_[r * w + c];
    for (size_t r = 0; r < h; ++r) {
      if (!row_[r]) continue;
      for (size_t q = r >= g ? r - g : 0; q < std::min(h, r + g + 1); ++q) map_[q * w + c] = 1;
    }
  }
}

bool WaterCells::near(float px, float py) const {
  if (everywhere_) return true;
  const int32_t cx = NeighbourGrid::cell_of(px, inv_cell_) - x0_;
  const int32_t cy = NeighbourGrid::cell_of(py, inv_cell_) - y0_;
  if (cx < 0 || cy < 0 || cx >= width_ || cy >= height_) return false;
  return map_[static_cast<size_t>(cy) * static_cast<size_t>(width_) + static_cast<size_t>(cx)] != 0;
}

}  // namespace dp::particles
