#include "platform/particles/density_constraints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dp::particles {

namespace {

// Lower bound of M's eigenvalues (1 inside the water): a particle with few neighbours, whose M
// is nearly singular, gets at most this much amplification of its neighbours' pushes.
constexpr float kMinM = 0.1f;

// L = M^-1 for the symmetric 2x2 matrix M (in place), with M's eigenvalues clamped from below:
//     M = e1 c c^T + e2 c' c'^T,   L = c c^T / e1 + c' c'^T / e2,
// with c = (cos t, sin t), tan 2t = 2 m12 / (m11 - m22), c' perpendicular to it.
void invert_clamped(float& m11, float& m12, float& m22) {
  const float tr = m11 + m22, df = m11 - m22;
  const float root = std::sqrt(0.25f * df * df + m12 * m12);
  float e1 = 0.5f * tr + root, e2 = 0.5f * tr - root;
  float cx = 1, cy = 0;
  if (root > 1e-12f) {
    const float t = 0.5f * std::atan2(2.f * m12, df);
    cx = std::cos(t);
    cy = std::sin(t);
  }
  static const float mmin = std::getenv("DP_MMIN") ? std::atof(std::getenv("DP_MMIN")) : kMinM;
  e1 = 1.f / std::max(e1, mmin);
  e2 = 1.f / std::max(e2, mmin);
  m11 = e1 * cx * cx + e2 * cy * cy;
  m12 = (e1 - e2) * cx * cy;
  m22 = e1 * cy * cy + e2 * cx * cx;
}

// Changes every velocity by the pressures `kappa` (of the displacement v dt); the samples'
// share goes to bs.push_x/y as displacement.
void push_velocities(ParticleStore& s, const FluidPairs& fluid, WallPairs& walls,
                     BoundarySamples& bs, const FluidParams& fp, const float* __restrict kappa,
                     float dt, DensityScratch& sc) {
  const int n = s.size();
  const size_t un = static_cast<size_t>(n);
  sc.dx.assign(un, 0.f);
  sc.dy.assign(un, 0.f);
  float* __restrict ddx = sc.dx.data();
  float* __restrict ddy = sc.dy.data();
  const float A = fp.area;
  for (int p = 0; p < fluid.count; ++p) {
    const int a = fluid.a[static_cast<size_t>(p)], b = fluid.b[static_cast<size_t>(p)];
    const float coef = A * (kappa[a] + kappa[b]);
    ddx[a] += coef * fluid.gx[static_cast<size_t>(p)];
    ddy[a] += coef * fluid.gy[static_cast<size_t>(p)];
    ddx[b] -= coef * fluid.gx[static_cast<size_t>(p)];
    ddy[b] -= coef * fluid.gy[static_cast<size_t>(p)];
  }
  for (int p = 0; p < walls.count; ++p) {
    const int a = walls.a[static_cast<size_t>(p)], b = walls.s[static_cast<size_t>(p)];
    const float coef = A * kappa[a];
    const float px = coef * walls.gx[static_cast<size_t>(p)], py = coef * walls.gy[static_cast<size_t>(p)];
    ddx[a] += px;
    ddy[a] += py;
    if (!(s.flags[a] & kWall)) {
      bs.push_x[static_cast<size_t>(b)] += px;
      bs.push_y[static_cast<size_t>(b)] += py;
    }
  }
  const float inv_dt = 1.f / dt;
  for (int i = 0; i < n; ++i) {
    if (s.flags[i] & kWall) continue;
    s.vx[i] += ddx[i] * inv_dt;
    s.vy[i] += ddy[i] * inv_dt;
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
                   const FluidParams& fp, DensityScratch& sc) {
  const int n = s.size();
  const size_t un = static_cast<size_t>(n);
  sc.rho.assign(un, fp.self_weight);
  sc.sx.assign(un, 0.f);
  sc.sy.assign(un, 0.f);
  sc.s2.assign(un, 0.f);
  sc.mxx.assign(un, 0.f);
  sc.mxy.assign(un, 0.f);
  sc.myy.assign(un, 0.f);
  sc.lambda.resize(un);
  sc.dx.assign(un, 0.f);
  sc.dy.assign(un, 0.f);
  sc.scale.resize(un);
  float* __restrict rho = sc.rho.data();
  float* __restrict gsx = sc.sx.data();
  float* __restrict gsy = sc.sy.data();
  float* __restrict s2 = sc.s2.data();
  float* __restrict mxx = sc.mxx.data();
  float* __restrict mxy = sc.mxy.data();
  float* __restrict myy = sc.myy.data();
  float* __restrict lambda = sc.lambda.data();
  float* __restrict ddx = sc.dx.data();
  float* __restrict ddy = sc.dy.data();
  float* __restrict x = s.x.data();
  float* __restrict y = s.y.data();
  const uint32_t* __restrict flags = s.flags.data();
  const Kernel k = fp.kernel;
  const float A = fp.area, A2 = A * A;
  static const bool split = std::getenv("DP_SPLIT") != nullptr;
  sc.lbar.assign(un, 0.f);
  sc.wsum.assign(un, fp.self_weight);
  float* __restrict lbar = sc.lbar.data();
  float* __restrict wsum = sc.wsum.data();

  // 1. Densities, gradients and M.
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
      const float gg = gx * gx + gy * gy;
      rho[a] += w;
      rho[b] += w;
      gsx[a] += gx;
      gsy[a] += gy;
      gsx[b] -= gx;
      gsy[b] -= gy;
      s2[a] += gg;
      s2[b] += gg;
      // grad W (x) d is the same seen from both ends (both factors change sign).
      const float m11 = gx * dx, m12 = gx * dy, m22 = gy * dy;
      mxx[a] += m11;
      mxy[a] += m12;
      myy[a] += m22;
      mxx[b] += m11;
      mxy[b] += m12;
      myy[b] += m22;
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
      rho[a] += w;
      gsx[a] += g * dx;
      gsy[a] += g * dy;
      static const bool wall_m = std::getenv("DP_WALLM") != nullptr;
      if (!split || wall_m) {
        mxx[a] += g * dx * dx;
        mxy[a] += g * dx * dy;
        myy[a] += g * dy * dy;
      }
    }
  }

