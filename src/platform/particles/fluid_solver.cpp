#include "platform/particles/fluid_solver.h"

#include <algorithm>
#include <cmath>

namespace dp::particles {

namespace {

// The frame the stiffness numbers are written for; other time steps keep the same physics.
constexpr float kReferenceDt = 1.f / 60.f;

// How far a pair is pushed per unit of pressure in one reference frame, as a fraction of h.
constexpr float kStiffness = 0.06f;
constexpr float kNearRatio = 1.5f;
// A compressed fill gives up its extra density over about four seconds: slowly enough that a
// deep pool swells without setting itself rocking.
constexpr float kRestDecayPerSecond = 0.25f;
// Cohesion is weaker than the push of compression: water that pours stays one body without
// pulling itself into strings.
constexpr float kCohesion = 0.15f;
// Fraction of the relative normal speed of two touching particles removed per step (w = 1),
// at damping 1.
constexpr float kDamping = 0.4f;

// Sums of w^2 and w^3 over a hexagonal lattice of the given spacing, the origin left out.
void lattice_sums(float spacing, float h, float& rho, float& rho_near) {
  rho = rho_near = 0;
  const int reach = static_cast<int>(h / spacing) + 2;
  for (int j = -reach; j <= reach; ++j) {
    for (int i = -reach; i <= reach; ++i) {
      if (i == 0 && j == 0) continue;
      const float px = (static_cast<float>(i) + 0.5f * static_cast<float>(j)) * spacing;
      const float py = static_cast<float>(j) * spacing * 0.8660254f;
      const float d = std::sqrt(px * px + py * py);
      if (d >= h) continue;
      const float w = 1.f - d / h;
      rho += w * w;
      rho_near += w * w * w;
    }
  }
}

// Share of a pair's push taken by particle a (the rest goes to b): walls take none.
inline float share_a(uint32_t fa, uint32_t fb) {
  if (fa & kWall) return 0.f;
  if (fb & kWall) return 1.f;
  return 0.5f;
}

}  // namespace

FluidParams make_fluid_params(const Settings& s) {
  FluidParams fp;
  fp.radius = std::max(s.radius, 0.5f);
  fp.h = 4.0f * fp.radius;
  fp.stiffness = kStiffness * fp.h / (kReferenceDt * kReferenceDt);
  fp.near_stiffness = kNearRatio * fp.stiffness;

  // Rest lattice: hexagonal, one particle per (2 r)^2, so (sqrt(3) / 2) spacing^2 = 4 r^2.
  const float spacing = 2.f * fp.radius * std::sqrt(2.f / std::sqrt(3.f));
  float rho = 0, rho_near = 0;
  lattice_sums(spacing, fp.h, rho, rho_near);
  // On the nearest shell (w1) the pair push vanishes when
  //   2 k (rho - rho0) w1 + 2 k_near rho_near w1^2 = 0,  so rho0 = rho + (k_near / k) rho_near w1.
  const float w1 = 1.f - spacing / fp.h;
  fp.rest_density = rho + kNearRatio * rho_near * w1;
  fp.rest_decay = kRestDecayPerSecond * fp.rest_density;
  fp.rest_near_decay = kRestDecayPerSecond * rho_near;
  fp.cohesion = kCohesion;
  fp.max_push = 0.1f * fp.h;
  fp.damping = std::clamp(kDamping * s.damping, 0.f, 0.5f);
  fp.impact_damping = 0.5f;
  fp.viscous = 0.1f;
  fp.granular = 0.2f;
  fp.tensile = 3.f;
  const float diameter_m = 2.f * fp.radius / 32.f;
  fp.particle_mass = std::max(s.density, 1e-4f) * diameter_m * diameter_m;
  return fp;
}

void apply_viscosity(ParticleStore& s, const PairList& pairs, const FluidParams& fp, float dt,
                     FluidScratch& sc) {
  const int n = s.size();
  sc.dx.assign(static_cast<size_t>(n), 0.f);
  sc.dy.assign(static_cast<size_t>(n), 0.f);
  float* __restrict dvx = sc.dx.data();
  float* __restrict dvy = sc.dy.data();
  float* __restrict vx = s.vx.data();
  float* __restrict vy = s.vy.data();
  const uint32_t* __restrict flags = s.flags.data();
  const int32_t* __restrict pa = pairs.a.data();
  const int32_t* __restrict pb = pairs.b.data();
  const float* __restrict pnx = pairs.nx.data();
  const float* __restrict pny = pairs.ny.data();
  const float* __restrict pw = pairs.w.data();
  const uint8_t* __restrict pkind = pairs.kind.data();
  const float impact = fp.impact_damping * dt / fp.h;
  const int m = pairs.size();
  // All pairs see the velocities as they were before the pass (the changes are summed and
  // applied at the end), which keeps the pass free of step-to-step dependencies.
  for (int k = 0; k < m; ++k) {
    const int a = pa[k], b = pb[k];
    const float nx = pnx[k], ny = pny[k];
    const float w = pw[k];
    float sa = 0.5f;
    if ((flags[a] | flags[b]) & kWall) sa = share_a(flags[a], flags[b]);
    const float sb = 1.f - sa;
    // Relative velocity of a with respect to b; u > 0 when they approach.
    const float rvx = vx[a] - vx[b], rvy = vy[a] - vy[b];
    const float u = rvx * nx + rvy * ny;
    // Damping takes the fraction f of the relative normal speed away, both ways; a fast
    // approach loses more (the quadratic term of Clavet et al.), which quiets splashes.
    // (Written without branches: the sign of u is a coin toss for water at rest.)
    const float f = std::min(w * (fp.damping + impact * std::max(u, 0.f)), 0.25f);
    float ex = f * u * nx, ey = f * u * ny;  // taken from a, given to b
    const uint8_t kind = pkind[k];
    if (kind & (kPairViscous | kPairGranular)) {
      // Thick liquid: the whole relative velocity decays; grains: only its sliding part.
      float wx = rvx, wy = rvy;
      float g = fp.viscous;
      if (!(kind & kPairViscous)) {
        const float un = wx * nx + wy * ny;
        wx -= un * nx;
        wy -= un * ny;
        g = fp.granular;
      }
      g *= w;
      ex += g * wx;
      ey += g * wy;
    }
    dvx[a] -= ex * sa;
    dvy[a] -= ey * sa;
    dvx[b] += ex * sb;
    dvy[b] += ey * sb;
  }
  for (int i = 0; i < n; ++i) {
    vx[i] += dvx[i];
    vy[i] += dvy[i];
  }
}

void relax_density(ParticleStore& s, const PairList& pairs, const FluidParams& fp, float dt,
                   FluidScratch& sc) {
  const int n = s.size();
  const size_t un = static_cast<size_t>(n);
  sc.rho.assign(un, 0.f);
  sc.rho_near.assign(un, 0.f);
  sc.p.resize(un);
  sc.p_near.resize(un);
  sc.dx.assign(un, 0.f);
  sc.dy.assign(un, 0.f);
  const int m = pairs.size();
  const int32_t* __restrict pa = pairs.a.data();
  const int32_t* __restrict pb = pairs.b.data();
  const float* __restrict pw = pairs.w.data();
  const float* __restrict pnx = pairs.nx.data();
  const float* __restrict pny = pairs.ny.data();
  const uint8_t* __restrict pkind = pairs.kind.data();
  float* __restrict rho_of = sc.rho.data();
  float* __restrict near_of = sc.rho_near.data();
  float* __restrict p_of = sc.p.data();
  float* __restrict pn_of = sc.p_near.data();
  float* __restrict dx_of = sc.dx.data();
  float* __restrict dy_of = sc.dy.data();
  for (int k = 0; k < m; ++k) {
    const float w = pw[k], w2 = w * w, w3 = w2 * w;
    rho_of[pa[k]] += w2;
    rho_of[pb[k]] += w2;
    near_of[pa[k]] += w3;
    near_of[pb[k]] += w3;
  }
  const float decay = fp.rest_decay * dt, decay_near = fp.rest_near_decay * dt;
  const uint32_t* __restrict flags = s.flags.data();
  float* __restrict rest = s.rest.data();
  float* __restrict rest_near = s.rest_near.data();
  for (int i = 0; i < n; ++i) {
    const float rho = rho_of[i], rho_near = near_of[i];
    const bool first = rest[i] < 0.f;
    // Spring and elastic groups keep the packing they were made with.
    const bool keeps = (flags[i] & (kSpring | kElastic)) != 0;
    const float fall = keeps ? 0.f : decay, fall_near = keeps ? 0.f : decay_near;
    const float r0 = std::max(first ? rho : std::min(rest[i] - fall, rho), fp.rest_density);
    const float rn0 =
        std::max(first ? rho_near : std::min(rest_near[i] - fall_near, rho_near), 0.f);
    rest[i] = r0;
    rest_near[i] = rn0;
    const float p = fp.stiffness * (rho - r0);
    p_of[i] = std::max(p, 0.f) + fp.cohesion * std::min(p, 0.f);
    pn_of[i] = fp.near_stiffness * (rho_near - rn0);
  }
  const float dt2 = dt * dt;
  const float max_push = fp.max_push;
  for (int k = 0; k < m; ++k) {
    const int a = pa[k], b = pb[k];
    const float w = pw[k];
    const uint8_t kind = pkind[k];
    float p_a = p_of[a], p_b = p_of[b];
    if (kind & kPairNoCohesion) {
      p_a = std::max(p_a, 0.f);
      p_b = std::max(p_b, 0.f);
    } else if (kind & kPairTensile) {
      if (p_a < 0) p_a *= fp.tensile;
      if (p_b < 0) p_b *= fp.tensile;
    }
    float push = dt2 * ((p_a + p_b) * w + (pn_of[a] + pn_of[b]) * w * w);
    // Groups that must not mix keep a thin gap between them.
    if (kind & kPairSeparate) push += 0.05f * fp.h * w * w;
    push = std::clamp(push, -max_push, max_push);
    const uint32_t fa = flags[a], fb = flags[b];
    float sa = 0.5f;
    if ((fa | fb) & kWall) {
      sa = share_a(fa, fb);
      // Against a wall particle liquid stands off by at least one radius, as against a body.
      push = std::max(push, fp.radius - (1.f - w) * fp.h);
    }
    const float sb = 1.f - sa;
    const float nx = pnx[k], ny = pny[k];
    dx_of[a] -= push * nx * sa;
    dy_of[a] -= push * ny * sa;
    dx_of[b] += push * nx * sb;
    dy_of[b] += push * ny * sb;
  }
  float* __restrict x = s.x.data();
  float* __restrict y = s.y.data();
  for (int i = 0; i < n; ++i) {
    x[i] += dx_of[i];
    y[i] += dy_of[i];
  }
}

void mix_colours(ParticleStore& s, const PairList& pairs) {
  // Each touching pair closes a quarter of its colour difference per step; integer steps
  // keep the result exact from run to run.
  auto mix = [](uint8_t& ca, uint8_t& cb) {
    const int d = (static_cast<int>(cb) - static_cast<int>(ca)) / 4;
    ca = static_cast<uint8_t>(ca + d);
    cb = static_cast<uint8_t>(cb - d);
  };
  const int m = pairs.size();
  for (int k = 0; k < m; ++k) {
    if (!(pairs.kind[k] & kPairMixColour)) continue;
    const int a = pairs.a[k], b = pairs.b[k];
    mix(s.r[a], s.r[b]);
    mix(s.g[a], s.g[b]);
    mix(s.b[a], s.b[b]);
  }
}

}  // namespace dp::particles
