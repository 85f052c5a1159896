#include "liquid/row_fill.h"

#include <gtest/gtest.h>

namespace dp {
namespace {

const std::vector<Vec2> kCup{{100, 100}, {100, 300}, {400, 300}, {400, 100}};

TEST(RowFill, RectangularCupGivesThirteenRowsOfSeventeen) {
  const std::vector<Vec2> p = fill_basin_rows(kCup, 200, 300);
  ASSERT_EQ(p.size(), 13u * 17u);
  // Row by row from y = 200 to 296, each from x = 116 to 372 in steps of 16: the run ends at
  // 384 and n = (384 - 116) / 16 = 16.75, so the 17th position still belongs to it.
  for (size_t row = 0; row < 13; ++row) {
    for (size_t k = 0; k < 17; ++k) {
      const Vec2 at = p[row * 17 + k];
      EXPECT_FLOAT_EQ(at.y, 200.f + 8.f * static_cast<float>(row));
      EXPECT_FLOAT_EQ(at.x, 116.f + 16.f * static_cast<float>(k));
    }
  }
}

TEST(RowFill, RowOnTheBottomSegmentGivesNothing) {
  // y = 300 lies on the bottom: the bottom segment counts as going down (x_start = 416) and up
  // (x_end = 384) through the row, so n is negative for both runs.
  EXPECT_TRUE(fill_basin_rows(kCup, 300, 301).empty());
  EXPECT_EQ(fill_basin_rows(kCup, 296, 304).size(), 17u);
}

TEST(RowFill, EmptyOrDegenerateOutlines) {
  EXPECT_TRUE(fill_basin_rows({}, 0, 500).empty());
  EXPECT_TRUE(fill_basin_rows({{100, 100}}, 0, 500).empty());
  EXPECT_TRUE(fill_basin_rows(kCup, 250, 250).empty());  // the end row is exclusive
}

TEST(RowFill, EndPointsAndKeptStartDecideTheRuns) {
  // A basin with sloping sides: the crossings take the x of the segments' end points (200 and
  // 500), not where the sides meet the row (125 and 475), so the row at 150 runs from 216 and
  // n = (484 - 216) / 16 = 16.75.
  const std::vector<Vec2> v{{100, 100}, {200, 300}, {400, 300}, {500, 100}};
  const std::vector<Vec2> rows = fill_basin_rows(v, 150, 158);
  ASSERT_EQ(rows.size(), 17u);
  EXPECT_FLOAT_EQ(rows.front().x, 216.f);
  EXPECT_FLOAT_EQ(rows.back().x, 472.f);

  // x_start starts at 0 once for the basin and is kept from row to row. Traced the wrong way
  // round (up the right side first, then down the left), each row's run starts where the
  // previous row's downward crossing left x_start: at 0 for the first row, then at 116.
  const std::vector<Vec2> reversed{{300, 300}, {300, 100}, {100, 100}, {100, 300}};
  const std::vector<Vec2> two = fill_basin_rows(reversed, 200, 216);
  ASSERT_EQ(two.size(), 18u + 11u);  // (284 - 0) / 16 = 17.75, then (284 - 116) / 16 = 10.5
  EXPECT_FLOAT_EQ(two[0].x, 0.f);
  EXPECT_FLOAT_EQ(two[0].y, 200.f);
  EXPECT_FLOAT_EQ(two[18].x, 116.f);
  EXPECT_FLOAT_EQ(two[18].y, 208.f);
}

}  // namespace
}  // namespace dp
