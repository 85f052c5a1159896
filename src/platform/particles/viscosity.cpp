#include "platform/particles/viscosity.h"

#include <algorithm>

namespace dp::particles {

void apply_viscosity(ParticleStore& s, const FluidPairs& fluid, const WallPairs& walls,
                     BoundarySamples& bs, const FluidParams& fp, float dt,
                     ViscosityScratch& sc) {
  const int n = s.size();
  sc.dvx.assign(static_cast<size_t>(n), 0.f);
  sc.dvy.assign(static_cast<size_t>(n), 0.f);
  float* __restrict dvx = sc.dvx.data();
  float* __restrict dvy = sc.dvy.data();
  const float* __restrict vx = s.vx.data();
  const float* __restrict vy = s.vy.data();
  const float A = fp.area;
  {
    const int m = fluid.count;
    const int32_t* __restrict pa = fluid.a.data();
    const int32_t* __restrict pb = fluid.b.data();
    const uint8_t* __restrict kind = fluid.kind.data();
    const float* __restrict pw = fluid.w.data();
    const float* __restrict pgxy = fluid.gxy.data();
    for (int p = 0; p < m; ++p) {
      const float w = pw[p];
      if (w <= 0.f) continue;
      const int a = pa[p], b = pb[p];
      float rvx = vx[b] - vx[a], rvy = vy[b] - vy[a];
      float c = (kind[p] & kPairViscous) ? fp.viscous : fp.xsph;
      float ex = c * A * w * rvx, ey = c * A * w * rvy;
      if (kind[p] & kPairGranular) {
        // Only the sliding part, across the pair's axis (the gradient's direction).
        const float gx = pgxy[2 * p], gy = pgxy[2 * p + 1];
        const float g2 = gx * gx + gy * gy;
        if (g2 > 0.f) {
          const float un = (rvx * gx + rvy * gy) / g2;
          rvx -= un * gx;
          rvy -= un * gy;
        }
        ex += fp.granular * rvx * 0.5f;
        ey += fp.granular * rvy * 0.5f;
      }
      dvx[a] += ex;
      dvy[a] += ey;
      dvx[b] -= ex;
      dvy[b] -= ey;
    }
  }
  {
    const int m = walls.count;
    const float c = fp.wall_drag * A;
    for (int p = 0; p < m; ++p) {
      const float w = walls.w[static_cast<size_t>(p)];
      if (w <= 0.f) continue;
      const int a = walls.a[static_cast<size_t>(p)], b = walls.s[static_cast<size_t>(p)];
      const float ex = c * w * (bs.vx[static_cast<size_t>(b)] - vx[a]);
      const float ey = c * w * (bs.vy[static_cast<size_t>(b)] - vy[a]);
      dvx[a] += ex;
      dvy[a] += ey;
      // As a push of the same momentum: a change of velocity dv is dv dt of motion.
      bs.push_x[static_cast<size_t>(b)] += ex * dt;
      bs.push_y[static_cast<size_t>(b)] += ey * dt;
    }
  }
  const uint32_t* __restrict flags = s.flags.data();
  float* __restrict ovx = s.vx.data();
  float* __restrict ovy = s.vy.data();
  for (int i = 0; i < n; ++i) {
    if (flags[i] & kWall) continue;
    ovx[i] += dvx[i];
    ovy[i] += dvy[i];
  }
}

void mix_colours(ParticleStore& s, const FluidPairs& fluid) {
  // Integer steps keep the result exact from run to run.
  auto mix = [](uint8_t& ca, uint8_t& cb) {
    const int d = (static_cast<int>(cb) - static_cast<int>(ca)) / 4;
    ca = static_cast<uint8_t>(ca + d);
    cb = static_cast<uint8_t>(cb - d);
  };
  for (int p = 0; p < fluid.count; ++p) {
    if (!(fluid.kind[static_cast<size_t>(p)] & kPairMixColour) || fluid.w[static_cast<size_t>(p)] <= 0.f) continue;
    const int a = fluid.a[static_cast<size_t>(p)], b = fluid.b[static_cast<size_t>(p)];
    mix(s.r[a], s.r[b]);
    mix(s.g[a], s.g[b]);
    mix(s.b[a], s.b[b]);
  }
}

}  // namespace dp::particles
