// Whether storing the water sorted by grid cell would make the density iterations faster.
//
// The solver works its four density iterations over pair lists: the search finds each
// particle's later neighbours once per step, and every iteration gathers the pairs' positions
// and adds their terms back to both particles. The other way is to keep the particles in cell
// order: then a particle's later neighbours lie in two runs of memory (the rest of its own cell
// with the cell to its right, and the three cells of the row below), which the iterations read
// straight, sixteen candidates at a time, with a bit mask of the ones that were neighbours at
// the step's start (the same pairs as the lists). Nothing is gathered; the price is the
// candidates that are not neighbours (most of them), which are worked out all the same.
//
//  - DensityLayouts/N: the water of ReleasedColumn/N half a second after the gate opened.
//    The counters are the microseconds of four iterations of plain water (no walls, which both
//    forms would keep as lists):
//      pair_lists_us    the solver's own solve_density over the solver's pairs;
//      cell_ranges_us   cell order, the two runs, the neighbours' sums written back;
//      full_stencil_us  cell order, all nine cells, nothing written to neighbours (each pair
//                       worked out from both sides);
//    and ratio = cell_ranges_us / pair_lists_us (above 1: the lists are faster). Both cell
//    forms give the same positions as the lists up to rounding (max_diff_px).
//
// The cell forms need AVX-512 and are measured only where the processor has it.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/particles/density_constraints.h"
#include "platform/particles/fluid_params.h"
#include "platform/particles/neighbour_grid.h"
#include "platform/particles/particle_system.h"
#include "platform/units.h"
#include "released_column.h"

#if defined(__x86_64__) && defined(__GNUC__)
// GCC 12 warns of the undefined vectors inside its own AVX-512 intrinsics.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#define DP_LAYOUT_AVX512 1
#define DP_AVX512 __attribute__((target("avx512f")))
#endif

namespace {

namespace dpp = dp::particles;
constexpr float kDt = 1.f / 60.f;
constexpr int kPad = 64;  // the cell-ordered arrays run this far past their end

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The released column of bench_particles (same tank, same water), after `frames` steps.
std::vector<float> column_water(int n, int frames) {
  dp::bench::ReleasedColumnTank tank(n);
  dpp::ParticleSystem ps(tank.world);
  tank.fill(ps, n);
  tank.open();
  for (int f = 0; f < frames; ++f) {
    tank.world.Step(kDt, dp::kVelocityIterations, dp::kPositionIterations);
    ps.step(kDt);
  }
  std::vector<float> xy;
  ps.gather(0, 1, xy);
  return xy;
}

// The water in cell order, and for each particle the runs of memory its candidates lie in with
// the mask of those closer than h (bit q: candidate begin + q).
struct CellWater {
  int n = 0;
  std::vector<int32_t> order;  // cell-ordered index -> index in the water
  std::vector<float> x, y;     // cell-ordered start positions, padded far away
  static constexpr int kRuns = 3;
  std::vector<int32_t> begin[kRuns], len[kRuns];
  std::vector<uint64_t> mask[kRuns];

  void build(const std::vector<float>& xy, float h, bool full_stencil) {
    n = static_cast<int>(xy.size() / 2);
    std::vector<int32_t> cx(n), cy(n);
    int32_t x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    for (int i = 0; i < n; ++i) {
      cx[i] = static_cast<int32_t>(std::floor(xy[2 * i] / h));
      cy[i] = static_cast<int32_t>(std::floor(xy[2 * i + 1] / h));
      x0 = std::min(x0, cx[i]), x1 = std::max(x1, cx[i]);
      y0 = std::min(y0, cy[i]), y1 = std::max(y1, cy[i]);
    }
    const int w = x1 - x0 + 1, rows = y1 - y0 + 1;
    std::vector<int32_t> start(static_cast<size_t>(w * rows) + 1, 0), cell(n);
    for (int i = 0; i < n; ++i) ++start[static_cast<size_t>(cell[i] = (cy[i] - y0) * w + cx[i] - x0) + 1];
    for (size_t c = 0; c + 1 < start.size(); ++c) start[c + 1] += start[c];
    std::vector<int32_t> cursor(start.begin(), start.end() - 1);
    order.assign(n, 0);
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(cursor[static_cast<size_t>(cell[i])]++)] = i;
    x.assign(static_cast<size_t>(n + kPad), 1e9f);
    y.assign(static_cast<size_t>(n + kPad), 1e9f);
    for (int e = 0; e < n; ++e) {
      x[e] = xy[2 * order[e]];
      y[e] = xy[2 * order[e] + 1];
    }
    for (int r = 0; r < kRuns; ++r) {
      begin[r].assign(n, 0);
      len[r].assign(n, 0);
      mask[r].assign(n, 0);
    }
    auto set_run = [&](int r, int e, int b0, int b1) {
      uint64_t bits = 0;
      for (int q = 0; q < b1 - b0 && q < 64; ++q) {
        const float dx = x[b0 + q] - x[e], dy = y[b0 + q] - y[e];
        if (b0 + q != e && dx * dx + dy * dy < h * h) bits |= uint64_t{1} << q;
      }
      begin[r][e] = b0;
      len[r][e] = std::min(b1 - b0, 64);
      mask[r][e] = bits;
    };
    for (int e = 0; e < n; ++e) {
      const int c = cell[order[e]], ix = c % w, iy = c / w;
      const int lo = ix > 0 ? -1 : 0, hi = ix + 1 < w ? 2 : 1;
      if (full_stencil) {
        for (int r = 0; r < kRuns; ++r) {
          const int row = iy - 1 + r;
          if (row >= 0 && row < rows) set_run(r, e, start[row * w + ix + lo], start[row * w + ix + hi]);
        }
      } else {
        set_run(0, e, e + 1, start[c + hi]);
        if (iy + 1 < rows) set_run(1, e, start[c + w + lo], start[c + w + hi]);
      }
    }
  }
};

