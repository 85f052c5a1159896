// Drawing pictures: origin, scale, rotation, stretching and particle batches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render_fixtures.h"

namespace dp {
namespace {

constexpr Rgba kBlack{0, 0, 0, 255};

// A 4 x 2 picture: left half red, right half blue; origin at its left end, middle.
Sprite arrow() {
  Sprite s;
  s.width = 4; s.height = 2; s.xorigin = 0; s.yorigin = 1;
  Surface f(4, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) f.set(x, y, x < 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255});
  }
  s.frames.push_back(f);
  return s;
}

TEST(SpriteDraw, OriginScaleAndCounterClockwiseRotation) {
  const Sprite s = arrow();
  Renderer r(40, 40);
  r.clear(colors::black, 1.f);
  r.draw_sprite(s, 0, 10, 10);  // x 10..13, y 9..10
  EXPECT_EQ(r.screen().at(10, 9), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(r.screen().at(13, 10), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(r.screen().at(14, 10), kBlack);
  EXPECT_EQ(r.screen().at(10, 11), kBlack);

  // 90 degrees counter-clockwise: the arrow points up from its origin.
  r.clear(colors::black, 1.f);
  r.draw_sprite(s, 0, 20, 20, 1, 1, 90);
  EXPECT_EQ(r.screen().at(19, 19), (Rgba{255, 0, 0, 255}));  // near the origin: red
  EXPECT_EQ(r.screen().at(20, 16), (Rgba{0, 0, 255, 255}));  // far end, above: blue
  EXPECT_EQ(r.screen().at(20, 20), kBlack);                  // nothing below the origin
  EXPECT_EQ(r.screen().at(22, 19), kBlack);                  // nor to the right

  // Scaled 3 x 2 and mirrored: 12 px long towards the left, 4 px tall.
  r.clear(colors::black, 1.f);
  r.draw_sprite(s, 0, 30, 20, -3, 2);
  EXPECT_EQ(r.screen().at(29, 18), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(r.screen().at(18, 21), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(r.screen().at(17, 20), kBlack);
  EXPECT_EQ(r.screen().at(30, 20), kBlack);
  EXPECT_EQ(r.screen().at(25, 22), kBlack);

  // Any other angle rotates about the origin, keeping the picture's area.
  r.clear(colors::black, 1.f);
  r.draw_sprite(s, 0, 20, 20, 4, 4, 30);
  int lit = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) lit += r.screen().at(x, y) != kBlack;
  }
  EXPECT_NEAR(lit, 16 * 8, 12);
}

TEST(SpriteDraw, StretchedFillsItsRectangleFromTheTopLeft) {
  const Sprite s = arrow();
  Renderer r(40, 40);
  r.clear(colors::black, 1.f);
  r.draw_sprite_stretched(s, 0, 5, 6, 20, 10);  // origin ignored: x 5..24, y 6..15
  EXPECT_EQ(r.screen().at(5, 6), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(r.screen().at(14, 15), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(r.screen().at(15, 6), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(r.screen().at(24, 15), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(r.screen().at(25, 10), kBlack);
  EXPECT_EQ(r.screen().at(10, 16), kBlack);
  EXPECT_EQ(r.screen().at(4, 10), kBlack);
}

// Each particle's picture is centred on it by the sprite's origin; points off the target or
// not numbers are left out.
TEST(SpriteDraw, ParticlesAreCentredAndClipped) {
  const Sprite& blob = test::blob_sprite();
  Renderer r(100, 100);
  const CanvasId c = r.create_canvas(100, 80);
  r.set_target(c);
  r.set_blend(BlendMode::additive());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float xy[] = {50, 40, 50, 120, nan, 10, 1e30f, 5, -5, 79};
  r.draw_particles(blob, 0, xy, 5);
  const Surface& s = *r.canvas(c);
  EXPECT_EQ(s.at(50, 40).a, 255);  // the blob's middle on its point
  // The picture spans x 50 - half .. 50 + half - 1, its round blob centred on pixel 50.
  const int half = blob.width / 2;
  EXPECT_GT(s.at(50 - half + 1, 40).a, 0);
  EXPECT_EQ(s.at(50 - half - 1, 40).a, 0);
  EXPECT_EQ(s.at(50 + half, 40).a, 0);
  for (int d = 1; d < 15; ++d) EXPECT_NEAR(s.at(50 - d, 40).a, s.at(50 + d, 40).a, 3) << d;
  EXPECT_EQ(s.at(50, 79).a, 0);  // the one at y 120 is below the canvas
  EXPECT_GT(s.at(3, 79).a, 0);   // the one at (-5, 79) shows its right edge
  EXPECT_EQ(s.at(20, 10).a, 0);  // NaN, huge: nothing
}

}  // namespace
}  // namespace dp
