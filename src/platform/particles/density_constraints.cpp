#include "platform/particles/density_constraints.h"

#include <algorithm>
#include <cmath>

namespace dp::particles {

namespace {

// L = M^-1 for the symmetric 2x2 matrix M, with M's eigenvalues clamped from below. With
// e1 >= e2 the eigenvalues, P1 = (M - e2 I) / (e1 - e2) projects onto e1's eigenvector and
// P2 = I - P1 onto e2's, so
//     L = P1 / max(e1, m) + P2 / max(e2, m).
void invert_clamped(float m11, float m12, float m22, float m_min, float& l11, float& l12,
                    float& l22) {
  const float half_tr = 0.5f * (m11 + m22), half_df = 0.5f * (m11 - m22);
  const float root = std::sqrt(half_df * half_df + m12 * m12);
  const float e1 = half_tr + root, e2 = half_tr - root;
  const float i1 = 1.f / std::max(e1, m_min), i2 = 1.f / std::max(e2, m_min);
  if (root < 1e-6f * (std::fabs(half_tr) + 1e-12f)) {
    l11 = l22 = i1;
    l12 = 0;
    return;
  }
  const float inv_gap = 1.f / (2.f * root);
  const float p11 = (m11 - e2) * inv_gap, p12 = m12 * inv_gap, p22 = (m22 - e2) * inv_gap;
  l11 = p11 * i1 + (1.f - p11) * i2;
  l12 = p12 * (i1 - i2);
  l22 = p22 * i1 + (1.f - p22) * i2;
}

// Moves every particle by (dx, dy), each by at most max_move (its share is kept in scale);
// wall particles stay.
void apply_moves(ParticleStore& s, const FluidParams& fp, DensityScratch& sc) {
  const int n = s.size();
  const float max_move2 = fp.max_move * fp.max_move;
  const uint32_t* __restrict flags = s.flags.data();
  float* __restrict x = s.x.data();
  float* __restrict y = s.y.data();
  const float* __restrict ddx = sc.dx.data();
  const float* __restrict ddy = sc.dy.data();
  float* __restrict scale = sc.scale.data();
  for (int i = 0; i < n; ++i) {
    const float d2 = ddx[i] * ddx[i] + ddy[i] * ddy[i];
    float f = d2 > max_move2 ? fp.max_move / std::sqrt(d2) : 1.f;
    if (flags[i] & kWall) f = 0.f;
    scale[i] = f;
    x[i] += f * ddx[i];
    y[i] += f * ddy[i];
  }
}

}  // namespace

void weigh_samples(BoundarySamples& bs, const std::vector<int32_t>& sa,
                   const std::vector<int32_t>& sb, int count, const FluidParams& fp) {
  const int n = bs.size();
  std::fill(bs.psi.begin(), bs.psi.begin() + n, fp.self_weight);
  const Kernel& k = fp.kernel;
  for (int p = 0; p < count; ++p) {
    const int a = sa[static_cast<size_t>(p)], b = sb[static_cast<size_t>(p)];
    const float dx = bs.x[b] - bs.x[a], dy = bs.y[b] - bs.y[a];
    const float w = k.w2(dx * dx + dy * dy);
    bs.psi[a] += w;
    bs.psi[b] += w;
  }
  const float g = fp.boundary_gain * fp.rest_density;
  for (int i = 0; i < n; ++i) bs.psi[i] = g / bs.psi[i];
}

void solve_density(ParticleStore& s, FluidPairs& fluid, WallPairs& walls, BoundarySamples& bs,
                   const FluidParams& fp, bool first, DensityScratch& sc) {
  const int n = s.size();
  const size_t un = static_cast<size_t>(n);
  sc.sums.assign(un, DensityScratch::Sums{fp.self_weight, fp.self_weight, 0, 0, 0, 0, 0, 0});
  sc.local.resize(un);
  sc.smooth.resize(un);
  sc.dx.assign(un, 0.f);
  sc.dy.assign(un, 0.f);
  sc.scale.resize(un);
  DensityScratch::Sums* sums = sc.sums.data();
  const float* __restrict x = s.x.data();
  const float* __restrict y = s.y.data();
  sc.lambda.resize(un);
  float* __restrict pressure = sc.lambda.data();
  const uint32_t* __restrict flags = s.flags.data();
  const Kernel k = fp.kernel;
  const float A = fp.area;

  // 1. Densities, the last iteration's pressure summed over each neighbourhood, and M.
  {
    const int m = fluid.count;
    const int32_t* __restrict pa = fluid.a.data();
    const int32_t* __restrict pb = fluid.b.data();
    const uint8_t* __restrict kind = fluid.kind.data();
    float* __restrict pw = fluid.w.data();
    float* __restrict pgx = fluid.gx.data();
    float* __restrict pgy = fluid.gy.data();
    for (int p = 0; p < m; ++p) {
      const int a = pa[p], b = pb[p];
      float dx = x[b] - x[a], dy = y[b] - y[a];
      float r2 = dx * dx + dy * dy;
      if (r2 < 1e-12f) {  // two particles on one spot: push them apart vertically
        dx = 0;
        dy = 1e-3f;
        r2 = 1e-6f;
      }
      const float r = std::sqrt(r2);
      const bool on = !(kind[p] & kPairNoDensity);
      const float w = on ? k.w(r) : 0.f;
      const float g = on ? k.grad(r) : 0.f;
      const float gx = g * dx, gy = g * dy;
      pw[p] = w;
      pgx[p] = gx;
      pgy[p] = gy;
      DensityScratch::Sums& sa = sums[a];
      DensityScratch::Sums& sb = sums[b];
      sa.rho += w;
      sb.rho += w;
      sa.water += w;
      sb.water += w;
      if (first) {
        // grad W (x) d is the same seen from both ends (both factors change sign).
        const float m11 = gx * dx, m12 = gx * dy, m22 = gy * dy;
        sa.m11 += m11;
        sa.m12 += m12;
        sa.m22 += m22;
        sb.m11 += m11;
        sb.m12 += m12;
        sb.m22 += m22;
      }
    }
  }
  {
    const int m = walls.count;
    const int32_t* __restrict pa = walls.a.data();
    const int32_t* __restrict ps = walls.s.data();
    float* __restrict pw = walls.w.data();
    float* __restrict pgx = walls.gx.data();
    float* __restrict pgy = walls.gy.data();
    const float* __restrict bx = bs.x.data();
    const float* __restrict by = bs.y.data();
    const float* __restrict psi = bs.psi.data();
    for (int p = 0; p < m; ++p) {
      const int a = pa[p], b = ps[p];
      float dx = bx[b] - x[a], dy = by[b] - y[a];
      float r2 = dx * dx + dy * dy;
      if (r2 < 1e-12f) {
        dx = 0;
        dy = 1e-3f;
        r2 = 1e-6f;
      }
      const float r = std::sqrt(r2);
      const float w = psi[b] * k.w(r);
      const float g = psi[b] * k.grad(r);
      pw[p] = w;
      pgx[p] = g * dx;
      pgy[p] = g * dy;
      sums[a].rho += w;
    }
  }

  // 2. Each constraint's pressure, split into the smooth part and the local rest; L.
  if (first) {
    sc.l11.resize(un);
    sc.l12.resize(un);
    sc.l22.resize(un);
    for (int i = 0; i < n; ++i)
      invert_clamped(A * sums[i].m11, A * sums[i].m12, A * sums[i].m22, fp.m_min, sc.l11[i],
                     sc.l12[i], sc.l22[i]);
  }
  float* __restrict local = sc.local.data();
  float* __restrict smooth = sc.smooth.data();
  const float inv_d = 1.f / fp.denominator;
  for (int i = 0; i < n; ++i) {
    float c = sums[i].rho * A - 1.f;
    if (!(flags[i] & kTensile)) c = std::max(c, 0.f);
    pressure[i] = -c * inv_d;
  }
  for (int p = 0; p < fluid.count; ++p) {
    const int a = fluid.a[static_cast<size_t>(p)], b = fluid.b[static_cast<size_t>(p)];
    const float w = fluid.w[static_cast<size_t>(p)];
    sums[a].lsum += w * pressure[b];
    sums[b].lsum += w * pressure[a];
  }
  for (int i = 0; i < n; ++i) {
    const float mean = fp.split * (fp.self_weight * pressure[i] + sums[i].lsum) / sums[i].water;
    smooth[i] = mean;
    local[i] = (flags[i] & kTensile) ? pressure[i] - mean : std::min(pressure[i] - mean, 0.f);
  }

  // 3. Position corrections.
  {
    const int m = fluid.count;
    const int32_t* __restrict pa = fluid.a.data();
    const int32_t* __restrict pb = fluid.b.data();
    const uint8_t* __restrict kind = fluid.kind.data();
    const float* __restrict pw = fluid.w.data();
    const float* __restrict pgx = fluid.gx.data();
    const float* __restrict pgy = fluid.gy.data();
    const float* __restrict l11 = sc.l11.data();
    const float* __restrict l12 = sc.l12.data();
    const float* __restrict l22 = sc.l22.data();
    float* __restrict ddx = sc.dx.data();
    float* __restrict ddy = sc.dy.data();
    const float inv_wq = 1.f / fp.scorr_w;
    for (int p = 0; p < m; ++p) {
      const int a = pa[p], b = pb[p];
      const float u = pw[p] * inv_wq, u2 = u * u;
      const float ks = (kind[p] & kPairSeparate) ? fp.separate_k : fp.scorr_k;
      const float both = A * (local[a] + local[b] - ks * u2 * u2);
      const float diff = A * (smooth[b] - smooth[a]);
      const float gx = pgx[p], gy = pgy[p];
      // grad_a W = g, grad_b W = -g; the smooth part's gradient term has the same sign at
      // both ends: (lbar_b - lbar_a) L_a g at a, (lbar_a - lbar_b) L_b (-g) at b.
      ddx[a] += both * gx + diff * (l11[a] * gx + l12[a] * gy);
      ddy[a] += both * gy + diff * (l12[a] * gx + l22[a] * gy);
      ddx[b] += -both * gx + diff * (l11[b] * gx + l12[b] * gy);
      ddy[b] += -both * gy + diff * (l12[b] * gx + l22[b] * gy);
    }
  }
  {
    const int m = walls.count;
    const int32_t* __restrict pa = walls.a.data();
    const float* __restrict pgx = walls.gx.data();
    const float* __restrict pgy = walls.gy.data();
    float* __restrict ppx = walls.px.data();
    float* __restrict ppy = walls.py.data();
    float* __restrict ddx = sc.dx.data();
    float* __restrict ddy = sc.dy.data();
    for (int p = 0; p < m; ++p) {
      const int a = pa[p];
      const float own = A * local[a], whole = A * (local[a] + smooth[a]);
      ddx[a] += own * pgx[p];
      ddy[a] += own * pgy[p];
      ppx[p] = whole * pgx[p];
      ppy[p] = whole * pgy[p];
    }
  }
  apply_moves(s, fp, sc);
  // What each sample pushed, as far as the particle really moved.
  const float* __restrict scale = sc.scale.data();
  for (int p = 0; p < walls.count; ++p) {
    const int a = walls.a[static_cast<size_t>(p)], b = walls.s[static_cast<size_t>(p)];
    bs.push_x[static_cast<size_t>(b)] += scale[a] * walls.px[static_cast<size_t>(p)];
    bs.push_y[static_cast<size_t>(b)] += scale[a] * walls.py[static_cast<size_t>(p)];
  }
}

void project_velocities(ParticleStore& s, const FluidPairs& fluid, WallPairs& walls,
                        BoundarySamples& bs, const FluidParams& fp, float dt, DensityScratch& sc) {
  const int n = s.size();
  const size_t un = static_cast<size_t>(n);
  const float A = fp.area, inv_d = 1.f / fp.denominator;
  float* __restrict vx = s.vx.data();
  float* __restrict vy = s.vy.data();
  const uint32_t* __restrict flags = s.flags.data();
  const DensityScratch::Sums* __restrict sums = sc.sums.data();
  std::vector<float>& rate = sc.scale;   // D rho / Dt, reused
  std::vector<float>& kappa = sc.local;  // the velocities' pressure, reused
  for (int it = 0; it < fp.divergence_iterations; ++it) {
    rate.assign(un, 0.f);
    for (int p = 0; p < fluid.count; ++p) {
      const int a = fluid.a[static_cast<size_t>(p)], b = fluid.b[static_cast<size_t>(p)];
      // grad_a W = g, grad_b W = -g: rate_a = g . (v_a - v_b), rate_b = -g . (v_b - v_a).
      const float r = fluid.gx[static_cast<size_t>(p)] * (vx[a] - vx[b]) +
                      fluid.gy[static_cast<size_t>(p)] * (vy[a] - vy[b]);
      rate[static_cast<size_t>(a)] += r;
      rate[static_cast<size_t>(b)] += r;
    }
    for (int p = 0; p < walls.count; ++p) {
      const int a = walls.a[static_cast<size_t>(p)], b = walls.s[static_cast<size_t>(p)];
      rate[static_cast<size_t>(a)] +=
          walls.gx[static_cast<size_t>(p)] * (vx[a] - bs.vx[static_cast<size_t>(b)]) +
          walls.gy[static_cast<size_t>(p)] * (vy[a] - bs.vy[static_cast<size_t>(b)]);
    }
    for (int i = 0; i < n; ++i) {
      // Only where the water is at its density and being pressed further.
      const float c = rate[static_cast<size_t>(i)] * A * dt;
      const bool pressed = sums[i].rho * A >= 1.f - fp.divergence_slack && c > 0.f;
      kappa[static_cast<size_t>(i)] = pressed ? -c * inv_d : 0.f;
    }
    sc.dx.assign(un, 0.f);
    sc.dy.assign(un, 0.f);
    for (int p = 0; p < fluid.count; ++p) {
      const int a = fluid.a[static_cast<size_t>(p)], b = fluid.b[static_cast<size_t>(p)];
      const float coef = A * (kappa[static_cast<size_t>(a)] + kappa[static_cast<size_t>(b)]);
      sc.dx[static_cast<size_t>(a)] += coef * fluid.gx[static_cast<size_t>(p)];
      sc.dy[static_cast<size_t>(a)] += coef * fluid.gy[static_cast<size_t>(p)];
      sc.dx[static_cast<size_t>(b)] -= coef * fluid.gx[static_cast<size_t>(p)];
      sc.dy[static_cast<size_t>(b)] -= coef * fluid.gy[static_cast<size_t>(p)];
    }
    for (int p = 0; p < walls.count; ++p) {
      const int a = walls.a[static_cast<size_t>(p)], b = walls.s[static_cast<size_t>(p)];
      const float coef = A * kappa[static_cast<size_t>(a)];
      const float px = coef * walls.gx[static_cast<size_t>(p)];
      const float py = coef * walls.gy[static_cast<size_t>(p)];
      sc.dx[static_cast<size_t>(a)] += px;
      sc.dy[static_cast<size_t>(a)] += py;
      if (!(flags[a] & kWall)) {
        bs.push_x[static_cast<size_t>(b)] += px;
        bs.push_y[static_cast<size_t>(b)] += py;
      }
    }
    const float inv_dt = 1.f / dt;
    for (int i = 0; i < n; ++i) {
      if (flags[i] & kWall) continue;
      vx[i] += sc.dx[static_cast<size_t>(i)] * inv_dt;
      vy[i] += sc.dy[static_cast<size_t>(i)] * inv_dt;
    }
  }
}

}  // namespace dp::particles
