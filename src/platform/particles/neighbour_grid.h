// Neighbour search: a uniform grid of square cells, rebuilt every step.
//
// Where the points lie in a region of moderate size (a room), the grid is dense over their
// bounding box and its cells are numbered row by row. Points are counting-sorted by cell, so
// the cells (cx, cy) and (cx + 1, cy) are consecutive, and so are the three cells of the row
// below: every point meets its later neighbours in two runs of memory, its own cell and the
// next one, and the three cells underneath.
//
// When a few points have gone far away (a drop falling out of the room), a dense grid over
// them all would be huge; the cells then go to the buckets of a table about twice as large as
// the point count (cell (cx, cy) to bucket hash(cx, cy)), told apart by each point's own cell
// coordinates.
//
// Within a cell points keep index order, so every search visits pairs in the same order run
// after run.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dp::particles {

class NeighbourGrid {
 public:
  // Sorts points 0..n-1 into cells of the given size.
  void build(const float* x, const float* y, int n, float cell_size);

  // Calls f(i, j) once for every pair of points closer than radius (at most the cell size),
  // i and j in the caller's numbering, in an order that depends only on the positions.
  template <class F>
  void for_each_pair(float radius, F f) const;

  int count() const { return n_; }

 private:
  static int32_t cell_of(float v, float inv_cell);
  uint32_t bucket(int32_t cx, int32_t cy) const {
    return ((static_cast<uint32_t>(cx) * 73856093u) ^ (static_cast<uint32_t>(cy) * 19349663u)) &
           mask_;
  }
  // The close ones among the points of [f0, f1) to point e (of the sorted order), handed to f.
  template <class F>
  void sift(int e, uint32_t f0, uint32_t f1, float r2, bool check_cells, int32_t ox, int32_t oy,
            F& f) const;

  int n_ = 0;
  float cell_ = 1, inv_cell_ = 1;
  bool dense_ = true;
  int32_t x0_ = 0, y0_ = 0, width_ = 0, height_ = 0;  // dense: the grid's first cell and size
  uint32_t mask_ = 0;                                  // hashed: table size - 1
  std::vector<int32_t> cx_, cy_;   // each point's cell
  std::vector<uint32_t> key_;      // each point's cell number (dense) or bucket (hashed)
  std::vector<uint32_t> start_;    // first entry of each cell or bucket in sorted_, plus an end
  std::vector<int32_t> sorted_;    // point indices, cell by cell
  // The same points' positions and cells in that order, so the search reads memory in sequence.
  std::vector<float> sx_, sy_;
  std::vector<int32_t> scx_, scy_;
  std::vector<uint32_t> cursor_;   // scratch of build()
};

inline int32_t NeighbourGrid::cell_of(float v, float inv_cell) {
  // Clamped far beyond any room so that the integer conversion is always defined.
  float c = v * inv_cell;
  if (!(c > -1e9f)) c = -1e9f;
  if (c > 1e9f) c = 1e9f;
  int32_t i = static_cast<int32_t>(c);
  return (static_cast<float>(i) > c) ? i - 1 : i;  // floor
}

template <class F>
void NeighbourGrid::sift(int e, uint32_t f0, uint32_t f1, float r2, bool check_cells, int32_t ox,
                         int32_t oy, F& f) const {
  const float* __restrict sx = sx_.data();
  const float* __restrict sy = sy_.data();
  const int32_t* __restrict scx = scx_.data();
  const int32_t* __restrict scy = scy_.data();
  const float ex = sx[e], ey = sy[e];
  const int i = sorted_[static_cast<size_t>(e)];
  // Candidates are first sifted without branches (a branch on the distance would be
  // mispredicted about every other time), then the close ones are handed on.
  int close[64];
  while (f0 < f1) {
    const uint32_t f_end = std::min(f1, f0 + 64u);
    int nclose = 0;
    if (check_cells) {
      for (uint32_t q = f0; q < f_end; ++q) {
        const float dx = sx[q] - ex, dy = sy[q] - ey;
        close[nclose] = static_cast<int>(q);
        nclose += (dx * dx + dy * dy < r2) & (scx[q] == ox) & (scy[q] == oy);
      }
    } else {
      for (uint32_t q = f0; q < f_end; ++q) {
        const float dx = sx[q] - ex, dy = sy[q] - ey;
        close[nclose] = static_cast<int>(q);
        nclose += dx * dx + dy * dy < r2;
      }
    }
    for (int c = 0; c < nclose; ++c) f(i, sorted_[static_cast<size_t>(close[c])]);
    f0 = f_end;
  }
}

template <class F>
void NeighbourGrid::for_each_pair(float radius, F f) const {
  const float r2 = radius * radius;
  const uint32_t* start = start_.data();
  if (dense_) {
    const int32_t w = width_;
    for (int e = 0; e < n_; ++e) {
      const uint32_t c = key_[static_cast<size_t>(e)];
      const int32_t cx = static_cast<int32_t>(c % static_cast<uint32_t>(w));
      const int32_t cy = static_cast<int32_t>(c / static_cast<uint32_t>(w));
      // The rest of its own cell and the cell to the right: one run.
      const uint32_t right = cx + 1 < w ? c + 2 : c + 1;
      sift(e, static_cast<uint32_t>(e) + 1, start[right], r2, false, 0, 0, f);
      // The three cells of the row below: one run.
      if (cy + 1 < height_) {
        const uint32_t below = c + static_cast<uint32_t>(w);
        const uint32_t lo = cx > 0 ? below - 1 : below;
        const uint32_t hi = cx + 1 < w ? below + 2 : below + 1;
        sift(e, start[lo], start[hi], r2, false, 0, 0, f);
      }
    }
    return;
  }
  // Half of the 3 x 3 stencil: the own cell (later entries only) and four forward cells, so
  // each pair of neighbouring cells is looked at once.
  static constexpr int kForward[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (int e = 0; e < n_; ++e) {
    const int32_t cx = scx_[static_cast<size_t>(e)], cy = scy_[static_cast<size_t>(e)];
    sift(e, static_cast<uint32_t>(e) + 1, start[bucket(cx, cy) + 1], r2, true, cx, cy, f);
    for (const auto& fw : kForward) {
      const int32_t ox = cx + fw[0], oy = cy + fw[1];
      const uint32_t k = bucket(ox, oy);
      sift(e, start[k], start[k + 1], r2, true, ox, oy, f);
    }
  }
}

}  // namespace dp::particles
