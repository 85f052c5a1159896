// The passes of the layered liquid: sharpening, the rim highlight, and the look of a packed
// body of water.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render_fixtures.h"
#include "support/liquid_frame.h"

namespace dp {
namespace {

using F = BlendFactor;

// Canvas rows holding every alpha 0..255 (colour 255), sharpened by six opaque fills (large
// enough for the fast path to merge them into one table pass).
Surface sharpened_ramp(bool fast) {
  Renderer r(16, 16);
  r.set_fast_paths(fast);
  const CanvasId c = r.create_canvas(256, 32);
  Surface* s = r.canvas(c);
  for (int y = 0; y < 32; ++y) {
    for (int a = 0; a < 256; ++a) s->set(a, y, {255, 255, 255, static_cast<uint8_t>(a)});
  }
  r.set_target(c);
  r.set_blend(liquid_frame::kSharpen);
  for (int i = 0; i < 6; ++i) r.fill_rect(0, 0, 256, 768, Rgb{12, 34, 56}, 1.f);  // colour plays no part
  return *r.canvas(c);
}

// Each fill takes a -> mul(a, a) and c -> mul(c, a): after six, alpha ~ a^64.
TEST(LiquidSharpening, SixFillsLeaveAlphaToThe64th) {
  for (const bool fast : {false, true}) {
    const Surface s = sharpened_ramp(fast);
    for (int a = 0; a < 256; ++a) {
      uint8_t alpha = static_cast<uint8_t>(a), colour = 255;
      for (int i = 0; i < 6; ++i) {
        colour = mul8(colour, alpha);
        alpha = mul8(alpha, alpha);
      }
      const Rgba got = s.at(a, 31);
      ASSERT_EQ(got.a, alpha) << "alpha " << a;
      ASSERT_EQ(got.r, colour) << "alpha " << a;
      // Rounding at each step keeps it close to the real power.
      EXPECT_NEAR(got.a, 255.0 * std::pow(a / 255.0, 64), 6.0) << "alpha " << a;
    }
    // The faint edges vanish, dense liquid stays.
    EXPECT_EQ(s.at(200, 0).a, 0);
    EXPECT_EQ(s.at(230, 0).a, 0);
    EXPECT_GT(s.at(250, 0).a, 60);
    EXPECT_EQ(s.at(255, 0).a, 255);
  }
}

// The liquid canvas of a square block of blobs 16 px apart, after the liquid pass.
Surface block_of_water(int cols, int rows, float x0, float y0) {
  Renderer r(256, 256);
  liquid_frame::Canvases c{256, 256};
  liquid_frame::ensure_canvases(r, c);
  std::vector<float> xy;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      xy.push_back(x0 + 16.f * i);
      xy.push_back(y0 + 16.f * j);
    }
  }
  liquid_frame::draw_water(r, c, test::blob_sprite(), xy);
  return *r.canvas(c.water);
}

// Across the outline the alpha drops from nearly opaque to nothing within a few pixels, and
// the whole inside is one solid body.
TEST(LiquidSharpening, DenseBlobsKeepAHardEdge) {
  const Surface s = block_of_water(6, 6, 80, 80);  // centres 80..160
  // Inside: every pixel between the particle centres is solid.
  for (int y = 80; y <= 160; ++y) {
    for (int x = 80; x <= 160; ++x) ASSERT_GE(s.at(x, y).a, 200) << x << "," << y;
  }
  // Walk out from the middle of the block in four directions: the edge is where alpha falls
  // below 200; three pixels further it is below 8.
  const int cx = 120, cy = 120;
  const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& d : dirs) {
    int step = 0;
    while (s.at(cx + d[0] * step, cy + d[1] * step).a >= 200) ++step;
    EXPECT_GE(step, 44);  // beyond the outer particle centres (40 from the middle)
    EXPECT_LE(step, 56);
    EXPECT_LT(s.at(cx + d[0] * (step + 3), cy + d[1] * (step + 3)).a, 8) << "soft edge towards " << d[0] << "," << d[1];
  }
}

// The rim highlight keeps the liquid where the liquid shifted by (1, 4) does not cover it: a
// band 4 px deep along an upper edge and 1 px wide along a left edge, nothing inside.
TEST(LiquidHighlight, RimIsFourPixelsOnTopAndOneOnTheLeft) {
  Renderer r(64, 64);
  liquid_frame::Canvases c{64, 64};
  liquid_frame::ensure_canvases(r, c);
  r.set_target(c.water);
  r.clear(colors::white, 0.f);
  r.fill_rect(10, 20, 40, 50, colors::white, 1.f);  // an opaque body: x 10..39, y 20..49
  r.reset_target();
  liquid_frame::draw_highlights(r, c);
  const Surface& h = *r.canvas(c.highlights);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool body = x >= 10 && x < 40 && y >= 20 && y < 50;
      const bool rim = body && (y < 24 || x < 11);
      ASSERT_EQ(h.at(x, y).a, rim ? 255 : 0) << x << "," << y;
    }
  }
}

// A packed grid of particles 16 px apart through the whole liquid frame: one body with a hard
// outline and a light rim on top. The picture is written for a person to look at.
TEST(LiquidFrame, PackedGridIsOneBodyWithALightRim) {
  Renderer r(320, 240);
  r.clear(Rgb{30, 34, 48}, 1.f);
  liquid_frame::Canvases c{320, 240};
  std::vector<float> xy;
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 12; ++i) {
      xy.push_back(72.f + 16.f * i);
      xy.push_back(90.f + 16.f * j);
    }
  }
  liquid_frame::render(r, c, test::blob_sprite(), xy);
  const Surface& screen = r.screen();
  EXPECT_TRUE(screen.save_png(test::output_path("packed_grid_liquid.png")));
  const Rgba backdrop{30, 34, 48, 255};
  // Water: the backdrop tinted towards aqua (red down, green and blue up), evenly inside.
  const Rgba inside = screen.at(150, 160);
  EXPECT_LT(inside.r, backdrop.r);
  EXPECT_GT(inside.g, backdrop.g + 30);
  EXPECT_GT(inside.b, backdrop.b + 30);
  for (int y = 100; y <= 200; y += 5) {
    for (int x = 72; x <= 248; x += 4) ASSERT_EQ(screen.at(x, y), inside) << x << "," << y;
  }
  // Outside the body: the backdrop untouched.
  EXPECT_EQ(screen.at(20, 20), backdrop);
  EXPECT_EQ(screen.at(300, 230), backdrop);
  // The rim: the top rows of the body are brighter than its inside.
  int top = 0;
  while (screen.at(160, top) == backdrop) ++top;
  EXPECT_GT(screen.at(160, top + 1).r, inside.r + 20);
  EXPECT_EQ(screen.at(160, top + 8), inside);
}

}  // namespace
}  // namespace dp
