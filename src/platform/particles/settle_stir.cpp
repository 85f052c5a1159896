/*
 * Joins touching particles into bodies with a union-find over the neighbour pairs, judges how
 * level each body's open surface is, and then corrects velocities in the marked bodies; positions
 * are only read. find_uneven_bodies has to run first, because it fills the body, lid and uneven
 * arrays that shake and hold_under_lids consult through stirs. Those arrays go by particle index,
 * so they hold only while the particles keep their order. Heights are projections on the up
 * vector, which must have unit length.
 */
#include "platform/particles/settle_stir.h"

#include <algorithm>
#include <cmath>

#include "platform/particles/particle_types.h"

namespace dp::particles {

namespace {
// A number in [-1, 1) from a 64-bit key (splitmix64's finaliser).
float hashed_unit(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly: 0 gives -1, and the largest, 16777215, gives just under
  // 1.
  return static_cast<float>(z >> 40) / 8388608.f - 1.f;
}

// Halves the path while climbing, so later lookups in the same body are shorter.
int root_of(std::vector<int32_t>& body, int i) {
  while (body[static_cast<size_t>(i)] != i) {
    body[static_cast<size_t>(i)] = body[static_cast<size_t>(body[static_cast<size_t>(i)])];
    i = body[static_cast<size_t>(i)];
  }
  return i;
}

}  // namespace

int SettleStir::find_uneven_bodies(const ParticleStore& s, const FluidPairs& pairs,
                                   const BoundarySamples& walls, float link, float column,
                                   float tolerance, float up_x, float up_y) {
  const int n = s.size();
  body.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) body[static_cast<size_t>(i)] = i;
  const float link2 = link * link;
  for (int run = 0; run < pairs.runs; ++run) {
    const int a = pairs.run_a[static_cast<size_t>(run)];
    for (int p = pairs.run_begin(run); p < pairs.run_end[static_cast<size_t>(run)]; ++p) {
      const int b = pairs.b[static_cast<size_t>(p)];
      // Wall particles join nothing, otherwise two separate pools touching one wall would count as
      // a single body.
      if (a >= n || b >= n || ((s.flags[a] | s.flags[b]) & kWall)) continue;
      const float dx = s.x[a] - s.x[b], dy = s.y[a] - s.y[b];
      if (dx * dx + dy * dy > link2) continue;
      const int ra = root_of(body, a), rb = root_of(body, b);
      // The lower root wins, which makes the final root the lowest index of the body.
      if (ra != rb) body[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
    }
  }
  lid.assign(static_cast<size_t>(n), -1e30f);
  uneven.assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    const int r = root_of(body, i);
    body[static_cast<size_t>(i)] = r;
    lid[static_cast<size_t>(r)] = std::max(lid[static_cast<size_t>(r)], s.x[i] * up_x + s.y[i] * up_y);
  }

  // The top of each body in each column, and where the walls are.
  auto column_of = [&](float x, float y) {
    // Position across up, in column widths: with up (0, -1), x = 20 and columns of 8 px this is
    // floor(-2.5) = -3.
    return static_cast<int32_t>(std::floor((x * up_y - y * up_x) / column));
  };
  tops_.clear();
  for (int i = 0; i < n; ++i) {
    if (!s.plain(i)) continue;
    tops_.push_back({body[static_cast<size_t>(i)], column_of(s.x[i], s.y[i]), s.x[i] * up_x + s.y[i] * up_y});
  }
  std::sort(tops_.begin(), tops_.end(), [](const Top& l, const Top& r) {
    return l.body != r.body ? l.body < r.body : l.column != r.column ? l.column < r.column : l.height > r.height;
  });
  wall_at_.clear();
  for (int k = 0; k < walls.size(); ++k) {
    const float x = walls.x[static_cast<size_t>(k)], y = walls.y[static_cast<size_t>(k)];
    wall_at_.push_back({column_of(x, y), x * up_x + y * up_y});
  }
  std::sort(wall_at_.begin(), wall_at_.end());

