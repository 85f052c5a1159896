/*
 * Turns the outlines of the shapes that reach a given box into point samples held in parallel
 * arrays. build() empties the arrays, walks each outline, filters every point through keep, then
 * sizes the remaining arrays to match, so indices agree only once it has returned. Weights and
 * pushes start at zero and are filled in later, and a rebuild discards them.
 */
#include "platform/particles/boundary_samples.h"

#include <algorithm>
#include <cmath>

namespace dp::particles {

void BoundarySamples::clear() {
  x.clear();
  y.clear();
  vx.clear();
  vy.clear();
  body.clear();
  psi.clear();
  push_x.clear();
  push_y.clear();
}

// Grows three of the arrays only; build() brings the others to the same length afterwards.
void BoundarySamples::add(int b, float px, float py) {
  x.push_back(px);
  y.push_back(py);
  body.push_back(b);
}

void BoundarySamples::build(const ShapeSet& set, float spacing, float lo_x, float lo_y,
                            float hi_x, float hi_y, const WaterCells* near) {
  clear();
  in_box = 0;
  box_lo_x = box_lo_y = 1e30f;
  box_hi_x = box_hi_y = -1e30f;
  const bool all = near == nullptr || near->everywhere();
  auto keep = [&](float px, float py) {
    if (!(px >= lo_x && px <= hi_x && py >= lo_y && py <= hi_y)) return false;
    // Counted before the water test, so left_out() can tell how many points that test dropped.
    ++in_box;
    box_lo_x = std::min(box_lo_x, px);
    box_lo_y = std::min(box_lo_y, py);
    box_hi_x = std::max(box_hi_x, px);
    box_hi_y = std::max(box_hi_y, py);
    return all || near->near(px, py);
  };
  auto along = [&](int b, float ax, float ay, float bx, float by, bool last) {
    const float len = std::hypot(bx - ax, by - ay);
    // Rounding up keeps gaps at or below spacing: length 25 at spacing 10 gives k = 3, gaps of
    // 8.33. The minimum of 1 avoids dividing by zero on a zero-length edge.
    const int k = std::max(1, static_cast<int>(std::ceil(len / spacing)));
    for (int i = 0; i < k + (last ? 1 : 0); ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(k);
      const float px = ax + t * (bx - ax), py = ay + t * (by - ay);
      if (keep(px, py)) add(b, px, py);
    }
  };
  for (const Shape& s : set.shapes) {
    if (s.hi_x < lo_x || s.lo_x > hi_x || s.hi_y < lo_y || s.lo_y > hi_y) continue;
    if (s.type == Shape::kCircle) {
      const int k = std::max(6, static_cast<int>(std::ceil(2.f * static_cast<float>(M_PI) * s.radius / spacing)));
      for (int i = 0; i < k; ++i) {
        const float a = 2.f * static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(k);
        const float px = s.cx + s.radius * std::cos(a), py = s.cy + s.radius * std::sin(a);
        if (keep(px, py)) add(s.body, px, py);
      }
    } else if (s.segment) {
      along(s.body, s.vx[0], s.vy[0], s.vx[1], s.vy[1], true);
    } else {
      for (int i = 0; i < s.vertex_count; ++i) {
        const int j = i + 1 < s.vertex_count ? i + 1 : 0;
        // Each edge omits its end point, which the next edge adds as its start, so no corner is
        // sampled twice.
        along(s.body, s.vx[i], s.vy[i], s.vx[j], s.vy[j], false);
      }
    }
  }
  // The rest of each sample's state at once: its body's velocity there, and nothing yet of
  // weight or push.
  const size_t count = x.size();
  vx.resize(count);
  vy.resize(count);
  for (size_t i = 0; i < count; ++i)
    set.bodies[static_cast<size_t>(body[i])].velocity_at(x[i], y[i], vx[i], vy[i]);
  psi.assign(count, 0.f);
  // hand_pushes_to_samples() adds to these, so they must start from zero.
  push_x.assign(count, 0.f);
  push_y.assign(count, 0.f);
  if (in_box == 0) {
    box_lo_x = box_lo_y = 0;
    box_hi_x = box_hi_y = -1;
  }
}

}  // namespace dp::particles
