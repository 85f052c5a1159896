// Neighbour search: a uniform grid of square cells, rebuilt every step.
//
// Cells are not stored densely: cell (cx, cy) goes to bucket hash(cx, cy) of a table about twice
// as large as the particle count, so a drop that falls far out of the room costs nothing. Two
// cells that share a bucket are told apart by each particle's own cell coordinates, which are
// checked on every visit; a shared bucket only costs a few extra comparisons.
//
// Within a bucket particles keep index order (counting sort), so every query visits particles
// in the same order run after run.
#pragma once
#include <cstddef>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace dp::particles {

// Pairs of particles closer than the interaction radius, each pair once. The arrays only
// grow; size() says how many entries are in use.
struct PairList {
  std::vector<int32_t> a, b;
  std::vector<float> w;        // 1 - distance / radius, in (0, 1]
  std::vector<float> nx, ny;   // unit vector from a to b
  std::vector<uint8_t> kind;   // PairKind bits, chosen by the caller
  int count = 0;
  int size() const { return count; }
  void clear() { count = 0; }
  void ensure(int n) {
    if (static_cast<int>(a.size()) >= n) return;
    const size_t c = static_cast<size_t>(std::max(n, 2 * static_cast<int>(a.size())));
    a.resize(c); b.resize(c); w.resize(c); nx.resize(c); ny.resize(c); kind.resize(c);
  }
};

class NeighbourGrid {
 public:
  // Sorts particles 0..n-1 into cells of the given size.
  void build(const float* x, const float* y, int n, float cell_size);

  // Every pair (i, j) closer than radius (at most the cell size) for which accept(i, j), an int,
  // is not negative; its value is stored as the pair's kind.
  template <class Accept>
  void find_pairs(const float* x, const float* y, float radius, Accept accept,
                  PairList& out) const;

  // Calls f(i) once for every particle whose cell overlaps the box.
  template <class F>
  void for_each_in_box(float min_x, float min_y, float max_x, float max_y, F f) const;

  int count() const { return n_; }

 private:
  static int32_t cell_of(float v, float inv_cell);
  uint32_t bucket(int32_t cx, int32_t cy) const {
    return ((static_cast<uint32_t>(cx) * 73856093u) ^ (static_cast<uint32_t>(cy) * 19349663u)) &
           mask_;
  }

  int n_ = 0;
  float cell_ = 1, inv_cell_ = 1;
  uint32_t mask_ = 0;
  std::vector<int32_t> cx_, cy_;       // each particle's cell
  std::vector<uint32_t> start_;        // first entry of each bucket in sorted_, plus an end
  std::vector<int32_t> sorted_;        // particle indices, bucket by bucket
  // The same particles' positions and cells in that order, so that the pair search reads
  // memory in sequence.
  std::vector<float> sx_, sy_;
  std::vector<int32_t> scx_, scy_;
  std::vector<uint32_t> cursor_;       // scratch of build()
};

inline int32_t NeighbourGrid::cell_of(float v, float inv_cell) {
  // Clamped far beyond any room so that the integer conversion is always defined.
  float c = v * inv_cell;
  if (!(c > -1e9f)) c = -1e9f;
  if (c > 1e9f) c = 1e9f;
  int32_t i = static_cast<int32_t>(c);
  return (static_cast<float>(i) > c) ? i - 1 : i;  // floor
}

