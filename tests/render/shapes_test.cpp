// Shapes and the gauge bar.
#include <gtest/gtest.h>

#include <cmath>

#include "render_fixtures.h"

namespace dp {
namespace {

int count_colour(const Surface& s, Rgba c) {
  int n = 0;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) n += s.at(x, y) == c;
  }
  return n;
}

constexpr Rgba kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

TEST(Shapes, RectanglesCoverCornerToCorner) {
  Renderer r(200, 200);
  r.clear(colors::black, 1.f);
  r.fill_rect(30, 20, 10, 40, colors::white);  // corners in any order: x 10..29, y 20..39
  EXPECT_EQ(count_colour(r.screen(), kWhite), 20 * 20);
  EXPECT_EQ(r.screen().at(10, 20), kWhite);
  EXPECT_EQ(r.screen().at(29, 39), kWhite);
  EXPECT_EQ(r.screen().at(30, 39), kBlack);
  r.clear(colors::black, 1.f);
  r.outline_rect(100, 100, 110, 105, colors::white);  // the ring of pixels inside the edges
  EXPECT_EQ(count_colour(r.screen(), kWhite), 2 * 10 + 2 * 3);
  EXPECT_EQ(r.screen().at(102, 102), kBlack);
  EXPECT_EQ(r.screen().at(109, 104), kWhite);
  // A faded outline is even: no pixel is drawn twice at the corners.
  r.clear(colors::black, 1.f);
  r.outline_rect(10, 10, 20, 20, colors::white, 0.5f);
  EXPECT_EQ(r.screen().at(10, 10), r.screen().at(15, 10));
  EXPECT_EQ(r.screen().at(19, 19), r.screen().at(19, 15));
}

TEST(Shapes, CirclesHaveTheirArea) {
  Renderer r(200, 200);
  for (const float radius : {3.f, 10.f, 40.5f}) {
    r.clear(colors::black, 1.f);
    r.fill_circle(100.3f, 99.6f, radius, colors::white);
    const double area = 3.14159265 * radius * radius;
    EXPECT_NEAR(count_colour(r.screen(), kWhite), area, 2.5 * radius + 2) << radius;
    r.clear(colors::black, 1.f);
    r.outline_circle(100.5f, 100.5f, radius, colors::white);  // centred on pixel (100, 100)
    // A one-pixel ring: its pixel count is its area 2 pi r, give or take the lattice.
    EXPECT_NEAR(count_colour(r.screen(), kWhite), 2 * 3.14159265 * radius, 0.5 * radius + 4) << radius;
    const int out = static_cast<int>(std::ceil(radius));  // within r +- 0.5 of the centre
    EXPECT_EQ(r.screen().at(100, 100), kBlack);
    EXPECT_EQ(r.screen().at(100 + out, 100), kWhite) << radius;
    EXPECT_EQ(r.screen().at(100, 100 - out), kWhite) << radius;
    EXPECT_EQ(r.screen().at(100 + out + 2, 100), kBlack) << radius;
  }
}

TEST(Shapes, LinesHaveTheirWidthAndNeverVanish) {
  Renderer r(200, 200);
  r.clear(colors::black, 1.f);
  r.draw_line(20, 50.5f, 120, 50.5f, 3, colors::white);  // rows 49..51, x 20..119
  EXPECT_EQ(count_colour(r.screen(), kWhite), 100 * 3);
  EXPECT_EQ(r.screen().at(60, 49), kWhite);
  EXPECT_EQ(r.screen().at(60, 52), kBlack);
  r.clear(colors::black, 1.f);
  r.draw_line(10, 10, 110, 110, 0.1f, colors::white);  // thinner than a pixel: still one wide
  const int n = count_colour(r.screen(), kWhite);
  EXPECT_GE(n, 100);
  EXPECT_LE(n, 150);
  r.clear(colors::black, 1.f);
  r.draw_line(0, 100, 200, 100, 3, colors::red, 0.f);  // fully transparent draws nothing
  EXPECT_EQ(count_colour(r.screen(), kBlack), 200 * 200);
}

TEST(Shapes, GaugeFillsFromEachSideWithTheMixedColour) {
  const Rgb back = colors::yellow, lo = colors::green, hi = colors::blue;
  struct Case { int direction; int filled_x0, filled_y0, filled_x1, filled_y1; };
  // Bar (10, 10)..(110, 30) at value 25: a quarter of its length from the given side.
  const Case cases[] = {
      {kGaugeFromLeft, 10, 10, 35, 30},
      {kGaugeFromRight, 85, 10, 110, 30},
      {kGaugeFromTop, 10, 10, 110, 15},
      {kGaugeFromBottom, 10, 25, 110, 30},
  };
  // green (0, 128, 0) to blue (0, 0, 255) at 25 %: (0, 96, 64)
  const Rgba mixed{0, 96, 64, 255};
  for (const Case& c : cases) {
    Renderer r(200, 200);
    r.clear(colors::black, 1.f);
    r.draw_gauge(10, 10, 110, 30, 25, back, lo, hi, c.direction, true, true);
    const Surface& s = r.screen();
    for (int y = 11; y < 29; ++y) {
      for (int x = 11; x < 109; ++x) {
        const bool in = x >= c.filled_x0 && x < c.filled_x1 && y >= c.filled_y0 && y < c.filled_y1;
        const Rgba want = in ? mixed : Rgba{255, 255, 0, 255};
        ASSERT_EQ(s.at(x, y), want) << c.direction << ": " << x << "," << y;
      }
    }
    EXPECT_EQ(s.at(10, 20), kBlack);  // the border: black, one pixel inside the bar's edge
    EXPECT_EQ(s.at(60, 29), kBlack);
    EXPECT_EQ(s.at(60, 30), kBlack);  // outside: untouched screen
  }
  Renderer r(200, 200);
  r.clear(colors::black, 1.f);
  r.draw_gauge(10, 10, 110, 30, 250, back, lo, hi, kGaugeFromLeft, false, false);  // clamped to 100
  EXPECT_EQ(r.screen().at(11, 11), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(r.screen().at(109, 29), (Rgba{0, 0, 255, 255}));
  r.clear(colors::black, 1.f);
  r.draw_gauge(10, 10, 110, 30, 0, back, lo, hi, kGaugeFromLeft, false, true);  // empty: border only
  EXPECT_EQ(count_colour(r.screen(), kBlack), 200 * 200);
}

}  // namespace
}  // namespace dp
