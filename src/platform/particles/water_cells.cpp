#include "platform/particles/water_cells.h"

#include <algorithm>
#include <cmath>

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
  // The map spans all the particles, walls among them (a loop without branches); only the
  // others mark it.
  float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
  bool any_wet = false, tame = true;
  for (int i = 0; i < n; ++i) {
    bx0 = std::min(bx0, x[i]);
    by0 = std::min(by0, y[i]);
    bx1 = std::max(bx1, x[i]);
    by1 = std::max(by1, y[i]);
    any_wet |= !(flags[i] & kWall);
    tame &= std::fabs(x[i]) < 1e8f && std::fabs(y[i]) < 1e8f;  // false for NaN
  }
  lo_x = n > 0 ? bx0 : 0;
  lo_y = n > 0 ? by0 : 0;
  hi_x = n > 0 ? bx1 : -1;
  hi_y = n > 0 ? by1 : -1;
  if (!any_wet || !tame) {
    // No water at all (nothing is near), or numbers that ran away (everything counts, as the
    // neighbour grid then takes its own way through them).
    everywhere_ = any_wet;
    width_ = height_ = 0;
    return;
  }
  x0_ = NeighbourGrid::cell_of(lo_x, inv_cell_) - grow;
  y0_ = NeighbourGrid::cell_of(lo_y, inv_cell_) - grow;
  width_ = NeighbourGrid::cell_of(hi_x, inv_cell_) + grow - x0_ + 1;
  height_ = NeighbourGrid::cell_of(hi_y, inv_cell_) + grow - y0_ + 1;
  const int64_t cells = int64_t(width_) * height_;
  if (cells > kCellsPerParticle * n + kCellsExtra) return;
  everywhere_ = false;
  // One bit a cell, rows of 64-bit words.
  words_ = (static_cast<size_t>(width_) + 63) / 64;
  const auto h = static_cast<size_t>(height_);
  marked_.assign(h * words_, 0);
  for (int i = 0; i < n; ++i) {
    if (flags[i] & kWall) continue;
    const auto cx = static_cast<size_t>(NeighbourGrid::cell_of(x[i], inv_cell_) - x0_);
    const auto cy = static_cast<size_t>(NeighbourGrid::cell_of(y[i], inv_cell_) - y0_);
    marked_[cy * words_ + cx / 64] |= uint64_t{1} << (cx % 64);
  }
  // Grown along the rows (a cell marked when one within `grow` of it in its row was; bits
  // past the row's end are never asked about), then along the columns into map_.
  const auto g = static_cast<unsigned>(grow);
  for (size_t r = 0; r < h; ++r) {
    uint64_t* line = marked_.data() + r * words_;
    row_.assign(line, line + words_);
    for (size_t k = 0; k < words_; ++k) {
      const uint64_t v = row_[k];
      uint64_t out = v;
      for (unsigned s = 1; s <= g; ++s) {
        out |= (v << s) | (v >> s);
        if (k > 0) out |= row_[k - 1] >> (64 - s);
        if (k + 1 < words_) out |= row_[k + 1] << (64 - s);
      }
      line[k] = out;
    }
  }
  map_.assign(h * words_, 0);
  for (size_t r = 0; r < h; ++r) {
    uint64_t* line = map_.data() + r * words_;
    const size_t q0 = r >= g ? r - g : 0, q1 = std::min(h, r + g + 1);
    for (size_t q = q0; q < q1; ++q)
      for (size_t k = 0; k < words_; ++k) line[k] |= marked_[q * words_ + k];
  }
}

bool WaterCells::near(float px, float py) const {
  if (everywhere_) return true;
  const int32_t cx = NeighbourGrid::cell_of(px, inv_cell_) - x0_;
  const int32_t cy = NeighbourGrid::cell_of(py, inv_cell_) - y0_;
  if (cx < 0 || cy < 0 || cx >= width_ || cy >= height_) return false;
  const auto c = static_cast<size_t>(cx);
  return (map_[static_cast<size_t>(cy) * words_ + c / 64] >> (c % 64)) & 1u;
}

}  // namespace dp::particles