#ifdef DP_LAYOUT_AVX512
struct Lanes {
  __m512 one, inv_h, w_scale, g_scale, four, area;
};

DP_AVX512 inline Lanes lanes_of(const dpp::FluidParams& fp) {
  return {_mm512_set1_ps(1.f), _mm512_set1_ps(fp.kernel.inv_h), _mm512_set1_ps(fp.kernel.w_scale),
          _mm512_set1_ps(fp.kernel.g_scale), _mm512_set1_ps(4.f), _mm512_set1_ps(fp.area)};
}

// 1 - r / h of sixteen candidates, and their d.
DP_AVX512 inline __m512 closeness(const Lanes& k, const float* bx, const float* by, __m512 ex,
                                  __m512 ey, __m512& dx, __m512& dy) {
  dx = _mm512_sub_ps(_mm512_loadu_ps(bx), ex);
  dy = _mm512_sub_ps(_mm512_loadu_ps(by), ey);
  const __m512 r = _mm512_sqrt_ps(_mm512_add_ps(_mm512_mul_ps(dx, dx), _mm512_mul_ps(dy, dy)));
  return _mm512_sub_ps(k.one, _mm512_mul_ps(r, k.inv_h));
}

DP_AVX512 inline __m512 weight(const Lanes& k, __m512 q, __mmask16 on) {
  const __m512 q2 = _mm512_mul_ps(q, q);
  const __m512 w = _mm512_mul_ps(_mm512_mul_ps(_mm512_mul_ps(k.w_scale, q2), q2),
                                 _mm512_add_ps(k.one, _mm512_mul_ps(k.four, _mm512_sub_ps(k.one, q))));
  return _mm512_maskz_mov_ps(on & _mm512_cmp_ps_mask(q, _mm512_setzero_ps(), _CMP_GT_OQ), w);
}

DP_AVX512 inline __m512 slope(const Lanes& k, __m512 q, __mmask16 on) {
  const __m512 g = _mm512_mul_ps(_mm512_mul_ps(_mm512_mul_ps(k.g_scale, q), q), q);
  return _mm512_maskz_mov_ps(on & _mm512_cmp_ps_mask(q, _mm512_setzero_ps(), _CMP_GT_OQ), g);
}

