// Small worlds for the particle tests: a Box2D world with gravity (0, 10) m/s^2, helpers to
// build strips and boxes in room pixels, and the basin fill of the liquid levels.
#pragma once
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/particles/particle_system.h"
#include "support/fixture_shapes.h"
#include "platform/units.h"

namespace dp::particles::test {

constexpr float kDt = 1.f / 60.f;

inline b2Vec2 m(float x_px, float y_px) { return b2Vec2(px_to_m(x_px), px_to_m(y_px)); }

struct World {
  b2World world{b2Vec2(0, kGravity)};
  b2Body* ground = nullptr;
  ParticleSystem ps{world};

  World() {
    b2BodyDef bd;
    ground = world.CreateBody(&bd);
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world.Step(kDt, kVelocityIterations, kPositionIterations);
      ps.step(kDt);
    }
  }
};

// Box and strip fixtures in room px (support/fixture_shapes.h).
inline b2Fixture* add_box(b2Body* body, float x0, float y0, float x1, float y1, float density = 0,
                          float friction = 0.5f) {
  return support::add_box_fixture(body, x0, y0, x1, y1, density, friction);
}
inline b2Fixture* add_strip(b2Body* body, b2Vec2 a, b2Vec2 b, float density = 0, float friction = 0.5f) {
  return support::add_strip_fixture(body, a, b, density, friction);
}

// An open box: floor at y = bottom, walls at x = left and x = right, 4 px thick, outside the
// inner space [left, right] x [top, bottom].
inline void add_basin(b2Body* body, float left, float right, float top, float bottom) {
  add_box(body, left - 4, bottom, right + 4, bottom + 4);
  add_box(body, left - 4, top, left, bottom);
  add_box(body, right, top, right + 4, bottom);
}

// The liquid levels' fill: rows 8 px apart from y_start (y < y_end), particles 16 px apart,
// 16 px in from both walls (for radius 8; scale stretches it for other radii).
inline std::vector<ParticleHandle> fill(ParticleSystem& ps, float left, float right,
                                        float y_start, float y_end, uint32_t flags = 0,
                                        float scale = 1) {
  std::vector<ParticleHandle> out;
  for (float y = y_start; y < y_end; y += 8 * scale)
    for (float x = left + 16 * scale; x <= right - 16 * scale; x += 16 * scale) {
      ParticleDef d;
      d.flags = flags;
      d.x = x;
      d.y = y;
      out.push_back(ps.create(d));
    }
  return out;
}

struct State {
  float x, y, vx, vy;
};
inline State read(const ParticleSystem& ps, ParticleHandle h) {
  float o[4] = {0, 0, 0, 0};
  ps.read(h, kReadPosition | kReadVelocity, o);
  return {o[0], o[1], o[2], o[3]};
}
inline float max_speed(const ParticleSystem& ps, const std::vector<ParticleHandle>& hs) {
  float v = 0;
  for (ParticleHandle h : hs) {
    const State s = read(ps, h);
    v = std::max(v, std::hypot(s.vx, s.vy));
  }
  return v;
}

}  // namespace dp::particles::test
