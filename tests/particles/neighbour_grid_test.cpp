// The neighbour search: every pair closer than the radius once, each neighbour in the list of
// its kind (water, or wall samples from `second` on), the samples' squared distances as the
// weights need them, and the same runs from the wide and the portable search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/particles/neighbour_grid.h"
#include "platform/particles/pair_kernels.h"

namespace dp::particles::test {
namespace {

constexpr float kRadius = 16;

struct Layout {
  const char* name;
  int water, samples;
  bool far_drop;  // one drop far away: the grid goes hashed
};

struct Points {
  std::vector<float> x, y;
  int second = 0;
};

Points make(const Layout& l, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> pool(100.f, 260.f), wall(0.f, 1.f);
  Points p;
  for (int i = 0; i < l.water; ++i) {
    p.x.push_back(pool(rng));
    p.y.push_back(pool(rng));
  }
  // A few points exactly on cell edges and on one another, where rounding decides.
  p.x.push_back(128.f);
  p.y.push_back(128.f);
  p.x.push_back(128.f);
  p.y.push_back(128.f);
  p.x.push_back(144.f);
  p.y.push_back(128.f);
  if (l.far_drop) {
    p.x.push_back(90000.f);
    p.y.push_back(-70000.f);
  }
  p.second = static_cast<int>(p.x.size());
  // Samples along the pool's floor and one wall, 4 px apart, as a level's walls are.
  for (int i = 0; i < l.samples; ++i) {
    const float t = static_cast<float>(i) * 4.f;
    if (i % 2 == 0) {
      p.x.push_back(96.f + t * 0.5f);
      p.y.push_back(262.f + wall(rng));
    } else {
      p.x.push_back(97.f + wall(rng));
      p.y.push_back(96.f + t * 0.5f);
    }
  }
  return p;
}

float d2_of(const Points& p, int a, int b) {
  const float dx = p.x[static_cast<size_t>(b)] - p.x[static_cast<size_t>(a)];
  const float dy = p.y[static_cast<size_t>(b)] - p.y[static_cast<size_t>(a)];
  return dx * dx + dy * dy;
}

// What one search gave, in its order: per run, the point, its first-kind and second-kind lists.
struct Found {
  std::vector<int32_t> seq;
  std::vector<float> d2;
};

Found search(const Points& p, const Layout& l) {
  NeighbourGrid grid;
  const int n = static_cast<int>(p.x.size());
  grid.build(p.x.data(), p.y.data(), n, kRadius);
  grid.search(kRadius, p.second);
  Found f;
  std::set<std::pair<int, int>> seen, runs_of;
  int among_second = 0;
  for (int k = 0; k < grid.runs(); ++k) {
    const int a = grid.run_point(k);
    EXPECT_TRUE(runs_of.insert({a, 0}).second) << l.name << ": two runs of point " << a;
    f.seq.push_back(-1 - a);
    auto take = [&](int b) {
      const int lo = std::min(a, b), hi = std::max(a, b);
      EXPECT_TRUE(seen.insert({lo, hi}).second) << l.name << ": pair " << lo << "," << hi << " twice";
      EXPECT_LT(d2_of(p, a, b), kRadius * kRadius) << l.name;
      f.seq.push_back(b);
    };
    for (int c = grid.run_begin(k); c < grid.run_end(k); ++c) {
      EXPECT_LT(grid.neighbours()[c], p.second) << l.name << ": a sample among the water";
      take(grid.neighbours()[c]);
    }
    const bool of_second = a >= p.second;
    if (of_second && grid.others_end(k) > grid.others_begin(k)) {
      // The samples' lists follow one another: the weights read them as runs.
      EXPECT_EQ(grid.others_begin(k), among_second) << l.name;
      among_second = grid.others_end(k);
    }
    for (int c = grid.others_begin(k); c < grid.others_end(k); ++c) {
      const int b = of_second ? grid.others_among_second()[c] : grid.others_of_first()[c];
      EXPECT_GE(b, p.second) << l.name << ": water among the samples";
      take(b);
      if (of_second) {
        const float d2 = grid.d2_among_second()[c];
        const float want = d2_of(p, a, b);
        EXPECT_EQ(std::memcmp(&d2, &want, sizeof d2), 0) << l.name << ": squared distance " << a << "," << b;
        f.d2.push_back(d2);
      }
    }
  }
  EXPECT_EQ(grid.count_among_second(), among_second) << l.name;
  // Every close pair was found.
  size_t close = 0;
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b) close += d2_of(p, a, b) < kRadius * kRadius;
  EXPECT_EQ(seen.size(), close) << l.name;
  return f;
}

TEST(NeighbourGrid, FindsEveryClosePairOnceInTheListOfItsKind) {
  const Layout layouts[] = {
      {"water and walls", 300, 160, false},
      {"water and walls, one drop far away", 300, 160, true},
      {"walls only", 0, 200, false},
      {"water only", 400, 0, false},
  };
  for (const Layout& l : layouts) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      const Points p = make(l, seed);
      const Found wide = search(p, l);
      if (!wide_pair_kernels()) continue;
      set_wide_pair_kernels(false);
      const Found portable = search(p, l);
      set_wide_pair_kernels(true);
      EXPECT_EQ(wide.seq, portable.seq) << l.name << ": the wide search met other pairs or order";
      ASSERT_EQ(wide.d2.size(), portable.d2.size()) << l.name;
      EXPECT_EQ(std::memcmp(wide.d2.data(), portable.d2.data(), wide.d2.size() * sizeof(float)), 0)
          << l.name;
    }
  }
}

}  // namespace
}  // namespace dp::particles::test