// Four density iterations of plain water on the cell-ordered positions. Half stencil: every
// pair once, its terms added to both particles; full stencil: each particle sums its own.
DP_AVX512 void cell_iterations(CellWater& cw, const dpp::FluidParams& fp, bool full_stencil) {
  const int n = cw.n;
  const Lanes k = lanes_of(fp);
  const float inv_d = 1.f / fp.denominator, max_move2 = fp.max_move * fp.max_move;
  std::vector<float> rho(n + kPad), lambda(n + kPad, 0.f), ddx(n + kPad), ddy(n + kPad);
  float* x = cw.x.data();
  float* y = cw.y.data();
  const int runs = full_stencil ? CellWater::kRuns : 2;
  for (int it = 0; it < 4; ++it) {
    std::fill(rho.begin(), rho.end(), 0.f);
    std::fill(ddx.begin(), ddx.end(), 0.f);
    std::fill(ddy.begin(), ddy.end(), 0.f);
    for (int e = 0; e < n; ++e) {
      const __m512 ex = _mm512_set1_ps(x[e]), ey = _mm512_set1_ps(y[e]);
      __m512 sum = _mm512_setzero_ps();
      for (int r = 0; r < runs; ++r) {
        const int b0 = cw.begin[r][e];
        for (int c = 0; c < cw.len[r][e]; c += 16) {
          __m512 dx, dy;
          const __m512 q = closeness(k, x + b0 + c, y + b0 + c, ex, ey, dx, dy);
          const __m512 w = weight(k, q, static_cast<__mmask16>(cw.mask[r][e] >> c));
          sum = _mm512_add_ps(sum, w);
          if (!full_stencil)
            _mm512_storeu_ps(rho.data() + b0 + c, _mm512_add_ps(_mm512_loadu_ps(rho.data() + b0 + c), w));
        }
      }
      rho[e] += fp.self_weight + _mm512_reduce_add_ps(sum);
    }
    for (int i = 0; i < n; ++i) lambda[i] = -std::max(rho[i] * fp.area - 1.f, 0.f) * inv_d;
    for (int e = 0; e < n; ++e) {
      const __m512 ex = _mm512_set1_ps(x[e]), ey = _mm512_set1_ps(y[e]);
      const __m512 le = _mm512_set1_ps(lambda[e]);
      __m512 sx = _mm512_setzero_ps(), sy = _mm512_setzero_ps();
      for (int r = 0; r < runs; ++r) {
        const int b0 = cw.begin[r][e];
        for (int c = 0; c < cw.len[r][e]; c += 16) {
          __m512 dx, dy;
          const __m512 q = closeness(k, x + b0 + c, y + b0 + c, ex, ey, dx, dy);
          const __m512 g = slope(k, q, static_cast<__mmask16>(cw.mask[r][e] >> c));
          const __m512 coef = _mm512_mul_ps(
              _mm512_mul_ps(k.area, _mm512_add_ps(le, _mm512_loadu_ps(lambda.data() + b0 + c))), g);
          const __m512 tx = _mm512_mul_ps(coef, dx), ty = _mm512_mul_ps(coef, dy);
          sx = _mm512_add_ps(sx, tx);
          sy = _mm512_add_ps(sy, ty);
          if (!full_stencil) {
            _mm512_storeu_ps(ddx.data() + b0 + c, _mm512_sub_ps(_mm512_loadu_ps(ddx.data() + b0 + c), tx));
            _mm512_storeu_ps(ddy.data() + b0 + c, _mm512_sub_ps(_mm512_loadu_ps(ddy.data() + b0 + c), ty));
          }
        }
      }
      ddx[e] += _mm512_reduce_add_ps(sx);
      ddy[e] += _mm512_reduce_add_ps(sy);
    }
    for (int i = 0; i < n; ++i) {
      const float d2 = ddx[i] * ddx[i] + ddy[i] * ddy[i];
      const float f = d2 > max_move2 ? fp.max_move / std::sqrt(d2) : 1.f;
      x[i] += f * ddx[i];
      y[i] += f * ddy[i];
    }
  }
}
#endif

void DensityLayouts(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> water = column_water(n, 30);
  const int count = static_cast<int>(water.size() / 2);
  const dpp::FluidParams fp = dpp::make_fluid_params(dpp::Settings{});
  const float h = fp.kernel.h;
#ifdef DP_LAYOUT_AVX512
  if (!__builtin_cpu_supports("avx512f")) {
    state.SkipWithError("no AVX-512 here");
    return;
  }
  // The solver's form: its search, its pair lists, its iterations (no walls).
  dpp::ParticleStore store;
  for (int i = 0; i < count; ++i)
    store.push(water[2 * i], water[2 * i + 1], 0, 0, 0, 255, 255, 255, 1, 1, -1, i);
  dpp::NeighbourGrid grid;
  dpp::FluidPairs pairs;
  dpp::WallPairs walls;
  dpp::DensityScratch scratch;
  CellWater half, full;
  double t_lists = 0, t_half = 0, t_full = 0, diff = 0;
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      store.x[i] = water[2 * i];
      store.y[i] = water[2 * i + 1];
    }
    grid.build(store.x.data(), store.y.data(), count, h);
    grid.search(h, count);  // water only: no second kind
    pairs.clear();
    pairs.ensure(8 * count + 64);
    for (int r = 0; r < grid.runs(); ++r)
      pairs.add_run(grid.run_point(r), grid.neighbours() + grid.run_begin(r),
                    grid.run_end(r) - grid.run_begin(r), store.flags.data(), 0, 0);
    auto t0 = std::chrono::steady_clock::now();
    dpp::begin_density_step(store, pairs, scratch);
    for (int it = 0; it < 4; ++it) dpp::solve_density(store, pairs, walls, fp, scratch);
    t_lists += seconds_since(t0);

    half.build(water, h, false);
    t0 = std::chrono::steady_clock::now();
    cell_iterations(half, fp, false);
    t_half += seconds_since(t0);

    full.build(water, h, true);
    t0 = std::chrono::steady_clock::now();
    cell_iterations(full, fp, true);
    t_full += seconds_since(t0);
    for (int e = 0; e < count; ++e) {
      const int i = half.order[e];
      diff = std::max(diff, static_cast<double>(std::hypot(half.x[e] - store.x[i], half.y[e] - store.y[i])));
      diff = std::max(diff, static_cast<double>(std::hypot(full.x[e] - store.x[i], full.y[e] - store.y[i])));
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["pair_lists_us"] = 1e6 * t_lists / runs;
  state.counters["cell_ranges_us"] = 1e6 * t_half / runs;
  state.counters["full_stencil_us"] = 1e6 * t_full / runs;
  state.counters["ratio"] = t_half / t_lists;
  state.counters["max_diff_px"] = diff;
  state.counters["pairs"] = pairs.count;
#else
  (void)count;
  (void)h;
  state.SkipWithError("the cell forms are written for x86-64 with AVX-512");
#endif
}
BENCHMARK(DensityLayouts)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
