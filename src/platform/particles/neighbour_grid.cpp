#include "platform/particles/neighbour_grid.h"

#include "platform/particles/pair_kernels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DP_HAVE_AVX2_SIFT 1
#define DP_AVX2 __attribute__((target("avx2")))
#endif

namespace dp::particles {

namespace {
// A dense grid may have this many cells per point (and a few thousand besides) before the
// hashed table takes over.
constexpr int64_t kDenseCellsPerPoint = 16;
constexpr int64_t kDenseCellsExtra = 4096;
// The sorted positions run this far past their end, so that the search may read eight at a
// time; what lies there is never taken.
constexpr size_t kPad = 8;

// Where one sift writes its finds: the first kind's indices, and the second kind's (from
// `second` on) with their squared distances; the counts grow as it keeps them.
struct Sink {
  int32_t* __restrict a;
  int32_t* __restrict b;
  float* __restrict d2;
  int na, nb;
};

// The search's forms of the distance test, the close ones among candidates [f0, f1) (of the
// sorted order) to the point at (ex, ey) written to the sink in order, in the caller's
// numbering. The portable one has no branch on the distance (it would be mispredicted about
// every other time).
inline void sift(const float* __restrict sx, const float* __restrict sy,
                 const int32_t* __restrict sorted, float ex, float ey, uint32_t f0, uint32_t f1,
                 float r2, int32_t second, Sink& out) {
  int na = out.na, nb = out.nb;
  for (uint32_t q = f0; q < f1; ++q) {
    const float dx = sx[q] - ex, dy = sy[q] - ey;
    const float d2 = dx * dx + dy * dy;
    const int32_t j = sorted[q];
    const bool close = d2 < r2, other = j >= second;
    out.a[na] = j;
    out.b[nb] = j;
    out.d2[nb] = d2;
    na += close & !other;
    nb += close & other;
  }
  out.na = na;
  out.nb = nb;
}

#ifdef DP_HAVE_AVX2_SIFT
// For each mask of eight lanes, the lanes it has set, in order, one per byte.
struct CompressTable {
  uint64_t lanes[256];
  constexpr CompressTable() : lanes() {
    for (int m = 0; m < 256; ++m) {
      uint64_t v = 0;
      int k = 0;
      for (int b = 0; b < 8; ++b)
        if (m & (1 << b)) v |= static_cast<uint64_t>(b) << (8 * k++);
      lanes[m] = v;
    }
  }
};
constexpr CompressTable kCompress;

DP_AVX2 inline __m256i pick_of(uint32_t m) {
  return _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(kCompress.lanes[m])));
}

// sift() eight candidates at a time: the same distance test; the close ones of each kind are
// moved to the front of the eight with a shuffle looked up by their mask, all eight are written
// and only they are kept (each list has room for eight more).
DP_AVX2 inline void sift_avx2(const float* sx, const float* sy, const int32_t* sorted, float ex,
                              float ey, uint32_t f0, uint32_t f1, float r2, int32_t second,
                              Sink& out) {
  const __m256 vx = _mm256_set1_ps(ex), vy = _mm256_set1_ps(ey), vr2 = _mm256_set1_ps(r2);
  const __m256i before = _mm256_set1_epi32(second - 1);
  int na = out.na, nb = out.nb;
  for (uint32_t q = f0; q < f1; q += 8) {
    const __m256 dx = _mm256_sub_ps(_mm256_loadu_ps(sx + q), vx);
    const __m256 dy = _mm256_sub_ps(_mm256_loadu_ps(sy + q), vy);
    const __m256 d2 = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy));
    uint32_t m = static_cast<uint32_t>(_mm256_movemask_ps(_mm256_cmp_ps(d2, vr2, _CMP_LT_OQ)));
    if (f1 - q < 8) m &= (1u << (f1 - q)) - 1u;
    const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sorted + q));
    const uint32_t other = static_cast<uint32_t>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(idx, before))));
    const uint32_t ma = m & ~other, mb = m & other;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.a + na),
                        _mm256_permutevar8x32_epi32(idx, pick_of(ma)));
    na += __builtin_popcount(ma);
    const __m256i pick = pick_of(mb);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.b + nb),
                        _mm256_permutevar8x32_epi32(idx, pick));
    _mm256_storeu_ps(out.d2 + nb, _mm256_permutevar8x32_ps(d2, pick));
    nb += __builtin_popcount(mb);
  }
  out.na = na;
  out.nb = nb;
}

// Where a point's finds of the second kind go: a point of the first kind's to `first`, one of
// the second kind's to `second`.
struct Outs {
  int32_t* __restrict a;
  int32_t* __restrict b_first;
  float* __restrict d2_first;
  int32_t* __restrict b_second;
  float* __restrict d2_second;
  int na = 0, nb_first = 0, nb_second = 0;
  Sink sink(bool of_second) const {
    return of_second ? Sink{a, b_second, d2_second, na, nb_second}
                     : Sink{a, b_first, d2_first, na, nb_first};
  }
  void take(bool of_second, const Sink& s) {
    na = s.na;
    (of_second ? nb_second : nb_first) = s.nb;
  }
};

