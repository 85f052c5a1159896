// How the liquid moves: gravity, settling, continuous collision and the behaviour flags.
#include <gtest/gtest.h>

#include "particle_fixture.h"

namespace dp::particles::test {
namespace {

TEST(ParticleMotion, FallsAtWorldGravityTimesTheGravityScale) {
  for (float scale : {0.5f, 1.f, 0.f}) {
    World w;
    Settings s;
    s.gravity_scale = scale;
    w.ps.apply_settings(s);
    ParticleDef d;
    d.x = 100;
    d.y = 0;
    const ParticleHandle h = w.ps.create(d);
    const int n = 60;
    w.step(n);
    // Semi-implicit Euler: v_n = n g dt, y_n = g dt^2 n (n + 1) / 2, g = 10 m/s^2 * 32 px/m.
    const float g = kGravity * kPixelsPerMetre * scale;
    const State st = read(w.ps, h);
    EXPECT_NEAR(st.vy, g * kDt * n, 1e-2f) << scale;
    EXPECT_NEAR(st.y, g * kDt * kDt * n * (n + 1) / 2, 1e-2f) << scale;
    EXPECT_FLOAT_EQ(st.x, 100.f);
  }
}

// A basin filled as the levels fill theirs (twice as dense as the liquid wants to be). Settled
// before play, as a basin level does, it stands at its volume on the first frame and then
// stands still for 10,000 frames, losing nothing and rising by nothing. Left to swell during
// play instead, it comes apart by position: nothing is thrown out of the basin, nothing flies.
TEST(ParticleMotion, DenseFillSettlesToItsVolumeAndStandsStill) {
  for (bool settled : {true, false}) {
    World w;
    const float left = 100, right = 420, top = 200, bottom = 700;
    add_basin(w.ground, left, right, top, bottom);
    const std::vector<ParticleHandle> hs = fill(w.ps, left, right, 470, 696, kColorMixing);
    const int n = static_cast<int>(hs.size());
    ASSERT_GT(n, 500);
    auto surface = [&] {
      float y = 1e9f;
      for (ParticleHandle h : hs) y = std::min(y, read(w.ps, h).y);
      return y;
    };
    // At rest, one particle per 256 px^2 over the 320 px basin: 441 px deep, top row 8 px down.
    const float rest_top = bottom - n * 256.f / (right - left) + 8.f;
    if (settled) {
      EXPECT_GT(w.ps.settle(600), 0);
      EXPECT_NEAR(surface(), rest_top, 12.f) << "at its volume before the first frame";
      EXPECT_LT(max_speed(w.ps, hs), 0.01f);
    }
    const float first = surface();
    float highest = 1e9f, fastest = 0;
    std::vector<State> before;
    for (int f = 1; f <= 10000; ++f) {
      w.step();
      if (f <= 600 || f % 100 == 0) {
        highest = std::min(highest, surface());
        fastest = std::max(fastest, max_speed(w.ps, hs));
      }
      if (f == 9940)
        for (ParticleHandle h : hs) before.push_back(read(w.ps, h));
    }
    EXPECT_EQ(w.ps.count(), n);
    int outside = 0;
    float drift = 0;
    for (size_t i = 0; i < hs.size(); ++i) {
      ASSERT_TRUE(w.ps.exists(hs[i]));
      const State s = read(w.ps, hs[i]);
      if (s.x < left || s.x > right || s.y > bottom || s.y < top) ++outside;
      drift = std::max(drift, std::hypot(s.x - before[i].x, s.y - before[i].y));
    }
    EXPECT_EQ(outside, 0) << settled;
    EXPECT_NEAR(surface(), rest_top, 12.f) << settled;
    if (settled) {
      EXPECT_GT(highest, first - 2.f) << "it does not rise";
      EXPECT_LT(fastest, 30.f);
    } else {
      EXPECT_LT(fastest, 300.f) << "spray";
    }
    // Still: no particle moves a visible amount over the last second.
    EXPECT_LT(drift, 0.5f) << settled;
    EXPECT_LT(max_speed(w.ps, hs), 1.f) << settled;
  }
}

// A stream at 1500 px/s, far faster than any in the game, against thin obstacles: a 4 px
// strip (a polygon), a chain segment and a lone edge, each at several angles of attack.
TEST(ParticleMotion, FastStreamNeverPassesAThinStripOrSegment) {
  enum Kind { kStrip, kChain, kEdge };
  for (Kind kind : {kStrip, kChain, kEdge}) {
    for (float tilt : {0.f, 0.3f, -0.7f}) {
      World w;
      w.world.SetGravity(b2Vec2(0, 0));
      b2BodyDef bd;
      bd.position = m(600, 400);
      bd.angle = tilt;
      b2Body* wall = w.world.CreateBody(&bd);
      // Long enough that nothing slides round its ends.
      const b2Vec2 a = m(0, -3000), b = m(0, 3000);
      if (kind == kStrip) {
        b2PolygonShape s;
        s.SetAsBox(px_to_m(2), px_to_m(3000));
        wall->CreateFixture(&s, 0);
      } else if (kind == kChain) {
        b2Vec2 pts[3] = {a, b2Vec2(0, 0), b};
        b2ChainShape s;
        s.CreateChain(pts, 3, pts[0], pts[2]);
        wall->CreateFixture(&s, 0);
      } else {
        b2EdgeShape s;
        s.SetTwoSided(a, b);
        wall->CreateFixture(&s, 0);
      }
      std::vector<ParticleHandle> hs;
      for (int f = 0; f < 120; ++f) {
        for (float y : {340.f, 400.f, 460.f}) {
          ParticleDef d;
          d.x = 300;
          d.y = y + static_cast<float>(f % 7);
          d.vx = 1500;
          d.vy = static_cast<float>(f % 5) * 40.f - 80.f;
          hs.push_back(w.ps.create(d));
        }
        w.step();
      }
      w.step(60);
      int through = 0;
      for (ParticleHandle h : hs) {
        const State st = read(w.ps, h);
        through += wall->GetLocalPoint(m(st.x, st.y)).x > 0;
      }
      EXPECT_EQ(through, 0) << "kind " << kind << " tilt " << tilt;
    }
  }
}

// A strip swept at 1500 px/s through resting particles pushes them, never past them.
TEST(ParticleMotion, FastMovingStripSweepsParticlesAlong) {
  World w;
  w.world.SetGravity(b2Vec2(0, 0));
  b2BodyDef bd;
  bd.type = b2_kinematicBody;
  bd.position = m(100, 400);
  bd.linearVelocity = b2Vec2(px_to_m(1500), 0);
  b2Body* strip = w.world.CreateBody(&bd);
  b2PolygonShape s;
  s.SetAsBox(px_to_m(2), px_to_m(100));
  strip->CreateFixture(&s, 0);
  std::vector<ParticleHandle> hs;
  for (float x = 300; x < 700; x += 40) {
    ParticleDef d;
    d.x = x;
    d.y = 400;
    hs.push_back(w.ps.create(d));
  }
  w.step(30);
  const float strip_x = m_to_px(strip->GetPosition().x);
  ASSERT_GT(strip_x, 800);
  for (ParticleHandle h : hs) EXPECT_GT(read(w.ps, h).x, strip_x);
}

// Two particles at rest, 0.7 of the interaction radius apart, without gravity.
struct PairRun {
  float distance_change;
  Rgb colour_a;
};
PairRun run_pair(uint32_t flags_a, uint32_t flags_b, Rgb ca, Rgb cb, int frames) {
  World w;
  w.world.SetGravity(b2Vec2(0, 0));
  ParticleDef d;
  d.flags = flags_a;
  d.x = 100;
  d.y = 100;
  d.r = ca.r;
  d.g = ca.g;
  d.b = ca.b;
  const ParticleHandle a = w.ps.create(d);
  d.flags = flags_b;
  d.x = 100 + 0.7f * 32;
  d.r = cb.r;
  d.g = cb.g;
  d.b = cb.b;
  const ParticleHandle b = w.ps.create(d);
  w.step(frames);
  return {read(w.ps, b).x - read(w.ps, a).x - 0.7f * 32, w.ps.colour(a)};
}

TEST(ParticleMotion, FlagsChangeHowNeighboursAct) {
  // Plain liquid only keeps water from being pressed together: a lone neighbour further than
  // a diameter away is neither pulled nor pushed. Tensile liquid holds together (surface
  // tension) and pulls it in; powder never pulls.
  EXPECT_NEAR(run_pair(0, 0, colors::white, colors::white, 20).distance_change, 0.f, 0.05f);
  EXPECT_LT(run_pair(kTensile, kTensile, colors::white, colors::white, 20).distance_change, -1.f);
  EXPECT_GE(run_pair(kPowder, kPowder, colors::white, colors::white, 20).distance_change, 0.f);
  EXPECT_GE(run_pair(kPowder, 0, colors::white, colors::white, 20).distance_change, 0.f);
  // Colours of touching colour-mixing particles blend; others keep theirs.
  const Rgb mixed = run_pair(kColorMixing, kColorMixing, colors::red, colors::blue, 30).colour_a;
  EXPECT_LT(mixed.r, 200);
  EXPECT_GT(mixed.b, 60);
  EXPECT_EQ(run_pair(0, 0, colors::red, colors::blue, 30).colour_a, colors::red);
  EXPECT_EQ(run_pair(kColorMixing, 0, colors::red, colors::blue, 30).colour_a, colors::red);
}

TEST(ParticleMotion, WallParticlesHoldStillAndHoldLiquidUp) {
  World w;
  // A cup of wall particles 8 px apart: floor at y 500, sides at x 0 and 400.
  std::vector<ParticleHandle> floor;
  auto wall_at = [&](float x, float y) {
    ParticleDef d;
    d.flags = kWall;
    d.x = x;
    d.y = y;
    d.vy = 50;  // a wall ignores a starting velocity
    floor.push_back(w.ps.create(d));
  };
  for (float x = 0; x <= 400; x += 8) wall_at(x, 500);
  for (float y = 300; y < 500; y += 8) {
    wall_at(0, y);
    wall_at(400, y);
  }
  const std::vector<ParticleHandle> drops = fill(w.ps, 100, 300, 400, 440);
  w.step(300);
  for (ParticleHandle h : floor) {
    EXPECT_GE(read(w.ps, h).y, 300.f);
    EXPECT_FLOAT_EQ(read(w.ps, h).vy, 0.f);
  }
  EXPECT_FLOAT_EQ(read(w.ps, floor[0]).y, 500.f);
  for (ParticleHandle h : drops) {
    EXPECT_LT(read(w.ps, h).y, 500.f - 6.f);
    EXPECT_GT(read(w.ps, h).x, 0.f);
    EXPECT_LT(read(w.ps, h).x, 400.f);
  }
}

TEST(ParticleMotion, ViscousLiquidSpreadsSlowerThanWater) {
  auto spread = [](uint32_t flags) {
    World w;
    add_box(w.ground, 0, 600, 1200, 604);
    const std::vector<ParticleHandle> hs = fill(w.ps, 500, 700, 400, 600, flags);
    w.step(90);
    float lo = 1e9f, hi = -1e9f;
    for (ParticleHandle h : hs) {
      lo = std::min(lo, read(w.ps, h).x);
      hi = std::max(hi, read(w.ps, h).x);
    }
    return hi - lo;
  };
  EXPECT_LT(spread(kViscous), spread(0));
}

}  // namespace
}  // namespace dp::particles::test
