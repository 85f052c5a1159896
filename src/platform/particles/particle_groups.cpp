/*
 * Lays out a box of particles, relaxes springs between pairs, and fits groups back to their shape.
 * The solver changes positions in the store directly and leaves velocities alone; the particle
 * system derives those afterwards from the displacement. Both shape matchers share one pose fit,
 * which reads particles through their handles, so each handle must still map to a live index. The
 * pose they write back to the group is the reference for the next fit's angle.
 */
#include "platform/particles/particle_groups.h"

#include <cmath>

#include "platform/particles/particle_types.h"

namespace dp::particles {

Lattice box_lattice(float half_w, float half_h, float radius) {
  Lattice l;
  l.spacing = 1.5f * radius;
  // Bad sizes leave a 0 x 0 lattice, which create_group refuses; a half extent of exactly 0 still
  // gives one row or column.
  if (half_w < 0 || half_h < 0 || l.spacing <= 0) return l;
  // A small tolerance so that a side of exactly k spacings keeps its last particle.
  l.cols = static_cast<int>(std::floor(2.f * half_w / l.spacing + 1e-4f)) + 1;
  l.rows = static_cast<int>(std::floor(2.f * half_h / l.spacing + 1e-4f)) + 1;
  return l;
}

void SpringSet::remap(const std::vector<int32_t>& old_to_new) {
  int w = 0;
  for (int k = 0; k < size(); ++k) {
    const int32_t na = old_to_new[static_cast<size_t>(a[k])];
    const int32_t nb = old_to_new[static_cast<size_t>(b[k])];
    // Since w never passes k, compacting in place overwrites only entries already read, and the
    // surviving springs keep their order.
    if (na < 0 || nb < 0) continue;
    a[w] = na; b[w] = nb; rest[w] = rest[k]; stiffness[w] = stiffness[k];
    ++w;
  }
  a.resize(w); b.resize(w); rest.resize(w); stiffness.resize(w);
}

void solve_springs(ParticleStore& s, const SpringSet& springs) {
  for (int k = 0; k < springs.size(); ++k) {
    const int a = springs.a[k], b = springs.b[k];
    const float dx = s.x[b] - s.x[a], dy = s.y[b] - s.y[a];
    const float d = std::sqrt(dx * dx + dy * dy);
    // Coincident ends give no direction to push along, and d is a divisor below.
    if (d < 1e-6f) continue;
    // With stiffness 0.5, rest 24 and d 30, c is 0.1: two free ends move 3 px in all, halving the
    // stretch of 6. Later springs see these moves, so the order of the springs affects the result.
    const float c = springs.stiffness[k] * (d - springs.rest[k]) / d;
    float sa = 0.5f;
    if (s.flags[a] & kWall) sa = 0.f;
    else if (s.flags[b] & kWall) sa = 1.f;
    const float sb = 1.f - sa;
    s.x[a] += c * dx * sa;
    s.y[a] += c * dy * sa;
    s.x[b] -= c * dx * sb;
    s.y[b] -= c * dy * sb;
  }
}

namespace {
// The best rigid pose of the group's particles: centre and angle.
void best_pose(const ParticleStore& s, const GroupRecord& g, const std::vector<int32_t>& index_of_handle,
               float& cx, float& cy, float& theta) {
  const size_t n = g.handles.size();
  double sx = 0, sy = 0;
  for (size_t k = 0; k < n; ++k) {
    const int i = index_of_handle[static_cast<size_t>(g.handles[k])];
    sx += s.x[i];
    sy += s.y[i];
  }
  cx = static_cast<float>(sx / static_cast<double>(n));
  cy = static_cast<float>(sy / static_cast<double>(n));
  double dot = 0, cross = 0;
  for (size_t k = 0; k < n; ++k) {
    const int i = index_of_handle[static_cast<size_t>(g.handles[k])];
    const float dx = s.x[i] - cx, dy = s.y[i] - cy;
    dot += g.local_x[k] * dx + g.local_y[k] * dy;
    cross += g.local_x[k] * dy - g.local_y[k] * dx;
  }
  // With both sums zero, as for a lone particle at its centre, no angle can be fitted and the last
  // one stands.
  theta = g.angle;
  if (dot != 0 || cross != 0) {
    // Unwrapped against the last angle, so a spinning group counts its turns.
    const double turn = std::remainder(std::atan2(cross, dot) - g.angle, 2.0 * M_PI);
    // From a last angle of 6.2 and a fitted 0.1, turn is about 0.18 and theta 6.38. More than half
    // a turn between fits would be counted the other way round.
    theta = static_cast<float>(g.angle + turn);
  }
}
}  // namespace

void match_rigid(ParticleStore& s, GroupRecord& g, const std::vector<int32_t>& index_of_handle) {
  if (g.handles.empty()) return;
  float cx, cy, theta;
  best_pose(s, g, index_of_handle, cx, cy, theta);
  const float c = std::cos(theta), sn = std::sin(theta);
  for (size_t k = 0; k < g.handles.size(); ++k) {
    const int i = index_of_handle[static_cast<size_t>(g.handles[k])];
    s.x[i] = cx + c * g.local_x[k] - sn * g.local_y[k];
    s.y[i] = cy + sn * g.local_x[k] + c * g.local_y[k];
  }
  g.cx = cx;
  g.cy = cy;
  g.angle = theta;
}

void match_soft(ParticleStore& s, GroupRecord& g, const std::vector<int32_t>& index_of_handle,
                float alpha) {
  if (g.handles.empty()) return;
  float cx, cy, theta;
  best_pose(s, g, index_of_handle, cx, cy, theta);
  const float c = std::cos(theta), sn = std::sin(theta);
  for (size_t k = 0; k < g.handles.size(); ++k) {
    const int i = index_of_handle[static_cast<size_t>(g.handles[k])];
    // Wall particles still count in the fitted pose but are not moved by it.
    if (s.flags[i] & kWall) continue;
    s.x[i] += alpha * (cx + c * g.local_x[k] - sn * g.local_y[k] - s.x[i]);
    s.y[i] += alpha * (cy + sn * g.local_x[k] + c * g.local_y[k] - s.y[i]);
  }
  g.cx = cx;
  g.cy = cy;
  g.angle = theta;
}

}  // namespace dp::particles