// The dense search of NeighbourGrid::search_dense with sift_avx2.
DP_AVX2 void search_dense_avx2(const float* sx, const float* sy, const int32_t* sorted,
                               const uint32_t* key, const uint32_t* start, int n, int32_t w,
                               int32_t height, float r2, int32_t second, Outs& result,
                               int32_t* run_point, int32_t* run_end, int32_t* others_begin,
                               int32_t* others_end, int& run_count) {
  Outs outs = result;  // kept in registers, not through the reference
  int runs = run_count;
  for (int e = 0; e < n; ++e) {
    const uint32_t c = key[e];
    const int32_t cx = static_cast<int32_t>(c % static_cast<uint32_t>(w));
    const int32_t cy = static_cast<int32_t>(c / static_cast<uint32_t>(w));
    const uint32_t right = cx + 1 < w ? c + 2 : c + 1;
    const bool of_second = sorted[e] >= second;
    Sink out = outs.sink(of_second);
    const int begin = out.na, begin_b = out.nb;
    sift_avx2(sx, sy, sorted, sx[e], sy[e], static_cast<uint32_t>(e) + 1, start[right], r2,
              second, out);
    if (cy + 1 < height) {
      const uint32_t below = c + static_cast<uint32_t>(w);
      sift_avx2(sx, sy, sorted, sx[e], sy[e], start[cx > 0 ? below - 1 : below],
                start[cx + 1 < w ? below + 2 : below + 1], r2, second, out);
    }
    outs.take(of_second, out);
    if (out.na > begin || out.nb > begin_b) {
      run_point[runs] = sorted[e];
      others_begin[runs] = begin_b;
      others_end[runs] = out.nb;
      run_end[runs++] = out.na;
    }
  }
  result = outs;
  run_count = runs;
}
#endif
}  // namespace

void NeighbourGrid::room(size_t used, size_t used_b, size_t used_bb, size_t more) {
  if (found_.size() < used + more + kPad) found_.resize(std::max(used + more + kPad, 2 * found_.size()));
  if (found_b_.size() < used_b + more + kPad) {
    const size_t size = std::max(used_b + more + kPad, 2 * found_b_.size());
    found_b_.resize(size);
    found_d2_.resize(size);
  }
  if (found_bb_.size() < used_bb + more + kPad) {
    const size_t size = std::max(used_bb + more + kPad, 2 * found_bb_.size());
    found_bb_.resize(size);
    found_bb_d2_.resize(size);
  }
}

void NeighbourGrid::end_run(int e, size_t begin, size_t end, size_t begin_b, size_t end_b) {
  if (end == begin && end_b == begin_b) return;
  run_point_[static_cast<size_t>(runs_)] = sorted_[static_cast<size_t>(e)];
  others_begin_[static_cast<size_t>(runs_)] = static_cast<int32_t>(begin_b);
  others_end_[static_cast<size_t>(runs_)] = static_cast<int32_t>(end_b);
  run_end_[static_cast<size_t>(runs_++)] = static_cast<int32_t>(end);
}

void NeighbourGrid::search(float radius, int32_t second) {
  const float r2 = radius * radius;
  runs_ = 0;
  run_point_.resize(static_cast<size_t>(n_));
  run_end_.resize(static_cast<size_t>(n_));
  others_begin_.resize(static_cast<size_t>(n_));
  others_end_.resize(static_cast<size_t>(n_));
  if (dense_)
    search_dense(r2, second);
  else
    search_hashed(r2, second);
}

