#include "platform/particles/viscosity.h"

#include <algorithm>

#include "platform/particles/xy_lanes.h"

namespace dp::particles {

void apply_viscosity(ParticleStore& s, const FluidPairs& fluid, const WallPairs& walls,
                     BoundarySamples& bs, const FluidParams& fp, float dt,
                     ViscosityScratch& sc) {
  const int n = s.size();
  sc.vxy.resize(2 * static_cast<size_t>(n));
  sc.dv.assign(2 * static_cast<size_t>(n), 0.f);
  float* __restrict vxy = sc.vxy.data();
  float* __restrict dv = sc.dv.data();
  const float* __restrict vx = s.vx.data();
  const float* __restrict vy = s.vy.data();
  for (int i = 0; i < n; ++i) {
    vxy[2 * i] = vx[i];
    vxy[2 * i + 1] = vy[i];
  }
  const float A = fp.area;
  {
    const int32_t* __restrict pb = fluid.b.data();
    const uint8_t* __restrict kind = fluid.kind.data();
    const float* __restrict pw = fluid.w.data();
    const float* __restrict pgxy = fluid.gxy.data();
    const float xsph_area = fp.xsph * A;
    for (int run = 0; run < fluid.runs; ++run) {
      const int a = fluid.run_a[static_cast<size_t>(run)];
      const int end = fluid.run_end[static_cast<size_t>(run)];
      const Two va = load2(vxy + 2 * a);
      // a is none of its run's b: its sums stay in a register over the run, added to in the
      // pairs' order as they would be in memory.
      Two da = load2(dv + 2 * a);
      if (!(fluid.run_kinds[static_cast<size_t>(run)] & (kPairViscous | kPairGranular))) {
        for (int p = fluid.run_begin(run); p < end; ++p) {
          const float w = pw[p];
          if (w <= 0.f) continue;
          const int b = pb[p];
          const Two e = scale2(xsph_area * w, sub2(load2(vxy + 2 * b), va));
          da = add2(da, e);
          store2(dv + 2 * b, sub2(load2(dv + 2 * b), e));
        }
        store2(dv + 2 * a, da);
        continue;
      }
      store2(dv + 2 * a, da);
      for (int p = fluid.run_begin(run); p < end; ++p) {
        const float w = pw[p];
        if (w <= 0.f) continue;
        const int b = pb[p];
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
        dv[2 * a] += ex;
        dv[2 * a + 1] += ey;
        dv[2 * b] -= ex;
        dv[2 * b + 1] -= ey;
      }
    }
  }
  {
    const int m = walls.count;
    const float c = fp.wall_drag * A;
    // A particle's wall pairs mostly follow one another: its dv stays in a register while they
    // do, taking the same additions in the same order as in memory.
    int a = -1;
    float sx = 0, sy = 0;
    for (int p = 0; p < m; ++p) {
      const float w = walls.w[static_cast<size_t>(p)];
      if (w <= 0.f) continue;
      const int b = walls.s[static_cast<size_t>(p)];
      if (walls.a[static_cast<size_t>(p)] != a) {
        if (a >= 0) {
          dv[2 * a] = sx;
          dv[2 * a + 1] = sy;
        }
        a = walls.a[static_cast<size_t>(p)];
        sx = dv[2 * a];
        sy = dv[2 * a + 1];
      }
      const float ex = c * w * (bs.vx[static_cast<size_t>(b)] - vx[a]);
      const float ey = c * w * (bs.vy[static_cast<size_t>(b)] - vy[a]);
      sx += ex;
      sy += ey;
      // As a push of the same momentum: a change of velocity dv is dv dt of motion.
      bs.push_x[static_cast<size_t>(b)] += ex * dt;
      bs.push_y[static_cast<size_t>(b)] += ey * dt;
    }
    if (a >= 0) {
      dv[2 * a] = sx;
      dv[2 * a + 1] = sy;
    }
  }
  const uint32_t* __restrict flags = s.flags.data();
  float* __restrict ovx = s.vx.data();
  float* __restrict ovy = s.vy.data();
  for (int i = 0; i < n; ++i) {
    if (flags[i] & kWall) continue;
    ovx[i] += dv[2 * i];
    ovy[i] += dv[2 * i + 1];
  }
}

void mix_colours(ParticleStore& s, const FluidPairs& fluid) {
  // Integer steps keep the result exact from run to run.
  auto mix = [](uint8_t& ca, uint8_t& cb) {
    const int d = (static_cast<int>(cb) - static_cast<int>(ca)) / 4;
    ca = static_cast<uint8_t>(ca + d);
    cb = static_cast<uint8_t>(cb - d);
  };
  // Water of one colour mixes to the same colour: when every colour-mixing particle has the
  // colour of the first, the pass would change nothing.
  {
    const int n = s.size();
    int first = 0;
    while (first < n && !(s.flags[first] & kColorMixing)) ++first;
    int i = first;
    if (first < n) {
      const uint8_t r = s.r[first], g = s.g[first], b = s.b[first];
      for (; i < n; ++i) {
        if ((s.flags[i] & kColorMixing) && (s.r[i] != r || s.g[i] != g || s.b[i] != b)) break;
      }
    }
    if (i == n) return;
  }
  for (int run = 0; run < fluid.runs; ++run) {
    if (!(fluid.run_kinds[static_cast<size_t>(run)] & kPairMixColour)) continue;
    const int a = fluid.run_a[static_cast<size_t>(run)];
    for (int p = fluid.run_begin(run); p < fluid.run_end[static_cast<size_t>(run)]; ++p) {
      if (!(fluid.kind[static_cast<size_t>(p)] & kPairMixColour) || fluid.w[static_cast<size_t>(p)] <= 0.f) continue;
      const int b = fluid.b[static_cast<size_t>(p)];
      mix(s.r[a], s.r[b]);
      mix(s.g[a], s.g[b]);
      mix(s.b[a], s.b[b]);
    }
  }
}

}  // namespace dp::particles
