// Two-way contact between the liquid and the rigid bodies of the Box2D world.
#include <gtest/gtest.h>

#include "particle_fixture.h"

namespace dp::particles::test {
namespace {

// A plank of the drawn line's material (density 4, friction 2, 4 px strips) on a centre pin;
// water poured onto its left half tips that side down (clockwise angle is positive, y down, so
// the left end going down is a negative angle).
TEST(ParticleBodies, PouredWaterTipsASeesaw) {
  World w;
  b2BodyDef bd;
  bd.type = b2_dynamicBody;
  bd.position = m(500, 500);
  b2Body* plank = w.world.CreateBody(&bd);
  add_strip(plank, {300, 500}, {500, 500}, 4, 2);
  add_strip(plank, {500, 500}, {700, 500}, 4, 2);
  b2RevoluteJointDef jd;
  jd.Initialize(w.ground, plank, m(500, 500));
  w.world.CreateJoint(&jd);
  std::vector<ParticleHandle> hs;
  for (int f = 0; f < 120; ++f) {
    if (f % 2 == 0) {
      ParticleDef d;
      d.x = 340 + static_cast<float>(f % 6) * 4;
      d.y = 380;
      hs.push_back(w.ps.create(d));
    }
    w.step();
  }
  EXPECT_LT(plank->GetAngle(), -0.2f);
  // And the water stays on the plank's upper side (the strips lie on the upper side of the
  // line, from -4 to 0 in its frame) rather than passing through it.
  int on_plank = 0;
  for (ParticleHandle h : hs) {
    const State s = read(w.ps, h);
    const b2Vec2 l = plank->GetLocalPoint(m(s.x, s.y));
    if (std::fabs(m_to_px(l.x)) > 190) continue;  // run off an end
    ++on_plank;
    EXPECT_LT(m_to_px(l.y), -4.f);
  }
  EXPECT_GT(on_plank, 10);
}

// Boxes dropped into settled water: a light one floats with part of it above the surface, a
// heavy one goes to the floor.
TEST(ParticleBodies, LightBoxFloatsHeavyBoxSinks) {
  struct Case { float density; bool floats; };
  for (Case c : {Case{0.5f, true}, Case{8.f, false}}) {
    World w;
    const float left = 100, right = 600, bottom = 700;
    add_basin(w.ground, left, right, 300, bottom);
    const std::vector<ParticleHandle> hs = fill(w.ps, left, right, 560, 696);
    w.step(240);
    float surface = 1e9f;
    for (ParticleHandle h : hs) surface = std::min(surface, read(w.ps, h).y);
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position = m(350, surface - 40);
    b2Body* box = w.world.CreateBody(&bd);
    b2PolygonShape s;
    s.SetAsBox(px_to_m(40), px_to_m(20));
    b2FixtureDef fd;
    fd.shape = &s;
    fd.density = c.density;
    fd.friction = 0.5f;
    box->CreateFixture(&fd);
    w.step(600);
    const float y = m_to_px(box->GetPosition().y);
    if (c.floats) {
      // The water surface now, away from the box.
      float level = 1e9f;
      for (ParticleHandle h : hs) {
        const State p = read(w.ps, h);
        if (std::fabs(p.x - 350) > 80) level = std::min(level, p.y);
      }
      EXPECT_LT(y - 20, level + 8) << "its top stands above the water";
      EXPECT_GT(y + 20, level) << "its bottom is in the water";
      EXPECT_LT(std::fabs(box->GetLinearVelocity().y), px_to_m(10.f));
    } else {
      EXPECT_GT(y, bottom - 40) << "on the floor";
    }
  }
}

// Removing a fixture or switching its body off lets the particles on it fall at the next step.
TEST(ParticleBodies, RemovedFixtureOrDisabledBodyStopsTouchingAtOnce) {
  for (bool disable : {false, true}) {
    World w;
    b2BodyDef bd;
    b2Body* shelf = w.world.CreateBody(&bd);
    b2Fixture* f = add_box(shelf, 100, 400, 500, 410);
    add_box(shelf, 96, 200, 100, 410);
    add_box(shelf, 500, 200, 504, 410);
    const std::vector<ParticleHandle> hs = fill(w.ps, 100, 500, 360, 392);
    w.step(300);
    auto mean_vy = [&] {
      float sum = 0;
      for (ParticleHandle h : hs) sum += read(w.ps, h).vy;
      return sum / static_cast<float>(hs.size());
    };
    for (ParticleHandle h : hs) ASSERT_LT(read(w.ps, h).y, 400.f);
    const float before = mean_vy();
    if (disable) {
      shelf->SetEnabled(false);
    } else {
      shelf->DestroyFixture(f);
    }
    // In the very next step the water is in free fall: its mean velocity gains g dt = 2.67
    // px/s (on the floor it would gain nothing).
    w.step(1);
    EXPECT_NEAR(mean_vy() - before, kGravity * kPixelsPerMetre * 0.5f * kDt, 0.3f);
    w.step(90);
    for (ParticleHandle h : hs) EXPECT_GT(read(w.ps, h).y, 420.f);
  }
}

// Circles and chains hold water as polygons do, and a stream hitting a dynamic ball pushes it.
TEST(ParticleBodies, CirclesAndChainsCollideAndAreAnswered) {
  World w;
  b2Vec2 cup[4] = {m(100, 300), m(100, 600), m(500, 600), m(500, 300)};
  b2ChainShape chain;
  chain.CreateChain(cup, 4, cup[0], cup[3]);
  w.ground->CreateFixture(&chain, 0);
  b2BodyDef bd;
  bd.type = b2_dynamicBody;
  bd.position = m(300, 560);
  b2Body* ball = w.world.CreateBody(&bd);
  b2CircleShape c;
  c.m_radius = px_to_m(30);
  ball->CreateFixture(&c, 50.f);  // heavy: sits on the floor under the water
  const std::vector<ParticleHandle> hs = fill(w.ps, 100, 500, 450, 520);
  w.step(300);
  for (ParticleHandle h : hs) {
    const State s = read(w.ps, h);
    EXPECT_GT(s.x, 100);
    EXPECT_LT(s.x, 500);
    EXPECT_LT(s.y, 600);
    const float dx = s.x - m_to_px(ball->GetPosition().x), dy = s.y - m_to_px(ball->GetPosition().y);
    // Off the ball by a radius, give or take a particle wedged where the ball meets the floor.
    EXPECT_GT(std::hypot(dx, dy), 30 + 8 - 3.f);
  }

  // A sideways jet against a light ball on a frictionless floor sets it rolling away.
  World j;
  j.world.SetGravity(b2Vec2(0, 0));
  bd.position = m(400, 300);
  b2Body* light = j.world.CreateBody(&bd);
  light->CreateFixture(&c, 0.5f);
  for (int f = 0; f < 60; ++f) {
    ParticleDef d;
    d.x = 200;
    d.y = 300 + static_cast<float>(f % 3) * 8 - 8;
    d.vx = 400;
    j.ps.create(d);
    j.step();
  }
  EXPECT_GT(light->GetLinearVelocity().x, 0.1f);
}

}  // namespace
}  // namespace dp::particles::test