  int marked = 0;
  size_t t = 0;
  while (t < tops_.size()) {
    const int32_t b = tops_[t].body;
    open_tops_.clear();
    for (; t < tops_.size() && tops_[t].body == b;) {
      const Top top = tops_[t];  // the highest of its column (sorted so)
      // Finds the nearest wall sample above the top in this column, so testing that one is enough.
      // With 8 px columns and a top at 100, a sample at 110 covers it and one at 120 does not.
      const auto w = std::upper_bound(wall_at_.begin(), wall_at_.end(), std::make_pair(top.column, top.height));
      const bool covered = w != wall_at_.end() && w->first == top.column && w->second <= top.height + 2.f * column;
      if (!covered) open_tops_.push_back(top.height);
      while (t < tops_.size() && tops_[t].body == b && tops_[t].column == top.column) ++t;
    }
    if (open_tops_.size() < 2) continue;
    std::sort(open_tops_.begin(), open_tops_.end());
    const size_t last = open_tops_.size() - 1;
    // Up to 10 open columns last / 10 is 0 and the full range counts; with 21, two are dropped at
    // each end.
    const float low = open_tops_[last / 10], high = open_tops_[last - last / 10];
    if (high - low > tolerance) {
      uneven[static_cast<size_t>(b)] = 1;
      ++marked;
    }
  }
  return marked;
}

bool SettleStir::stirs(const ParticleStore& s, int i) const {
  // Particles added since the bodies were found have no entry and are left alone.
  return i < static_cast<int>(body.size()) && uneven[static_cast<size_t>(body[static_cast<size_t>(i)])] &&
         s.plain(i);
}

void SettleStir::shake(ParticleStore& s, const FluidPairs& pairs, int step, float heat,
                       float friction, float support) const {
  // A uniform number in [-1, 1) has variance 1/3: scaled to variance 1.
  const float spread = heat * std::sqrt(3.f);
  const int n = s.size();
  for (int run = 0; run < pairs.runs; ++run) {
    const int a = pairs.run_a[static_cast<size_t>(run)];
    for (int p = pairs.run_begin(run); p < pairs.run_end[static_cast<size_t>(run)]; ++p) {
      const int b = pairs.b[static_cast<size_t>(p)];
      if (a >= n || b >= n || !stirs(s, a) || !stirs(s, b)) continue;
      const float dx = s.x[a] - s.x[b], dy = s.y[a] - s.y[b];
      const float r = std::sqrt(dx * dx + dy * dy);
      // Coinciding particles have no axis to push along.
      if (!(r > 1e-4f) || r >= support) continue;
      const float ex = dx / r, ey = dy / r, w = 1.f - r / support;
      // Negative while the two close in. At -10 with w 0.8, friction 0.5 and no kick, dv is 2 and
      // the pair is left closing at 6.
      const float approach = (s.vx[a] - s.vx[b]) * ex + (s.vy[a] - s.vy[b]) * ey;
      const float kick = spread * hashed_unit((static_cast<uint64_t>(step) << 32) ^ static_cast<uint64_t>(p));
      // Each of the two takes half, in opposite directions.
      const float dv = 0.5f * w * (kick - friction * approach);
      s.vx[a] += dv * ex;
      s.vy[a] += dv * ey;
      s.vx[b] -= dv * ex;
      s.vy[b] -= dv * ey;
    }
  }
}

void SettleStir::hold_under_lids(ParticleStore& s, float up_x, float up_y, float dt) const {
  for (int i = 0; i < s.size(); ++i) {
    if (!stirs(s, i)) continue;
    const float over = s.x[i] * up_x + s.y[i] * up_y - lid[static_cast<size_t>(body[static_cast<size_t>(i)])];
    if (over <= 0.f) continue;
    const float rise = s.vx[i] * up_x + s.vy[i] * up_y;
    // At 4 px over the lid and dt 0.02 this is -100 px/s, which covers 2 px in the step.
    const float back = -0.5f * over / dt;
    // A particle already falling at least that fast keeps its speed.
    if (rise <= back) continue;
    // Only the part along up changes; sideways flow is kept.
    s.vx[i] += (back - rise) * up_x;
    s.vy[i] += (back - rise) * up_y;
  }
}

}  // namespace dp::particles
