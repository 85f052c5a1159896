// The liquid judged against physics: each test is one of the small worlds of
// support/water_scenes.h, with the main levels' liquid (radius 8, gravity scale 0.5, density 2,
// damping 1) stepped as the game steps it. tools/particle_clip draws the same scenes.
#include <gtest/gtest.h>

#include <cmath>

#include "support/water_scenes.h"

namespace dp::support {
namespace {

// A long run under the sanitizers checks memory, not physics; a tenth of it does that.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLongRun = 10000;
#else
constexpr int kLongRun = 100000;
#endif

// Water placed at one end of a 600 px tray runs to the other, sloshes (a period of about 10 s
// at this scale) and levels; it goes on levelling rather than freezing out of level.
TEST(WaterPhysics, TrayLevelsAndKeepsLevelling) {
  TrayScene s;
  ASSERT_GT(s.unevenness(), 200.f);
  s.step(600);
  const float at10 = s.unevenness();
  EXPECT_GT(at10, 8.f) << "calm within 10 s would be syrup, not water";
  s.step(600);
  EXPECT_LT(s.unevenness(), 8.f) << "level after 20 s";
  s.step(1200);
  // A quarter of a particle layer: what is left is a particle more in one third.
  EXPECT_LT(s.unevenness(), 4.f) << "still levelling after 40 s";
}

// Two 60 px tubes joined at the bottom, all the water poured into the left one.
TEST(WaterPhysics, UTubeSidesAgree) {
  UTubeScene s(false);
  ASSERT_GT(std::fabs(s.level(UTubeScene::kLeftTube) - s.level(UTubeScene::kRightTube)), 300.f);
  s.step(1200);
  EXPECT_LT(std::fabs(s.level(UTubeScene::kLeftTube) - s.level(UTubeScene::kRightTube)), 8.f);
  EXPECT_LT(s.mean_speed(), 1.f);
}

// The same U-tube filled as the levels fill their basins (the row fill, twice as dense as water
// stands) and settled before play: packed that way the grains can lock and hold one side up,
// so the settle must leave the water free to level. Other packings of the same fill (its
// places moved by half a pixel) lock elsewhere and must level too.
TEST(WaterPhysics, RowFilledUTubeSidesAgree) {
  for (Vec2 shift : {Vec2{0, 0}, Vec2{0, 0.5f}, Vec2{-0.5f, 0}}) {
    UTubeScene s(true, shift);
    s.step(1200);
    EXPECT_LT(std::fabs(s.level(UTubeScene::kLeftTube) - s.level(UTubeScene::kRightTube)), 8.f)
        << "fill moved by " << shift.x << ", " << shift.y;
    EXPECT_LT(s.mean_speed(), 1.f);
  }
}

// A 480 px column holds its volume and is as dense at the bottom as at the top.
TEST(WaterPhysics, ColumnKeepsItsVolumeAtEveryDepth) {
  ColumnScene s;
  s.step(1200);
  auto f = s.figures();
  EXPECT_NEAR(f["height_ratio"], 1.0, 0.03) << f["height_px"] << " px of " << f["predicted_px"];
  EXPECT_NEAR(f["bottom_area_px2"] / f["top_area_px2"], 1.0, 0.05);
}

// Water on a 30 degree ramp runs off into the basin below: less than one layer stays on it.
TEST(WaterPhysics, RampRunsDry) {
  RampScene s;
  const int layer = static_cast<int>(s.ramp_length() / 16.f);  // particles a layer holds
  s.step(120);
  ASSERT_GT(s.on_ramp(), layer) << "the water poured onto the ramp";
  s.step(480);
  EXPECT_LT(s.on_ramp(), layer);
}

// The water's density as the bodies feel it is its density times its gravity scale: 1.
TEST(WaterPhysics, BoxesFloatOrSinkByTheirDensity) {
  FloatScene light(0.5f);
  light.step(1140);
  const float y19 = m_to_px(light.body->GetPosition().y);
  light.step(60);
  EXPECT_NEAR(light.submerged_fraction(), 0.5f, 0.1f);
  // (Its velocity read between the steps is not 0: the water's lift comes after the world's
  // step has given it one step of gravity.)
  EXPECT_NEAR(m_to_px(light.body->GetPosition().y), y19, 1.f) << "and rests there";

  FloatScene heavy(2.f);
  heavy.step(1200);
  EXPECT_FLOAT_EQ(heavy.submerged_fraction(), 1.f);
  // It goes down through the water towards the floor (700), well below the surface (460).
  EXPECT_GT(m_to_px(heavy.body->GetPosition().y), heavy.surface() + 120.f);
}

// A drawn line of the light material (density 0.5) floats on the pool; a heavy one goes
// under and down to the floor (700). (A 4 px strip must outweigh a layer of particles, 16 px
// of water, to be overtopped: the levels' heavy material, density 4, lies awash at the
// surface, as a needle lies on water.)
TEST(WaterPhysics, LightLineFloatsHeavyLineSinks) {
  for (float density : {0.5f, 16.f}) {
    FloatScene s(0.5f);
    s.world.DestroyBody(s.body);
    s.body = s.make_body(b2_dynamicBody, 640, 380);
    for (float x = 500; x < 780; x += 40) s.strip(s.body, {x, 380}, {x + 40, 380}, density, 2.f);
    s.step(900);
    const float y = m_to_px(s.body->GetPosition().y), surface = s.surface();
    if (density < 1) {
      EXPECT_GT(y, surface - 8.f) << "it came down onto the water";
      EXPECT_LT(y, surface + 12.f) << "and floats at its surface";
    } else {
      EXPECT_GT(y, FloatScene::kFloor - 64.f) << "sinks";
    }
  }
}

// A ball of a fifth of the water's density dropped 300 px onto the pool plunges, comes up and
// floats; it never comes back up as high as it fell from.
TEST(WaterPhysics, LightBallDroppedInComesBackLowerThanItFell) {
  DropScene s;
  s.step(600);
  auto f = s.figures();
  EXPECT_LT(f["rise"], 0.5);
  EXPECT_GT(f["y"], DropScene::kSurface - 16.f) << "afloat";
  EXPECT_LT(f["y"], DropScene::kSurface + 16.f);
}

// A column 192 px high and 160 px wide released from its gate runs along the floor about as
// fast as water does in the dam-break experiments (Martin and Moyce: the front about 3.3
// column widths from the back wall at 2 s of this world's time).
TEST(WaterPhysics, DamRunsOutAsWaterDoes) {
  DamScene s;
  s.step(120);
  const float widths = (s.front() - DamScene::kLeft) / (DamScene::kGate - DamScene::kLeft);
  EXPECT_GT(widths, 0.75f * 3.3f);
  EXPECT_LT(widths, 1.2f * 3.3f);
}

// A basin of the levels' row fill (twice as dense as water stands) is settled before play: at
// rest at its true height, and neither rising nor creeping afterwards.
TEST(WaterPhysics, SettledRowFillStandsStillAtItsVolume) {
  FillScene s;
  EXPECT_GT(s.settle_steps, 0);
  EXPECT_NEAR(s.settled_height, s.column_height(FillScene::kLeft, FillScene::kRight, FillScene::kFloor),
              8.f);
  EXPECT_LT(s.mean_speed(), 0.5f) << "still on the first frame";
  s.step(600);
  EXPECT_LT(s.mean_speed(), 0.5f) << "still 10 s later";
  EXPECT_LT(s.height(), s.settled_height + 2.f) << "it does not rise";
  EXPECT_GT(s.height(), s.settled_height - 4.f);
}

// 3000 particles in a closed box of 4 px walls, stirred by a paddle or rocked by 25 degrees
// for 10^5 frames: none gets out, nothing becomes NaN, no particle is left inside a wall, and
// the water's kinetic energy stays at what the driving gives it.
TEST(WaterContainment, StirredAndRockedBoxesKeepEveryParticle) {
  for (bool rocked : {false, true}) {
    ClosedBoxScene s(rocked);
    double early = 0, late = 0;
    int outside = 0, unresolved = 0;
    bool nan = false;
    for (int f = 1; f <= kLongRun; ++f) {
      s.step();
      if (f % 100 != 0) continue;
      outside = std::max(outside, s.outside());
      unresolved = std::max(unresolved, s.ps.unresolved_contacts());
      nan = nan || s.any_nan();
      if (f <= kLongRun / 5) early += s.kinetic_energy();
      if (f > kLongRun * 4 / 5) late += s.kinetic_energy();
    }
    EXPECT_EQ(outside, 0) << (rocked ? "rocked" : "stirred");
    EXPECT_EQ(unresolved, 0);
    EXPECT_FALSE(nan);
    EXPECT_LT(late, 1.5 * early) << "kinetic energy grows";
    EXPECT_GT(late, 0.5 * early) << "the driving still moves the water";
  }
}

// Single particles thrown from the middle of a closed box at its corners and at the joints
// between its fixtures, 500 to 4000 px/s.
TEST(WaterContainment, ThrowsAtCornersAndJointsNeverEscape) {
  ThrowScene s;
  int throws = 0;
  EXPECT_EQ(s.throw_all(&throws), 0);
  EXPECT_EQ(throws, 455);
}

}  // namespace
}  // namespace dp::support