  // 2. Lambda of every constraint, and L.
  for (int i = 0; i < n; ++i) {
    float c = rho[i] * A - 1.f;
    if (!(flags[i] & kTensile)) c = std::max(c, 0.f);
    const float denom = A2 * (gsx[i] * gsx[i] + gsy[i] * gsy[i] + s2[i]) + fp.epsilon;
    lambda[i] = -c / denom;
    mxx[i] *= A;
    mxy[i] *= A;
    myy[i] *= A;
    static const bool nocorr = std::getenv("DP_NOCORR") != nullptr;
    if (nocorr) { mxx[i] = 1; mxy[i] = 0; myy[i] = 1; } else
    invert_clamped(mxx[i], mxy[i], myy[i]);
  }

  // 2b. The smooth part of the pressure, and what is left of it locally.
  if (split) {
    for (int i = 0; i < n; ++i) lbar[i] = fp.self_weight * lambda[i];
    for (int p = 0; p < fluid.count; ++p) {
      const int a = fluid.a[static_cast<size_t>(p)], b = fluid.b[static_cast<size_t>(p)];
      const float w = fluid.w[static_cast<size_t>(p)];
      lbar[a] += w * lambda[b];
      lbar[b] += w * lambda[a];
      wsum[a] += w;
      wsum[b] += w;
    }
    static const float beta = std::getenv("DP_BETA") ? std::atof(std::getenv("DP_BETA")) : 1.f;
    for (int i = 0; i < n; ++i) {
      lbar[i] = beta * lbar[i] / wsum[i];
      lambda[i] = std::min(lambda[i] - lbar[i], 0.f);
    }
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
    const float inv_wq = 1.f / fp.scorr_w;
    for (int p = 0; p < m; ++p) {
      const int a = pa[p], b = pb[p];
      const float u = pw[p] * inv_wq, u2 = u * u;
      const float ks = (kind[p] & kPairSeparate) ? fp.separate_k : fp.scorr_k;
      const float sc_half = 0.5f * ks * u2 * u2;
      static const float selfk = std::getenv("DP_SELF") ? std::atof(std::getenv("DP_SELF")) : 1.f;
      const float own_a = A * (selfk * lambda[a] - sc_half), own_b = A * (selfk * lambda[b] - sc_half);
      const float gx = pgx[p], gy = pgy[p];
      // a: its own constraint along grad W, b's pressure through a's corrected gradient;
      // b the same, with grad_b W = -g.
      const float lax = mxx[a] * gx + mxy[a] * gy, lay = mxy[a] * gx + myy[a] * gy;
      const float lbx = mxx[b] * gx + mxy[b] * gy, lby = mxy[b] * gx + myy[b] * gy;
      if (split) {
        const float both = own_a + own_b, diff = A * (lbar[b] - lbar[a]);
        ddx[a] += both * gx + diff * lax;
        ddy[a] += both * gy + diff * lay;
        ddx[b] += -both * gx + diff * lbx;
        ddy[b] += -both * gy + diff * lby;
      } else {
        ddx[a] += own_a * gx + own_b * lax;
        ddy[a] += own_a * gy + own_b * lay;
        ddx[b] -= own_b * gx + own_a * lbx;
        ddy[b] -= own_b * gy + own_a * lby;
      }
    }
  }
  {
    const int m = walls.count;
    const int32_t* __restrict pa = walls.a.data();
    const float* __restrict pgx = walls.gx.data();
    const float* __restrict pgy = walls.gy.data();
    float* __restrict ppx = walls.px.data();
    float* __restrict ppy = walls.py.data();
    for (int p = 0; p < m; ++p) {
      const int a = pa[p];
      const float coef = A * lambda[a];
      ddx[a] += coef * pgx[p];
      ddy[a] += coef * pgy[p];
      // The body feels the whole pressure, its smooth part too (which the particle takes
      // through the gradient instead).
      const float full = split ? A * (lambda[a] + lbar[a]) : coef;
      ppx[p] = full * pgx[p];
      ppy[p] = full * pgy[p];
    }
  }
  float* __restrict scale = sc.scale.data();
  const float max_move2 = fp.max_move * fp.max_move;
  static const float omega = std::getenv("DP_OMEGA") ? std::atof(std::getenv("DP_OMEGA")) : 1.f;
  for (int i = 0; i < n; ++i) {
    const float d2 = ddx[i] * ddx[i] + ddy[i] * ddy[i];
    float f = omega * (d2 > max_move2 ? fp.max_move / std::sqrt(d2) : 1.f);
    if (flags[i] & kWall) f = 0.f;
    scale[i] = f;
    x[i] += f * ddx[i];
    y[i] += f * ddy[i];
  }
  // What each sample pushed, as the particle really moved.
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
  const float A = fp.area, A2 = A * A;
  float* __restrict vx = s.vx.data();
  float* __restrict vy = s.vy.data();
  const float* __restrict rho = sc.rho.data();
  const float* __restrict gsx = sc.sx.data();
  const float* __restrict gsy = sc.sy.data();
  const float* __restrict s2 = sc.s2.data();
  sc.lambda.resize(un);
  float* __restrict kappa = sc.lambda.data();
  std::vector<float>& rate = sc.scale;  // D rho / Dt, reused
  rate.assign(un, 0.f);
  for (int it = 0; it < fp.divergence_iterations; ++it) {
    std::fill(rate.begin(), rate.end(), 0.f);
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
      rate[static_cast<size_t>(a)] += walls.gx[static_cast<size_t>(p)] * (vx[a] - bs.vx[static_cast<size_t>(b)]) +
                                      walls.gy[static_cast<size_t>(p)] * (vy[a] - bs.vy[static_cast<size_t>(b)]);
    }
    for (int i = 0; i < n; ++i) {
      // Only where the water is at its density and being pressed further.
      const float c = rate[static_cast<size_t>(i)] * A * dt;
      const bool pressed = rho[i] * A >= 1.f - fp.divergence_slack && c > 0.f;
      const float denom = A2 * (gsx[i] * gsx[i] + gsy[i] * gsy[i] + s2[i]) + fp.epsilon;
      kappa[i] = pressed ? -c / denom : 0.f;
    }
    push_velocities(s, fluid, walls, bs, fp, kappa, dt, sc);
  }
}

}  // namespace dp::particles
