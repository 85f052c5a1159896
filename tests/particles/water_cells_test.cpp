// The cells near the water, which decide the wall samples a step takes part with: every cell
// within the grown reach of a cell holding water, and no other, however wide the water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/particles/particle_types.h"
#include "platform/particles/water_cells.h"

namespace dp::particles::test {
namespace {

constexpr float kCell = 32;

struct Drop {
  int cx, cy;
  uint32_t flags;
};

// Each cell of a wide margin around the drops against the plain rule: near when some drop
// without kWall lies within `grow` cells of it along both axes.
void expect_exact(const std::vector<Drop>& drops, int grow) {
  std::vector<float> x, y;
  std::vector<uint32_t> flags;
  for (const Drop& d : drops) {
    // Anywhere inside its cell, not on the cell's edge.
    x.push_back((static_cast<float>(d.cx) + 0.3f) * kCell);
    y.push_back((static_cast<float>(d.cy) + 0.7f) * kCell);
    flags.push_back(d.flags);
  }
  WaterCells wc;
  wc.build(x.data(), y.data(), flags.data(), static_cast<int>(drops.size()), kCell, grow);
  ASSERT_FALSE(wc.everywhere());
  int lo_x = 0, hi_x = 0, lo_y = 0, hi_y = 0;
  for (const Drop& d : drops) {
    lo_x = std::min(lo_x, d.cx);
    hi_x = std::max(hi_x, d.cx);
    lo_y = std::min(lo_y, d.cy);
    hi_y = std::max(hi_y, d.cy);
  }
  for (int cy = lo_y - grow - 3; cy <= hi_y + grow + 3; ++cy) {
    for (int cx = lo_x - grow - 3; cx <= hi_x + grow + 3; ++cx) {
      bool want = false;
      for (const Drop& d : drops)
        want |= !(d.flags & kWall) && std::abs(d.cx - cx) <= grow && std::abs(d.cy - cy) <= grow;
      // Both corners of the cell, so a cell is asked about as a whole.
      for (const float fx : {0.01f, 0.99f}) {
        EXPECT_EQ(wc.near((static_cast<float>(cx) + fx) * kCell, (static_cast<float>(cy) + fx) * kCell), want)
            << "cell " << cx << ", " << cy;
      }
    }
  }
}

TEST(WaterCells, NearIsExactlyTheCellsWithinReachOfWater) {
  // One drop; drops in a row wider than a word of the map, with some across the word's edge
  // (the map starts `grow` cells before the first drop); a wall particle, which walls do not
  // push, marks nothing; negative cells.
  expect_exact({{5, 5, 0}}, 2);
  expect_exact({{0, 0, 0}, {61, 0, 0}, {62, 1, 0}, {63, 2, 0}, {64, 3, 0}, {130, 0, 0}}, 2);
  expect_exact({{0, 0, 0}, {65, 9, 0}, {66, 9, 0}, {127, 4, 0}, {128, 4, 0}, {200, 2, 0}}, 3);
  expect_exact({{0, 0, 0}, {10, 10, kWall}, {20, 0, 0}}, 2);
  expect_exact({{-40, -7, 0}, {-3, -1, 0}, {4, 12, kColorMixing}}, 1);
  expect_exact({{-40, -7, 0}, {-3, -1, 0}, {4, 12, 0}}, 0);
}

TEST(WaterCells, NoWaterIsNearNothingAndScatteredWaterIsNearEverything) {
  const float wx[] = {100, 200}, wy[] = {100, 100};
  const uint32_t walls[] = {kWall, kWall};
  WaterCells wc;
  wc.build(wx, wy, walls, 2, kCell, 2);
  EXPECT_FALSE(wc.everywhere());
  EXPECT_FALSE(wc.near(100, 100));
  // Two drops a million pixels apart: no map that large; every sample counts.
  const float fx[] = {0, 1e6f}, fy[] = {0, 1e6f};
  const uint32_t water[] = {0, 0};
  wc.build(fx, fy, water, 2, kCell, 2);
  EXPECT_TRUE(wc.everywhere());
  EXPECT_TRUE(wc.near(5e5f, 5e5f));
}

}  // namespace
}  // namespace dp::particles::test