// Every point meets its later neighbours in two runs of memory: the rest of its own cell with
// the cell to the right, and the three cells of the row below.
void NeighbourGrid::search_dense(float r2, int32_t second) {
  const uint32_t* start = start_.data();
  const int32_t w = width_;
  // The most a point can find is every candidate it has; the most of all of them, a bound on
  // the whole search, is the count of later points in each point's two runs.
  size_t most = 0;
  for (int e = 0; e < n_; ++e) {
    const uint32_t c = key_[static_cast<size_t>(e)];
    const int32_t cx = static_cast<int32_t>(c % static_cast<uint32_t>(w));
    const int32_t cy = static_cast<int32_t>(c / static_cast<uint32_t>(w));
    most += start[cx + 1 < w ? c + 2 : c + 1] - static_cast<uint32_t>(e) - 1;
    if (cy + 1 < height_) {
      const uint32_t below = c + static_cast<uint32_t>(w);
      most += start[cx + 1 < w ? below + 2 : below + 1] - start[cx > 0 ? below - 1 : below];
    }
  }
  room(0, 0, 0, most);
  Outs outs{found_.data(), found_b_.data(), found_d2_.data(), found_bb_.data(), found_bb_d2_.data()};
#ifdef DP_HAVE_AVX2_SIFT
  if (wide_pair_kernels()) {
    search_dense_avx2(sx_.data(), sy_.data(), sorted_.data(), key_.data(), start, n_, w,
                      height_, r2, second, outs, run_point_.data(), run_end_.data(),
                      others_begin_.data(), others_end_.data(), runs_);
    among_second_ = outs.nb_second;
    return;
  }
#endif
  for (int e = 0; e < n_; ++e) {
    const uint32_t c = key_[static_cast<size_t>(e)];
    const int32_t cx = static_cast<int32_t>(c % static_cast<uint32_t>(w));
    const int32_t cy = static_cast<int32_t>(c / static_cast<uint32_t>(w));
    const bool of_second = sorted_[static_cast<size_t>(e)] >= second;
    Sink out = outs.sink(of_second);
    const auto begin = static_cast<size_t>(out.na), begin_b = static_cast<size_t>(out.nb);
    const float ex = sx_[static_cast<size_t>(e)], ey = sy_[static_cast<size_t>(e)];
    sift(sx_.data(), sy_.data(), sorted_.data(), ex, ey, static_cast<uint32_t>(e) + 1,
         start[cx + 1 < w ? c + 2 : c + 1], r2, second, out);
    if (cy + 1 < height_) {
      const uint32_t below = c + static_cast<uint32_t>(w);
      sift(sx_.data(), sy_.data(), sorted_.data(), ex, ey, start[cx > 0 ? below - 1 : below],
           start[cx + 1 < w ? below + 2 : below + 1], r2, second, out);
    }
    outs.take(of_second, out);
    end_run(e, begin, static_cast<size_t>(out.na), begin_b, static_cast<size_t>(out.nb));
  }
  among_second_ = outs.nb_second;
}

// Half of the 3 x 3 stencil: the own cell (later entries only) and four forward cells, so each
// pair of neighbouring cells is looked at once. A bucket may hold several cells: only the
// points of the cell asked for count.
void NeighbourGrid::search_hashed(float r2, int32_t second) {
  static constexpr int kForward[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  const uint32_t* start = start_.data();
  const float* __restrict sx = sx_.data();
  const float* __restrict sy = sy_.data();
  const int32_t* __restrict scx = scx_.data();
  const int32_t* __restrict scy = scy_.data();
  size_t used = 0, used_b = 0, used_bb = 0;
  for (int e = 0; e < n_; ++e) {
    const int32_t cx = scx[e], cy = scy[e];
    const float ex = sx[e], ey = sy[e];
    const bool of_second = sorted_[static_cast<size_t>(e)] >= second;
    size_t& used_other = of_second ? used_bb : used_b;
    const size_t begin = used, begin_b = used_other;
    auto sift_cell = [&](uint32_t f0, uint32_t f1, int32_t ox, int32_t oy) {
      room(used, used_b, used_bb, f1 - f0);
      int32_t* out = found_.data() + used;
      int32_t* out_b = (of_second ? found_bb_.data() : found_b_.data()) + used_other;
      float* out_d2 = (of_second ? found_bb_d2_.data() : found_d2_.data()) + used_other;
      int na = 0, nb = 0;
      for (uint32_t q = f0; q < f1; ++q) {
        const float dx = sx[q] - ex, dy = sy[q] - ey;
        const float d2 = dx * dx + dy * dy;
        const int32_t j = sorted_[q];
        const bool close = (d2 < r2) & (scx[q] == ox) & (scy[q] == oy), other = j >= second;
        out[na] = j;
        out_b[nb] = j;
        out_d2[nb] = d2;
        na += close & !other;
        nb += close & other;
      }
      used += static_cast<size_t>(na);
      used_other += static_cast<size_t>(nb);
    };
    sift_cell(static_cast<uint32_t>(e) + 1, start[bucket(cx, cy) + 1], cx, cy);
    for (const auto& fw : kForward) {
      const int32_t ox = cx + fw[0], oy = cy + fw[1];
      const uint32_t k = bucket(ox, oy);
      sift_cell(start[k], start[k + 1], ox, oy);
    }
    end_run(e, begin, used, begin_b, used_other);
  }
  among_second_ = static_cast<int>(used_bb);
}

bool NeighbourGrid::dense_over(float lo_x, float lo_y, float hi_x, float hi_y, int n,
                               float cell_size) {
  if (n <= 0) return true;
  const float inv = 1.f / cell_size;
  const int64_t cells = (int64_t(cell_of(hi_x, inv)) - cell_of(lo_x, inv) + 1) *
                        (int64_t(cell_of(hi_y, inv)) - cell_of(lo_y, inv) + 1);
  return cells <= kDenseCellsPerPoint * n + kDenseCellsExtra;
}

void NeighbourGrid::build(const float* x, const float* y, int n, float cell_size) {
  n_ = n;
  cell_ = cell_size;
  inv_cell_ = 1.f / cell_size;
  const size_t un = static_cast<size_t>(n);
  cx_.resize(un);
  cy_.resize(un);
  key_.resize(un);
  sorted_.resize(un + kPad);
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
  sx_.resize(un + kPad);
  sy_.resize(un + kPad);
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
