#include "platform/particles/neighbour_grid.h"

namespace dp::particles {

namespace {
// A dense grid may have this many cells per point (and a few thousand besides) before the
// hashed table takes over.
constexpr int64_t kDenseCellsPerPoint = 16;
constexpr int64_t kDenseCellsExtra = 4096;
}  // namespace

void NeighbourGrid::build(const float* x, const float* y, int n, float cell_size) {
  n_ = n;
  cell_ = cell_size;
  inv_cell_ = 1.f / cell_size;
  const size_t un = static_cast<size_t>(n);
  cx_.resize(un);
  cy_.resize(un);
  key_.resize(un);
  sorted_.resize(un);
  int32_t lx = 0, ly = 0, hx = -1, hy = -1;
  for (int i = 0; i < n; ++i) {
    cx_[static_cast<size_t>(i)] = cell_of(x[i], inv_cell_);
    cy_[static_cast<size_t>(i)] = cell_of(y[i], inv_cell_);
    if (i == 0) {
      lx = hx = cx_[0];
      ly = hy = cy_[0];
    }
    lx = std::min(lx, cx_[static_cast<size_t>(i)]);
    hx = std::max(hx, cx_[static_cast<size_t>(i)]);
    ly = std::min(ly, cy_[static_cast<size_t>(i)]);
    hy = std::max(hy, cy_[static_cast<size_t>(i)]);
  }
  const int64_t cells = n > 0 ? (int64_t(hx) - lx + 1) * (int64_t(hy) - ly + 1) : 1;
  dense_ = cells <= kDenseCellsPerPoint * n + kDenseCellsExtra;
  uint32_t size;
  if (dense_) {
    x0_ = lx;
    y0_ = ly;
    width_ = n > 0 ? hx - lx + 1 : 1;
    height_ = n > 0 ? hy - ly + 1 : 1;
    size = static_cast<uint32_t>(cells);
    for (size_t i = 0; i < un; ++i)
      key_[i] = static_cast<uint32_t>(cy_[i] - y0_) * static_cast<uint32_t>(width_) +
                static_cast<uint32_t>(cx_[i] - x0_);
  } else {
    // Table size: the next power of two at or above twice the point count.
    size = 64;
    while (size < static_cast<uint32_t>(2 * n)) size <<= 1;
    mask_ = size - 1;
    for (size_t i = 0; i < un; ++i) key_[i] = bucket(cx_[i], cy_[i]);
  }
  // Counting sort by key: count, prefix sum, place (in index order, so each cell is sorted).
  start_.assign(size + 1, 0);
  for (size_t i = 0; i < un; ++i) ++start_[key_[i] + 1];
  for (uint32_t k = 0; k < size; ++k) start_[k + 1] += start_[k];
  cursor_.assign(start_.begin(), start_.end() - 1);
  for (int i = 0; i < n; ++i) sorted_[cursor_[key_[static_cast<size_t>(i)]]++] = i;
  sx_.resize(un);
  sy_.resize(un);
  scx_.resize(un);
  scy_.resize(un);
  std::vector<uint32_t>& sorted_key = cursor_;  // reused: each sorted entry's key
  sorted_key.resize(un);
  for (size_t e = 0; e < un; ++e) {
    const size_t i = static_cast<size_t>(sorted_[e]);
    sx_[e] = x[i];
    sy_[e] = y[i];
    scx_[e] = cx_[i];
    scy_[e] = cy_[i];
    sorted_key[e] = key_[i];
  }
  key_.swap(sorted_key);
}

}  // namespace dp::particles
