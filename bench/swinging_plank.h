// The stream of the particle benchmarks: a basin of 4 px strips with a kinematic plank of ten
// strips swinging to and fro over it, and fast drops poured onto the plank.
#pragma once
#include <box2d/box2d.h>

#include <cmath>

#include "platform/particles/particle_system.h"
#include "platform/units.h"
#include "released_column.h"

namespace dp::bench {

struct SwingingPlankBasin {
  b2World world{b2Vec2(0, kGravity)};
  b2Body* plank = nullptr;

  SwingingPlankBasin() {
    add_strip_basin(world, 100, 1180, 300, 740);
    b2BodyDef bd;
    bd.type = b2_kinematicBody;
    bd.position = room_m(640, 450);
    plank = world.CreateBody(&bd);
    for (float x = -200; x < 200; x += 40) {
      b2PolygonShape s;
      s.SetAsBox(px_to_m(20), px_to_m(2), room_m(x + 20, 0), 0);
      plank->CreateFixture(&s, 4.f);
    }
  }
  // Before frame `frame`'s step: the plank's swing, and a drop every second frame while the
  // water holds fewer than `most` particles.
  void pour(particles::ParticleSystem& ps, int frame, int most) {
    plank->SetAngularVelocity(0.8f * std::sin(static_cast<float>(frame) * 0.05f));
    if (frame % 2 == 0 && ps.count() < most) {
      particles::ParticleDef d;
      d.x = 560 + static_cast<float>(frame % 5) * 6;
      d.y = 320;
      d.vx = 5;
      d.vy = 300;
      ps.create(d);
    }
  }
};

}  // namespace dp::bench