template <class Accept>
void NeighbourGrid::find_pairs(const float* /*x*/, const float* /*y*/, float radius,
                               Accept accept, PairList& out) const {
  out.clear();
  const float r2 = radius * radius;
  const float inv_r = 1.f / radius;
  // Half of the 3 x 3 stencil: the own cell (later entries only) and four forward cells, so
  // each pair of neighbouring cells is looked at once.
  static constexpr int kForward[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  int count = 0;
  out.ensure(4 * n_ + 64);
  int capacity = static_cast<int>(out.a.size());
  int32_t* __restrict oa = out.a.data();
  int32_t* __restrict ob = out.b.data();
  float* __restrict ow = out.w.data();
  float* __restrict onx = out.nx.data();
  float* __restrict ony = out.ny.data();
  uint8_t* __restrict okind = out.kind.data();
  const float* __restrict sx = sx_.data();
  const float* __restrict sy = sy_.data();
  const int32_t* __restrict scx = scx_.data();
  const int32_t* __restrict scy = scy_.data();
  const int32_t* __restrict sorted = sorted_.data();
  const uint32_t* __restrict start = start_.data();
  // Candidates are first sifted without branches (a branch on the distance would be
  // mispredicted about every other time), then the few close ones are kept.
  int close[64];
  auto keep_close = [&](int e, int nclose) {
    for (int c = 0; c < nclose; ++c) {
      const int f = close[c];
      const int i = sorted[e], j = sorted[f];
      const int kind = accept(i, j);
      if (kind < 0) continue;
      if (count == capacity) {
        out.ensure(count + 1);
        capacity = static_cast<int>(out.a.size());
        oa = out.a.data(); ob = out.b.data(); ow = out.w.data();
        onx = out.nx.data(); ony = out.ny.data(); okind = out.kind.data();
      }
      const float dx = sx[f] - sx[e], dy = sy[f] - sy[e];
      const float d = std::sqrt(dx * dx + dy * dy);
      float nx = 0, ny = 1;  // coincident particles: push them apart vertically
      if (d > 1e-6f) {
        const float inv = 1.f / d;
        nx = dx * inv;
        ny = dy * inv;
      }
      oa[count] = i;
      ob[count] = j;
      ow[count] = 1.f - d * inv_r;
      onx[count] = nx;
      ony[count] = ny;
      okind[count] = static_cast<uint8_t>(kind);
      ++count;
    }
  };
  auto sift = [&](int e, uint32_t f0, uint32_t f1, int32_t ox, int32_t oy) {
    const float ex = sx[e], ey = sy[e];
    while (f0 < f1) {
      const uint32_t f_end = std::min(f1, f0 + 64u);
      int nclose = 0;
      for (uint32_t f = f0; f < f_end; ++f) {
        const float dx = sx[f] - ex, dy = sy[f] - ey;
        const bool ok = (dx * dx + dy * dy < r2) & (scx[f] == ox) & (scy[f] == oy);
        close[nclose] = static_cast<int>(f);
        nclose += ok;
      }
      keep_close(e, nclose);
      f0 = f_end;
    }
  };
  for (int e = 0; e < n_; ++e) {
    const int32_t cx = scx[e], cy = scy[e];
    sift(e, static_cast<uint32_t>(e) + 1, start[bucket(cx, cy) + 1], cx, cy);
    for (const auto& fw : kForward) {
      const int32_t ox = cx + fw[0], oy = cy + fw[1];
      const uint32_t k = bucket(ox, oy);
      sift(e, start[k], start[k + 1], ox, oy);
    }
  }
  out.count = count;
}

template <class F>
void NeighbourGrid::for_each_in_box(float min_x, float min_y, float max_x, float max_y,
                                    F f) const {
  if (n_ == 0) return;
  const int32_t x0 = cell_of(min_x, inv_cell_), x1 = cell_of(max_x, inv_cell_);
  const int32_t y0 = cell_of(min_y, inv_cell_), y1 = cell_of(max_y, inv_cell_);
  const int64_t cells = (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1);
  if (cells > int64_t(n_)) {
    // A box larger than the particle count in cells: a plain scan is cheaper.
    for (int i = 0; i < n_; ++i)
      if (cx_[i] >= x0 && cx_[i] <= x1 && cy_[i] >= y0 && cy_[i] <= y1) f(i);
    return;
  }
  for (int32_t cy = y0; cy <= y1; ++cy) {
    for (int32_t cx = x0; cx <= x1; ++cx) {
      const uint32_t k = bucket(cx, cy);
      for (uint32_t e = start_[k]; e < start_[k + 1]; ++e) {
        const int j = sorted_[e];
        if (cx_[j] == cx && cy_[j] == cy) f(j);
      }
    }
  }
}

}  // namespace dp::particles
