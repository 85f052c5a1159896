// The particle world as the game code sees it: handles, read-back, limits, drawing batches,
// removal and determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "particle_fixture.h"
#include "platform/particles/pair_kernels.h"

namespace dp::particles::test {
namespace {

TEST(ParticleApi, ReadBackRecordHoldsFourFloatsInOrderAndHonoursTheSelector) {
  World w;
  w.world.SetGravity(b2Vec2(0, 0));
  ParticleDef d;
  d.x = 100;
  d.y = 200;
  d.vx = 30;
  d.vy = -60;
  const ParticleHandle h = w.ps.create(d);
  w.step();
  // The controllers hand a 16-byte record; the four floats come in the order x, y, vx, vy.
  unsigned char record[16];
  std::memset(record, 0, sizeof record);
  w.ps.read(h, kReadPosition | kReadVelocity, reinterpret_cast<float*>(record));
  float f[4];
  std::memcpy(f, record, 16);
  EXPECT_NEAR(f[0], 100.5f, 1e-3f);
  EXPECT_NEAR(f[1], 199.f, 1e-3f);
  EXPECT_NEAR(f[2], 30.f, 1e-3f);
  EXPECT_NEAR(f[3], -60.f, 1e-3f);

  struct Case { int selector; bool pos, vel; };
  for (Case c : {Case{kReadPosition, true, false}, Case{kReadVelocity, false, true},
                 Case{0, false, false}}) {
    float out[4] = {-7, -7, -7, -7};
    w.ps.read(h, c.selector, out);
    EXPECT_EQ(out[0] != -7.f, c.pos) << c.selector;
    EXPECT_EQ(out[1] != -7.f, c.pos) << c.selector;
    EXPECT_EQ(out[2] != -7.f, c.vel) << c.selector;
    EXPECT_EQ(out[3] != -7.f, c.vel) << c.selector;
  }
  float out[4] = {-7, -7, -7, -7};
  w.ps.read(kNoParticle, 6, out);
  w.ps.read(12345, 6, out);
  EXPECT_EQ(out[0], -7.f);
}

TEST(ParticleApi, MaxCountLimitsCreationAndTheLastSettingsWin) {
  World w;
  Settings s;
  s.max_count = 3;
  w.ps.apply_settings(s);
  ParticleDef d;
  for (int i = 0; i < 3; ++i) {
    d.x = 40.f * static_cast<float>(i);
    EXPECT_NE(w.ps.create(d), kNoParticle);
  }
  EXPECT_EQ(w.ps.create(d), kNoParticle);
  EXPECT_EQ(w.ps.count(), 3);
  GroupDef g;
  g.half_w = g.half_h = 10;
  EXPECT_EQ(w.ps.create_group(g), kNoGroup);
  EXPECT_EQ(w.ps.count(), 3);

  // A later set replaces the whole record.
  s.max_count = 5;
  s.radius = 4;
  w.ps.apply_settings(s);
  EXPECT_EQ(w.ps.settings().radius, 4.f);
  EXPECT_NE(w.ps.create(d), kNoParticle);
  EXPECT_EQ(w.ps.count(), 4);

  // Destroying makes room again.
  w.ps.destroy(w.ps.group_particle(kNoGroup, 0));  // harmless
  const ParticleHandle h = w.ps.create(d);
  ASSERT_NE(h, kNoParticle);
  EXPECT_EQ(w.ps.create(d), kNoParticle);
  w.ps.destroy(h);
  EXPECT_EQ(w.ps.count(), 4);
  EXPECT_NE(w.ps.create(d), kNoParticle);
}

// Water that has fallen below the lost line is gone at the next step, handles of the rest
// stay valid; without a line (the default) nothing is ever lost however far it falls.
TEST(ParticleApi, WaterFallenBelowTheLostLineIsGone) {
  for (const bool with_line : {true, false}) {
    SCOPED_TRACE(with_line ? "lost below 2000 px" : "no lost line");
    World w;
    if (with_line) w.ps.set_lost_below(2000);
    std::vector<ParticleHandle> hs;
    for (float y : {100.f, 1990.f, 2010.f, 50000.f}) {
      ParticleDef d;
      d.x = 100.f * static_cast<float>(hs.size());
      d.y = y;
      hs.push_back(w.ps.create(d));
    }
    w.step();
    EXPECT_TRUE(w.ps.exists(hs[0]));
    EXPECT_TRUE(w.ps.exists(hs[1])) << "just above the line";
    EXPECT_EQ(w.ps.exists(hs[2]), !with_line);
    EXPECT_EQ(w.ps.exists(hs[3]), !with_line);
    EXPECT_EQ(w.ps.count(), with_line ? 2 : 4);
    w.step(60);  // a second of falling takes the one above the line below it too
    EXPECT_EQ(w.ps.exists(hs[1]), !with_line);
    EXPECT_TRUE(w.ps.exists(hs[0]));
  }
}

TEST(ParticleApi, HandlesStayValidAcrossRemovalAndZombiesGoAtTheNextStep) {
  World w;
  w.world.SetGravity(b2Vec2(0, 0));
  std::vector<ParticleHandle> hs;
  for (int i = 0; i < 10; ++i) {
    ParticleDef d;
    d.x = 100.f * static_cast<float>(i);  // far apart: they do not touch
    d.flags = (i == 4) ? uint32_t{kZombie} : 0u;
    hs.push_back(w.ps.create(d));
  }
  w.ps.destroy(hs[2]);
  w.ps.destroy(hs[2]);  // twice is harmless
  EXPECT_FALSE(w.ps.exists(hs[2]));
  EXPECT_TRUE(w.ps.exists(hs[4]));  // a zombie lives until the step
  EXPECT_EQ(w.ps.count(), 9);
  w.step();
  EXPECT_FALSE(w.ps.exists(hs[4]));
  EXPECT_EQ(w.ps.count(), 8);
  for (int i = 0; i < 10; ++i) {
    if (i == 2 || i == 4) continue;
    ASSERT_TRUE(w.ps.exists(hs[i]));
    EXPECT_FLOAT_EQ(read(w.ps, hs[i]).x, 100.f * static_cast<float>(i)) << i;
  }
  // A new particle never takes an old handle.
  ParticleDef d;
  const ParticleHandle fresh = w.ps.create(d);
  for (ParticleHandle h : hs) EXPECT_NE(fresh, h);
  w.ps.clear();
  EXPECT_EQ(w.ps.count(), 0);
  EXPECT_FALSE(w.ps.exists(hs[0]));
}

TEST(ParticleApi, GatherSelectsByFlagMaskAndCategory) {
  World w;
  struct P { uint32_t flags; int category; float x; };
  const P ps[] = {{0, 1, 1}, {kColorMixing, 1, 2}, {kColorMixing | kViscous, 1, 3},
                  {kColorMixing, 2, 4}, {kViscous, 1, 5}};
  for (const P& p : ps) {
    ParticleDef d;
    d.flags = p.flags;
    d.category = p.category;
    d.x = p.x * 100;
    w.ps.create(d);
  }
  struct Case { uint32_t mask; int category; std::vector<float> xs; };
  const Case cases[] = {
      {0, 1, {100, 200, 300, 500}},
      {kColorMixing, 1, {200, 300}},
      {kColorMixing | kViscous, 1, {300}},
      {kColorMixing, 2, {400}},
      {0, 3, {}},
  };
  std::vector<float> xy;
  for (const Case& c : cases) {
    w.ps.gather(c.mask, c.category, xy);
    ASSERT_EQ(xy.size(), 2 * c.xs.size()) << c.mask << " " << c.category;
    for (size_t i = 0; i < c.xs.size(); ++i) EXPECT_EQ(xy[2 * i], c.xs[i]);
  }
  std::vector<uint8_t> rgba;
  w.ps.gather(kColorMixing, 2, xy, rgba);
  EXPECT_EQ(rgba, (std::vector<uint8_t>{255, 255, 255, 255}));
}

// Pours a stream onto a seesaw over a basin and returns every particle's position.
std::vector<float> run_scene() {
  World w;
  add_basin(w.ground, 100, 700, 300, 600);
  b2BodyDef bd;
  bd.type = b2_dynamicBody;
  bd.position = m(400, 450);
  b2Body* plank = w.world.CreateBody(&bd);
  add_strip(plank, {250, 450}, {550, 450}, 4, 2);
  b2RevoluteJointDef jd;
  jd.Initialize(w.ground, plank, m(400, 450));
  w.world.CreateJoint(&jd);
  fill(w.ps, 100, 700, 520, 600, kColorMixing);
  for (int f = 0; f < 240; ++f) {
    if (f % 2 == 0) {
      ParticleDef d;
      d.x = 300;
      d.y = 320;
      d.vx = 5;
      d.vy = -300;
      w.ps.create(d);
    }
    w.step();
  }
  std::vector<float> xy;
  w.ps.gather(0, 1, xy);
  const b2Vec2 p = plank->GetPosition();
  xy.push_back(p.x);
  xy.push_back(plank->GetAngle());
  return xy;
}

TEST(ParticleApi, TwoIdenticalRunsGiveIdenticalPositions) {
  const std::vector<float> a = run_scene();
  const std::vector<float> b = run_scene();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

// The probe of a level's fragility: water created on its own is placed a hair off, the same
// way on every run and after clear(); a group's particles are placed as asked.
TEST(ParticleApi, APerturbationPlacesNewWaterAHairOffTheSameWayEachRun) {
  auto placed = [](const Perturbation& p, int n, bool clear_first = false) {
    World w;
    w.ps.set_perturbation(p);
    if (clear_first) {
      w.ps.create(ParticleDef{});
      w.ps.clear();
    }
    std::vector<float> xy;
    ParticleDef d;
    d.x = 100;
    d.y = 200;
    for (int i = 0; i < n; ++i) {
      float out[4] = {};
      w.ps.read(w.ps.create(d), kReadPosition, out);
      xy.push_back(out[0]);
      xy.push_back(out[1]);
    }
    return xy;
  };
  EXPECT_EQ(placed({}, 1), (std::vector<float>{100.f, 200.f}));
  EXPECT_EQ(placed({.offset_x = 0.25f, .offset_y = -0.5f}, 1),
            (std::vector<float>{100.25f, 199.5f}));

  const Perturbation jitter{.jitter = 0.01f, .seed = 3};
  const std::vector<float> a = placed(jitter, 64);
  EXPECT_EQ(a, placed(jitter, 64));
  EXPECT_EQ(a, placed(jitter, 64, true)) << "clear() forgot the perturbation or its draw";
  EXPECT_NE(a, placed({.jitter = 0.01f, .seed = 4}, 64));
  float spread = 0;
  for (size_t k = 0; k < a.size(); ++k) {
    const float off = a[k] - (k % 2 ? 200.f : 100.f);
    EXPECT_LE(std::fabs(off), 0.01f) << k;
    spread = std::max(spread, std::fabs(off));
  }
  EXPECT_GT(spread, 0.005f) << "64 draws all near the middle";

  auto group_xy = [](const Perturbation& p) {
    World w;
    w.ps.set_perturbation(p);
    GroupDef g;
    g.x = 200;
    g.y = 200;
    g.half_w = g.half_h = 24;
    std::vector<float> xy;
    w.ps.group_positions(w.ps.create_group(g), xy);
    return xy;
  };
  EXPECT_EQ(group_xy({.offset_x = 0.25f, .jitter = 0.01f, .seed = 1}), group_xy({}));
}

// Every kind of pair the solver knows: plain, colour-mixing, tensile and powder water, a solid
// box that must not mix, an elastic one whose own pairs carry no density, falling into a
// basin with a swinging plank; particles, velocities and the plank at the end.
std::vector<float> run_mixed_scene() {
  World w;
  add_basin(w.ground, 100, 500, 200, 500);
  b2BodyDef bd;
  bd.type = b2_dynamicBody;
  bd.position = m(300, 380);
  b2Body* plank = w.world.CreateBody(&bd);
  add_strip(plank, {200, 380}, {400, 380}, 4, 2);
  b2RevoluteJointDef jd;
  jd.Initialize(w.ground, plank, m(300, 380));
  w.world.CreateJoint(&jd);
  fill(w.ps, 100, 300, 440, 500, kColorMixing);
  fill(w.ps, 300, 500, 440, 500, kTensile);
  fill(w.ps, 100, 500, 420, 440, kPowder);
  GroupDef solid;
  solid.group_flags = kSolidGroup;
  solid.x = 180;
  solid.y = 300;
  solid.half_w = solid.half_h = 32;
  w.ps.create_group(solid);
  GroupDef elastic;
  elastic.flags = kSpring | kElastic;
  elastic.x = 400;
  elastic.y = 280;
  elastic.half_w = 40;
  elastic.half_h = 24;
  w.ps.create_group(elastic);
  w.step(180);
  std::vector<float> out;
  std::vector<float> xy;
  w.ps.gather(0, 1, xy);
  out.insert(out.end(), xy.begin(), xy.end());
  for (ParticleHandle h = 0; h < 2000; ++h) {
    if (!w.ps.exists(h)) continue;
    const State st = read(w.ps, h);
    out.push_back(st.vx);
    out.push_back(st.vy);
  }
  out.push_back(plank->GetAngle());
  return out;
}

// The solver works its pair terms out eight at a time where the processor allows; that must be
// the very same arithmetic as the portable form's.
TEST(ParticleApi, WidePairKernelsGiveTheSameRunAsThePortableOnes) {
  if (!wide_pair_kernels()) GTEST_SKIP() << "no wide pair kernels on this processor";
  const std::vector<float> wide = run_mixed_scene();
  set_wide_pair_kernels(false);
  const std::vector<float> portable = run_mixed_scene();
  set_wide_pair_kernels(true);
  ASSERT_EQ(wide.size(), portable.size());
  EXPECT_GT(wide.size(), 1000u);
  EXPECT_EQ(std::memcmp(wide.data(), portable.data(), wide.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace dp::particles::test
