// The released column of the particle benchmarks: a square column of water standing against
// the left wall of a tank of 4 px strips, wide enough for it to run out for a second, held by
// a gate (a static body) that is removed to release it.
#pragma once
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/particles/particle_system.h"
#include "platform/units.h"

namespace dp::bench {

inline b2Vec2 room_m(float x, float y) { return b2Vec2(px_to_m(x), px_to_m(y)); }

// A floor and two walls of 4 px strips, 40 px long each.
inline void add_strip_basin(b2World& world, float left, float right, float top, float bottom) {
  b2BodyDef bd;
  b2Body* body = world.CreateBody(&bd);
  auto strip = [&](float x0, float y0, float x1, float y1) {
    b2PolygonShape s;
    s.SetAsBox(px_to_m(0.5f * (x1 - x0)), px_to_m(0.5f * (y1 - y0)),
               room_m(0.5f * (x0 + x1), 0.5f * (y0 + y1)), 0);
    body->CreateFixture(&s, 0);
  };
  for (float x = left - 4; x < right + 4; x += 40) strip(x, bottom, std::min(x + 40, right + 4), bottom + 4);
  for (float y = top; y < bottom; y += 40) {
    strip(left - 4, y, left, std::min(y + 40, bottom));
    strip(right, y, right + 4, std::min(y + 40, bottom));
  }
}

struct ReleasedColumnTank {
  b2World world{b2Vec2(0, kGravity)};
  b2Body* gate = nullptr;
  float left = 100, side = 0, bottom = 0;

  // The tank and gate for a column of n particles (each (2 r)^2 = 256 px^2 at rest).
  explicit ReleasedColumnTank(int n) {
    side = std::sqrt(static_cast<float>(n) * 256.f);
    bottom = side + 200;
    add_strip_basin(world, left, left + 4.f * side + 800.f, 0, bottom);
    b2BodyDef bd;
    gate = world.CreateBody(&bd);
    b2PolygonShape s;
    s.SetAsBox(px_to_m(2), px_to_m(0.5f * bottom), room_m(left + side + 2, 0.5f * bottom), 0);
    gate->CreateFixture(&s, 0);
  }
  // The column as particles, 16 px apart from the floor up.
  void fill(particles::ParticleSystem& ps, int n) const {
    const int per_row = static_cast<int>(side / 16);
    for (int k = 0; k < n; ++k) {
      particles::ParticleDef d;
      d.x = left + 8 + 16.f * static_cast<float>(k % per_row);
      d.y = bottom - 8 - 16.f * static_cast<float>(k / per_row);
      ps.create(d);
    }
  }
  void open() {
    world.DestroyBody(gate);
    gate = nullptr;
  }
};

}  // namespace dp::bench
