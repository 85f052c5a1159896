// Box groups: their lattice, rigid and solid groups, springs.
#include <gtest/gtest.h>

#include "particle_fixture.h"

namespace dp::particles::test {
namespace {

TEST(ParticleGroups, BoxLatticeIsNumberedRowByRow) {
  struct Case { float radius, half_w, half_h; int count, per_row; };
  const Case cases[] = {
      {16, 100, 100, 81, 9},     // the heated blocks of the laboratory
      {16, 100, 120, 99, 9},
      {8, 100, 100, 289, 17},    // the soft bodies with eyes read particles 8, 136, 152, 280
      {8, 12, 12, 9, 3},         // a side of exactly two spacings keeps its last particle
  };
  for (const Case& c : cases) {
    World w;
    Settings s;
    s.radius = c.radius;
    s.density = 0.1f;
    w.ps.apply_settings(s);
    GroupDef g;
    g.x = 500;
    g.y = 300;
    g.half_w = c.half_w;
    g.half_h = c.half_h;
    const GroupHandle gh = w.ps.create_group(g);
    ASSERT_NE(gh, kNoGroup);
    ASSERT_EQ(w.ps.group_count(gh), c.count) << c.radius << " " << c.half_h;
    const float spacing = 1.5f * c.radius;
    const int rows = c.count / c.per_row;
    for (int k = 0; k < c.count; ++k) {
      const State st = read(w.ps, w.ps.group_particle(gh, k));
      EXPECT_FLOAT_EQ(st.x, 500 + (static_cast<float>(k % c.per_row) - 0.5f * (c.per_row - 1)) * spacing);
      EXPECT_FLOAT_EQ(st.y, 300 + (static_cast<float>(k / c.per_row) - 0.5f * (rows - 1)) * spacing);
    }
    EXPECT_EQ(w.ps.group_particle(gh, c.count), kNoParticle);
    EXPECT_NEAR(w.ps.group_center(gh).x, 500, 1e-3);
    EXPECT_NEAR(w.ps.group_center(gh).y, 300, 1e-3);
  }
}

// A rigid block dropped at an angle onto a floor, with loose water around: it lands, turns
// towards flat, and its corner particles stay exactly where its lattice puts them.
TEST(ParticleGroups, RigidGroupKeepsItsShape) {
  World w;
  Settings s;
  s.radius = 16;
  s.density = 0.1f;
  w.ps.apply_settings(s);
  add_basin(w.ground, 100, 900, 100, 700);
  GroupDef g;
  g.group_flags = kRigidGroup;
  g.flags = kColorMixing;
  g.x = 500;
  g.y = 300;
  g.half_w = g.half_h = 100;
  g.angle_deg = 20;
  const GroupHandle gh = w.ps.create_group(g);
  ASSERT_EQ(w.ps.group_count(gh), 81);
  EXPECT_NEAR(w.ps.group_angle_deg(gh), 20.f, 1e-4f);
  fill(w.ps, 100, 900, 620, 684, 0, 2);
  std::vector<float> xy;
  for (int f = 0; f < 600; ++f) {
    w.step();
    if (f % 50 != 0) continue;
    w.ps.group_positions(gh, xy);
    ASSERT_EQ(xy.size(), 162u);
    const Vec2 c = w.ps.group_center(gh);
    const float a = w.ps.group_angle_deg(gh) * static_cast<float>(M_PI / 180);
    // Every particle at centre + R(angle) * its lattice place.
    for (int k = 0; k < 81; ++k) {
      const float lx = (k % 9 - 4) * 24.f, ly = (k / 9 - 4) * 24.f;
      EXPECT_NEAR(xy[2 * k], c.x + std::cos(a) * lx - std::sin(a) * ly, 0.05f) << k;
      EXPECT_NEAR(xy[2 * k + 1], c.y + std::sin(a) * lx + std::cos(a) * ly, 0.05f) << k;
    }
  }
  // Corners 0, 8, 80, 72 go round the block; its sides keep 8 spacings of 24 px.
  const int corners[4] = {0, 8, 80, 72};
  for (int i = 0; i < 4; ++i) {
    const int p = corners[i], q = corners[(i + 1) % 4];
    EXPECT_NEAR(std::hypot(xy[2 * p] - xy[2 * q], xy[2 * p + 1] - xy[2 * q + 1]), 192.f, 0.05f);
  }
  EXPECT_GT(w.ps.group_center(gh).y, 500.f) << "it fell";
  EXPECT_LT(w.ps.group_center(gh).y, 700.f - 96.f);
  // It turns from its 20 degrees towards flat; the loose water caught under one side (the
  // block is as dense as the water) props it up a little.
  EXPECT_LT(std::fabs(std::remainder(w.ps.group_angle_deg(gh), 90.f)), 12.f) << "lies nearly flat";
}

// Two solid groups of liquid do not mix: after they meet, a line still separates them.
TEST(ParticleGroups, SolidGroupsDoNotMix) {
  World w;
  add_basin(w.ground, 100, 700, 100, 700);
  GroupDef g;
  g.group_flags = kSolidGroup;
  g.flags = kColorMixing;
  g.half_w = 60;
  g.half_h = 60;
  g.x = 330;
  g.y = 400;
  g.r = 255;
  g.g = g.b = 0;
  const GroupHandle a = w.ps.create_group(g);
  g.x = 470;
  g.y = 380;
  g.r = 0;
  g.b = 255;
  const GroupHandle b = w.ps.create_group(g);
  w.step(400);
  std::vector<float> pa, pb;
  w.ps.group_positions(a, pa);
  w.ps.group_positions(b, pb);
  // Of the two bodies each keeps to itself, meeting the other along one boundary: a particle
  // of either whose neighbours (within 1.5 spacings) are mostly the other's has been carried
  // into it. And neither takes the other's colour.
  auto carried_in = [](const std::vector<float>& own, const std::vector<float>& other) {
    int n = 0;
    auto near = [](const std::vector<float>& xy, float x, float y) {
      int k = 0;
      for (size_t j = 0; j < xy.size(); j += 2) k += std::hypot(xy[j] - x, xy[j + 1] - y) < 24.f;
      return k;
    };
    for (size_t i = 0; i < own.size(); i += 2)
      n += near(other, own[i], own[i + 1]) > near(own, own[i], own[i + 1]) - 1;
    return n;
  };
  // (121 particles each; a few at the boundary may count either way.)
  EXPECT_LE(carried_in(pa, pb), 4);
  EXPECT_LE(carried_in(pb, pa), 4);
  EXPECT_EQ(w.ps.colour(w.ps.group_particle(a, 0)), colors::red);
  EXPECT_EQ(w.ps.colour(w.ps.group_particle(b, 0)), colors::blue);
}

// An elastic block holds together when it lands; plain liquid of the same box spreads out.
TEST(ParticleGroups, ElasticGroupHoldsTogether) {
  auto width_after_landing = [](uint32_t flags) {
    World w;
    add_box(w.ground, 0, 600, 1200, 604);
    GroupDef g;
    g.flags = flags;
    g.x = 600;
    g.y = 450;
    g.half_w = g.half_h = 60;
    const GroupHandle gh = w.ps.create_group(g);
    w.step(240);
    std::vector<float> xy;
    w.ps.group_positions(gh, xy);
    float lo = 1e9f, hi = -1e9f;
    for (size_t i = 0; i < xy.size(); i += 2) {
      lo = std::min(lo, xy[i]);
      hi = std::max(hi, xy[i]);
    }
    return hi - lo;
  };
  const float elastic = width_after_landing(kSpring | kElastic | kViscous);
  const float liquid = width_after_landing(0);
  // Made 120 px wide: it may squash a little as it lands, while the liquid runs flat.
  EXPECT_LT(elastic, 180.f);
  EXPECT_GT(liquid, elastic + 60.f);
}

TEST(ParticleGroups, DestroyingParticlesKeepsTheGroupsOrder) {
  World w;
  w.world.SetGravity(b2Vec2(0, 0));
  GroupDef g;
  g.group_flags = kRigidGroup;
  g.half_w = g.half_h = 12;  // 3 x 3
  g.x = g.y = 100;
  const GroupHandle gh = w.ps.create_group(g);
  const ParticleHandle second = w.ps.group_particle(gh, 1), third = w.ps.group_particle(gh, 2);
  w.ps.destroy(w.ps.group_particle(gh, 0));
  EXPECT_EQ(w.ps.group_count(gh), 8);
  EXPECT_EQ(w.ps.group_particle(gh, 0), second);
  EXPECT_EQ(w.ps.group_particle(gh, 1), third);
  w.step(10);
  EXPECT_NEAR(read(w.ps, third).x - read(w.ps, second).x, 12.f, 1e-3f);
  w.ps.destroy_group(gh);
  EXPECT_FALSE(w.ps.group_exists(gh));
  EXPECT_EQ(w.ps.count(), 0);
  w.step();
}

}  // namespace
}  // namespace dp::particles::test
