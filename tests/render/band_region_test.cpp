// The band region covers whatever was added to it, within the surface, with rectangles that
// share no row (merging neighbouring bands trades area for fewer rectangles) or with
// rectangles of whole blocks of columns.
#include "platform/render/band_region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace dp {
namespace {

bool covered(const std::vector<ClipRect>& rects, int x, int y) {
  for (const ClipRect& r : rects)
    if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
  return false;
}

TEST(BandRegion, RectanglesCoverEveryAddedPixelAndShareNoRow) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> x(-50, 700), y(-50, 500), size(1, 60);
  for (int round = 0; round < 20; ++round) {
    BandRegion a(640, 480), b(640, 480);
    std::vector<ClipRect> added;
    for (int i = 0; i < 30; ++i) {
      const float x0 = x(rng), y0 = y(rng), x1 = x0 + size(rng), y1 = y0 + size(rng);
      (i % 2 ? a : b).add(x0, y0, x1, y1);
      added.push_back({static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                       static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))});
    }
    a.unite(b);
    for (const long waste : {0L, 4096L, 1L << 30}) {
      const std::vector<ClipRect> rects = a.rects(waste);
      for (size_t i = 1; i < rects.size(); ++i) ASSERT_LE(rects[i - 1].y1, rects[i].y0);
      for (const ClipRect& r : rects) {
        ASSERT_GE(r.x0, 0);
        ASSERT_GE(r.y0, 0);
        ASSERT_LE(r.x1, 640);
        ASSERT_LE(r.y1, 480);
      }
      for (const ClipRect& c : added)
        for (int py = std::max(c.y0, 0); py < std::min(c.y1, 480); ++py)
          for (int px = std::max(c.x0, 0); px < std::min(c.x1, 640); ++px)
            ASSERT_TRUE(covered(rects, px, py)) << px << "," << py << " waste " << waste;
    }
    // The blocks of columns: within the surface and the band's own columns, disjoint, left
    // to right in a band, bands top to bottom.
    const std::vector<ClipRect> blocks = a.block_rects();
    for (size_t i = 1; i < blocks.size(); ++i) {
      const ClipRect &p = blocks[i - 1], &q = blocks[i];
      ASSERT_TRUE((p.y0 == q.y0 && p.y1 == q.y1 && p.x1 < q.x0) || p.y1 <= q.y0);
    }
    for (const ClipRect& c : added)
      for (int py = std::max(c.y0, 0); py < std::min(c.y1, 480); ++py)
        for (int px = std::max(c.x0, 0); px < std::min(c.x1, 640); ++px)
          ASSERT_TRUE(covered(blocks, px, py)) << px << "," << py << " in blocks";
    for (const ClipRect& r : blocks) {
      ASSERT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= 640 && r.y1 <= 480);
      ASSERT_EQ(r.x0 % 8, 0);
    }
    EXPECT_LE(a.rects(1L << 30).size(), a.rects(0).size());
    const ClipRect box = a.bounds();
    for (const ClipRect& r : a.rects())
      EXPECT_TRUE(r.x0 >= box.x0 && r.x1 <= box.x1 && r.y0 >= box.y0 && r.y1 <= box.y1);
  }
}

TEST(BandRegion, TwoClumpsStayApartAndNothingIsEmpty) {
  BandRegion r(1280, 768);
  EXPECT_TRUE(r.empty());
  EXPECT_TRUE(r.rects().empty());
  r.add(100, 100, 140, 130);   // bands 6 to 8
  r.add(900, 600, 960, 650);   // bands 37 to 40
  r.add(2000, 10, 2100, 20);   // outside: nothing
  r.add(5, 5, 5, 50);          // empty
  EXPECT_FALSE(r.empty());
  const std::vector<ClipRect> rects = r.rects();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].x0, 100);
  EXPECT_EQ(rects[0].x1, 140);
  EXPECT_EQ(rects[0].y0, 96);
  EXPECT_EQ(rects[0].y1, 144);
  EXPECT_EQ(rects[1].x0, 900);
  EXPECT_EQ(rects[1].y1, 656);
  // Two drops far apart in one band: two rectangles of whole blocks there, not the span between.
  r.add(10, 300, 20, 310);
  r.add(1200, 302, 1250, 305);
  std::vector<ClipRect> in_band;
  for (const ClipRect& b : r.block_rects())
    if (b.y0 == 288) in_band.push_back(b);
  ASSERT_EQ(in_band.size(), 2u);
  EXPECT_EQ(in_band[0].x0, 8);
  EXPECT_EQ(in_band[0].x1, 32);
  EXPECT_EQ(in_band[1].x0, 1184);
  EXPECT_EQ(in_band[1].x1, 1256);
  r.clear();
  EXPECT_TRUE(r.block_rects().empty());
  EXPECT_TRUE(r.empty());
}

}  // namespace
}  // namespace dp
