// The explosion effect.
#include <gtest/gtest.h>

#include "render_fixtures.h"

namespace dp {
namespace {

struct Light { int brightest = 0; long total = 0; };
Light light(const Surface& s) {
  Light l;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      const Rgba p = s.at(x, y);
      l.brightest = std::max<int>(l.brightest, p.r);
      l.total += p.r;
    }
  }
  return l;
}

// Drawn each frame over a fresh black screen, the burst grows at first, then fades, never
// getting brighter, and is gone after kExplosionFrames steps.
TEST(Explosion, FadesAndDisappears) {
  Renderer r(300, 300);
  r.add_explosion(150, 150, 2, colors::yellow);  // large
  EXPECT_EQ(r.effect_count(), 1u);
  long previous_total = -1, first_total = 0;
  int previous_brightest = 256;
  for (int frame = 0; frame < kExplosionFrames; ++frame) {
    r.clear(colors::black, 1.f);
    r.draw_effects();
    const Light l = light(r.screen());
    EXPECT_GT(l.total, 0) << "frame " << frame;
    EXPECT_LE(l.brightest, previous_brightest) << "frame " << frame;
    if (frame == 0) first_total = l.total;
    if (frame > kExplosionFrames / 2) {
      EXPECT_LT(l.total, previous_total) << "frame " << frame;
    }
    previous_total = l.total;
    previous_brightest = l.brightest;
    r.step_effects();
  }
  EXPECT_LT(previous_total, first_total / 4);  // the last frame is faint
  EXPECT_EQ(r.effect_count(), 0u);
  r.clear(colors::black, 1.f);
  r.draw_effects();
  EXPECT_EQ(light(r.screen()).total, 0);
}

TEST(Explosion, SizeColourPlaceAndBlendLeftAlone) {
  Renderer r(400, 400);
  r.set_blend({BlendFactor::One, BlendFactor::Zero});
  r.add_explosion(100, 100, 0, colors::red);   // small: ring ends at 16
  r.add_explosion(300, 300, 8, colors::blue);  // 8 counts as large: 64
  for (int i = 0; i < 20; ++i) r.step_effects();
  r.clear(colors::black, 1.f);
  r.draw_effects();
  EXPECT_EQ(r.blend(), (BlendMode{BlendFactor::One, BlendFactor::Zero}));
  const Surface& s = r.screen();
  // The red burst stays within its small radius; the blue one reaches far.
  int red_far = 0, blue_far = 0, red_near = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 400; ++x) {
      const Rgba p = s.at(x, y);
      const int dr = (x - 100) * (x - 100) + (y - 100) * (y - 100);
      const int db = (x - 300) * (x - 300) + (y - 300) * (y - 300);
      if (p.r > 0 && p.b == 0 && dr <= 22 * 22) ++red_near;
      if (p.r > 0 && dr > 22 * 22 && db > 90 * 90) ++red_far;
      if (p.b > 0 && db > 40 * 40 && db < 80 * 80) ++blue_far;
    }
  }
  EXPECT_GT(red_near, 20);
  EXPECT_EQ(red_far, 0);
  EXPECT_GT(blue_far, 100);
  r.clear_effects();
  EXPECT_EQ(r.effect_count(), 0u);
}

// Explosions live in room coordinates: under a magnifying view they grow.
TEST(Explosion, FollowsTheView) {
  Renderer r(400, 400);
  r.set_view({0, 0, 100, 100, 0, 0, 400, 400});
  r.add_explosion(50, 50, 1, colors::white);
  r.clear(colors::black, 1.f);
  r.draw_effects();
  EXPECT_GT(r.screen().at(200, 200).r, 0);  // room (50, 50) is the screen's middle
  EXPECT_EQ(r.screen().at(20, 20).r, 0);
}

}  // namespace
}  // namespace dp
