#include "platform/particles/neighbour_grid.h"

namespace dp::particles {

void NeighbourGrid::build(const float* x, const float* y, int n, float cell_size) {
  n_ = n;
  cell_ = cell_size;
  inv_cell_ = 1.f / cell_size;
  // Table size: the next power of two at or above twice the particle count.
  uint32_t size = 64;
  while (size < static_cast<uint32_t>(2 * n)) size <<= 1;
  mask_ = size - 1;
  cx_.resize(static_cast<size_t>(n));
  cy_.resize(static_cast<size_t>(n));
  sorted_.resize(static_cast<size_t>(n));
  start_.assign(size + 1, 0);
  // Counting sort by bucket: count, prefix sum, place (in index order, so buckets are sorted).
  for (int i = 0; i < n; ++i) {
    cx_[i] = cell_of(x[i], inv_cell_);
    cy_[i] = cell_of(y[i], inv_cell_);
    ++start_[bucket(cx_[i], cy_[i]) + 1];
  }
  for (uint32_t k = 0; k < size; ++k) start_[k + 1] += start_[k];
  // start_[k] is now the first slot of bucket k; use a moving cursor per bucket.
  cursor_.assign(start_.begin(), start_.end() - 1);
  for (int i = 0; i < n; ++i) sorted_[cursor_[bucket(cx_[i], cy_[i])]++] = i;
  sx_.resize(static_cast<size_t>(n));
  sy_.resize(static_cast<size_t>(n));
  scx_.resize(static_cast<size_t>(n));
  scy_.resize(static_cast<size_t>(n));
  for (int e = 0; e < n; ++e) {
    const int i = sorted_[e];
    sx_[e] = x[i];
    sy_[e] = y[i];
    scx_[e] = cx_[i];
    scy_[e] = cy_[i];
  }
}

}  // namespace dp::particles
