#include "platform/particles/density_constraints.h"

#include <algorithm>
#include <cmath>

#include "platform/particles/pair_kernels.h"
#include "platform/particles/xy_lanes.h"

namespace dp::particles {

namespace {

// Moves every particle by its (dx, dy), each by at most max_move (its share is kept in scale);
// wall particles stay. The places side by side move with them.
void apply_moves(ParticleStore& s, const FluidParams& fp, DensityScratch& sc) {
  const int n = s.size();
  const float max_move2 = fp.max_move * fp.max_move;
  const uint32_t* __restrict flags = s.flags.data();
  float* __restrict x = s.x.data();
  float* __restrict y = s.y.data();
  float* __restrict xy = sc.xy.data();
  const float* __restrict dd = sc.dd.data();
  float* __restrict scale = sc.scale.data();
  for (int i = 0; i < n; ++i) {
    const float ddx = dd[2 * i], ddy = dd[2 * i + 1];
    const float d2 = ddx * ddx + ddy * ddy;
    float f = d2 > max_move2 ? fp.max_move / std::sqrt(d2) : 1.f;
    if (flags[i] & kWall) f = 0.f;
    scale[i] = f;
    x[i] += f * ddx;
    y[i] += f * ddy;
    xy[2 * i] = x[i];
    xy[2 * i + 1] = y[i];
  }
}

}  // namespace

void weigh_samples(BoundarySamples& bs, const int32_t* run_a, const int32_t* run_end, int runs,
                   const int32_t* sb, int32_t shift, int count, const FluidParams& fp, float* w) {
  const int n = bs.size();
  std::fill(bs.psi.begin(), bs.psi.begin() + n, fp.self_weight);
  // The kernel of every pair first, eight at a time (pair_kernels.h), from the squared
  // distances the neighbour search found, then the sums in order: a's over its run in a
  // register (no pair of the run has a second), each b's in memory.
  sample_weights(count, fp.kernel, w);
  const float* __restrict pw = w;
  const int32_t* __restrict pb = sb;
  float* __restrict psi = bs.psi.data();
  for (int r = 0; r < runs; ++r) {
    const int32_t a = run_a[r];
    const int begin = r == 0 ? 0 : run_end[r - 1], end = run_end[r];
    float psi_a = psi[a];
    for (int p = begin; p < end; ++p) {
      psi_a += pw[p];
      psi[pb[p] - shift] += pw[p];
    }
    psi[a] = psi_a;
  }
  const float g = fp.boundary_gain * fp.rest_density;
  for (int i = 0; i < n; ++i) psi[i] = g / psi[i];
}

void take_positions(const ParticleStore& s, DensityScratch& sc) {
  const int n = s.size();
  sc.xy.resize(2 * static_cast<size_t>(n));
  const float* __restrict x = s.x.data();
  const float* __restrict y = s.y.data();
  float* __restrict xy = sc.xy.data();
  for (int i = 0; i < n; ++i) {
    xy[2 * i] = x[i];
    xy[2 * i + 1] = y[i];
  }
}

void begin_density_step(const ParticleStore& s, const FluidPairs& fluid, DensityScratch& sc) {
  take_positions(s, sc);
  grow(sc.pair_a, fluid.count);
  int32_t* __restrict pa = sc.pair_a.data();
  for (int run = 0; run < fluid.runs; ++run) {
    const int32_t a = fluid.run_a[static_cast<size_t>(run)];
    const int end = fluid.run_end[static_cast<size_t>(run)];
    for (int p = fluid.run_begin(run); p < end; ++p) pa[p] = a;
  }
}

void solve_density(ParticleStore& s, FluidPairs& fluid, WallPairs& walls, const FluidParams& fp,
                   DensityScratch& sc) {
  const int n = s.size();
  const size_t un = static_cast<size_t>(n);
  sc.rho.assign(un, fp.self_weight);
  sc.dd.assign(2 * un, 0.f);
  sc.scale.resize(un);
  float* __restrict rho = sc.rho.data();
  const float* __restrict xy = sc.xy.data();
  sc.lambda.resize(un);

  const uint32_t* __restrict flags = s.flags.data();
  const Kernel k = fp.kernel;
  const float A = fp.area;

  // 1. Densities, added pair by pair as each pair's kernel is worked out (pair_kernels.h):
  //    the particles' first, then the walls'.
  pair_weights(sc.pair_a.data(), fluid.b.data(), xy, fluid.kind.data(), kPairNoDensity,
               fluid.count, k, fluid.w.data(), fluid.gxy.data(), rho);
  wall_weights(walls.a.data(), xy, walls.sxy.data(), walls.spsi.data(), walls.count, k,
               walls.w.data(), walls.gxy.data(), rho);

  // 2. Each constraint's pressure.
  float* __restrict lambda = sc.lambda.data();
  const float inv_d = 1.f / fp.denominator;
  for (int i = 0; i < n; ++i) {
    float c = rho[i] * A - 1.f;
    if (!(flags[i] & kTensile)) c = std::max(c, 0.f);
    lambda[i] = -c * inv_d;
  }

  // 3. Position corrections: the pair terms equal and opposite, the walls' taken back by
  //    their bodies.
  //    One pass, pair by pair: the term is a few multiplications of what the pair already
  //    holds, cheaper worked out where it is added than stored and read back.
  {
    const float area = A, inv_wq = 1.f / fp.scorr_w;
    const float scorr_k = fp.scorr_k, separate_k = fp.separate_k;
    const int32_t* __restrict pb = fluid.b.data();
    const uint8_t* __restrict kind = fluid.kind.data();
    const float* __restrict pw = fluid.w.data();
    const float* __restrict pgxy = fluid.gxy.data();
    float* __restrict dd = sc.dd.data();
    for (int run = 0; run < fluid.runs; ++run) {
      const int a = fluid.run_a[static_cast<size_t>(run)];
      const float lambda_a = lambda[a];
      Two da = zero2();
      const int end = fluid.run_end[static_cast<size_t>(run)];
      if (scorr_k == 0.f && !(fluid.run_kinds[static_cast<size_t>(run)] & kPairSeparate)) {
        // Plain water has no artificial pressure: its term is an exact zero, so
        // e = A (lambda_a + lambda_b) grad_a W gives the same bits in fewer operations.
        for (int p = fluid.run_begin(run); p < end; ++p) {
          const int b = pb[p];
          const Two e = scale2(area * (lambda_a + lambda[b]), load2(pgxy + 2 * p));
          da = add2(da, e);
          store2(dd + 2 * b, sub2(load2(dd + 2 * b), e));
        }
        store2(dd + 2 * a, add2(load2(dd + 2 * a), da));
        continue;
      }
      for (int p = fluid.run_begin(run); p < end; ++p) {
        const int b = pb[p];
        // e = A (lambda_a + lambda_b - s (W / W(dq))^4) grad_a W.
        const float u = pw[p] * inv_wq, u2 = u * u;
        const float ks = (kind[p] & kPairSeparate) ? separate_k : scorr_k;
        const float coef = area * ((lambda_a + lambda[b]) - ks * u2 * u2);
        const Two e = scale2(coef, load2(pgxy + 2 * p));
        da = add2(da, e);
        store2(dd + 2 * b, sub2(load2(dd + 2 * b), e));
      }
      store2(dd + 2 * a, add2(load2(dd + 2 * a), da));
    }
  }
  {
    const int m = walls.count;
    const int32_t* __restrict pa = walls.a.data();
    const float* __restrict pgxy = walls.gxy.data();
    float* __restrict dd = sc.dd.data();
    // (The same register for a particle's run of wall pairs, as for the densities.)
    int a = -1;
    Two da = zero2();
    for (int p = 0; p < m; ++p) {
      if (pa[p] != a) {
        if (a >= 0) store2(dd + 2 * a, da);
        a = pa[p];
        da = load2(dd + 2 * a);
      }
      da = add2(da, scale2(A * lambda[a], load2(pgxy + 2 * p)));
    }
    if (a >= 0) store2(dd + 2 * a, da);
  }
  apply_moves(s, fp, sc);
  // What each sample pushed, as far as the particle really moved (the push worked out again
  // as the corrections did, which costs less than storing it and reading it back).
  {
    const float* __restrict scale = sc.scale.data();
    const int32_t* __restrict pa = walls.a.data();
    const float* __restrict pgxy = walls.gxy.data();
    float* __restrict ptxy = walls.txy.data();
    for (int p = 0; p < walls.count; ++p) {
      const int a = pa[p];
      const Two e = scale2(A * lambda[a], load2(pgxy + 2 * p));
      store2(ptxy + 2 * p, add2(load2(ptxy + 2 * p), scale2(scale[a], e)));
    }
  }
}

void hand_pushes_to_samples(const WallPairs& walls, const std::vector<float>& share,
                            BoundarySamples& bs) {
  for (int p = 0; p < walls.count; ++p) {
    const auto a = static_cast<size_t>(walls.a[static_cast<size_t>(p)]);
    const auto b = static_cast<size_t>(walls.s[static_cast<size_t>(p)]);
    bs.push_x[b] += share[a] * walls.txy[2 * static_cast<size_t>(p)];
    bs.push_y[b] += share[a] * walls.txy[2 * static_cast<size_t>(p) + 1];
  }
}

}  // namespace dp::particles
