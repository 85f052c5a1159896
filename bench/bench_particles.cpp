// Cost of one particle step.
//
//  - WaterAtRest/N: N particles of water standing in a basin built of 4 px strips, after
//    they have settled (the basin is filled as the levels fill theirs).
//  - ScatteredWaterAtRest/N: the same water made in a shuffled order, so that neighbours lie far
//    apart in memory, as after a long time of pouring and stirring.
//  - StreamOnMovingBody: a stream of drops at the geyser's speed falling on a plank that
//    swings to and fro (the drawn line's material), with the water it has already poured.
//  - VersusBox2DCircles/N: the same settled water once as particles and once as N Box2D
//    circle bodies of the particle radius, which is what a developer would otherwise do. Both
//    are stepped in turn in the same run (20 steps of each per iteration, so the reported time
//    is that of 20 frames of both); the counter "ratio" is the circle step's time over the
//    particle step's. Sleeping is off for the circles: water in play is never all still.
//  - ReleasedColumn/N: N particles standing square behind a gate in a wide tank; the gate goes
//    and the water runs out along the floor. The first second of the run-out is timed, once
//    as particles and once as the same water of circle bodies released the same way, each
//    from a fresh start (counters particle_ms, circle_ms per step and their ratio).
//
// All single-threaded. Times are per frame step of 1/60 s.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/particles/particle_system.h"
#include "platform/units.h"
#include "released_column.h"
#include "swinging_plank.h"

namespace {

namespace dpp = dp::particles;
using dp::px_to_m;
using dp::bench::add_strip_basin;
using dp::bench::ReleasedColumnTank;
constexpr float kDt = 1.f / 60.f;

constexpr auto m = dp::bench::room_m;

// One drop of the same water as a Box2D circle body: the particle radius and density.
void add_circle_drop(b2Body* body) {
  b2CircleShape c;
  c.m_radius = px_to_m(8);
  b2FixtureDef fd;
  fd.shape = &c;
  fd.density = 2;
  fd.friction = 0.1f;
  body->CreateFixture(&fd);
}

struct Basin {
  b2World world{b2Vec2(0, dp::kGravity)};
  dpp::ParticleSystem ps{world};
  float left = 100, right = 0, bottom = 0;

  // scattered: the particles are made in a shuffled order, so that neighbours in the basin lie
  // far apart in memory, as in water that has been poured and stirred for a long time.
  explicit Basin(int n, bool scattered = false) {
    // Settled, a particle takes (2 r)^2 = 256 px^2: the basin is three times as wide as that
    // water is deep, and its walls half as high again as the water.
    const float width = std::sqrt(static_cast<float>(n) * 256.f * 3.f);
    right = left + width;
    const int per_row = static_cast<int>((width - 32) / 16) + 1;
    bottom = 1.5f * static_cast<float>(n) * 256.f / width;
    add_strip_basin(world, left, right, 0, bottom);
    std::vector<int> place(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) place[static_cast<size_t>(k)] = k;
    if (scattered) {
      uint32_t seed = 12345;  // a fixed shuffle: every run the same water
      for (int k = n - 1; k > 0; --k) {
        seed = seed * 1103515245u + 12345u;
        std::swap(place[static_cast<size_t>(k)], place[(seed >> 8) % static_cast<uint32_t>(k + 1)]);
      }
    }
    for (int k : place) {
      dpp::ParticleDef d;
      d.flags = dpp::kColorMixing;
      d.x = left + 16 + 16.f * static_cast<float>(k % per_row);
      d.y = bottom - 8 - 8.f * static_cast<float>(k / per_row);
      ps.create(d);
    }
    for (int i = 0; i < 900; ++i) step();  // 15 s: swelled, sloshed and come to rest
  }
  void step() {
    world.Step(kDt, dp::kVelocityIterations, dp::kPositionIterations);
    ps.step(kDt);
  }
};

void WaterAtRest(benchmark::State& state) {
  Basin basin(static_cast<int>(state.range(0)));
  for (auto _ : state) basin.ps.step(kDt);
  state.counters["particles"] = basin.ps.count();
}
BENCHMARK(WaterAtRest)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same water made in a shuffled order (see Basin).
void ScatteredWaterAtRest(benchmark::State& state) {
  Basin basin(static_cast<int>(state.range(0)), true);
  for (auto _ : state) basin.ps.step(kDt);
  state.counters["particles"] = basin.ps.count();
}
BENCHMARK(ScatteredWaterAtRest)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void StreamOnMovingBody(benchmark::State& state) {
  dp::bench::SwingingPlankBasin scene;
  b2World& world = scene.world;
  dpp::ParticleSystem ps(world);
  int frame = 0;
  auto frame_step = [&](bool timed) -> double {
    scene.pour(ps, frame, 3000);
    ++frame;
    world.Step(kDt, dp::kVelocityIterations, dp::kPositionIterations);
    const auto t0 = std::chrono::steady_clock::now();
    ps.step(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    return timed ? std::chrono::duration<double>(t1 - t0).count() : 0.0;
  };
  for (int i = 0; i < 1200; ++i) frame_step(false);
  for (auto _ : state) state.SetIterationTime(frame_step(true));
  state.counters["particles"] = ps.count();
}
BENCHMARK(StreamOnMovingBody)->UseManualTime()->Unit(benchmark::kMillisecond);

void VersusBox2DCircles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Basin basin(n);
  // The same water as circle bodies of the particle radius and density, stacked just apart on
  // a hexagonal lattice in the same basin and left to settle.
  b2World circles(b2Vec2(0, dp::kGravity));
  circles.SetAllowSleeping(false);  // water in play keeps moving; compare working steps
  add_strip_basin(circles, basin.left, basin.right, 0, basin.bottom);
  const float gap = 16.2f;
  int made = 0;
  for (int row = 0; made < n; ++row) {
    const float y = basin.bottom - 8.1f - row * gap * 0.8660254f;
    for (float x = basin.left + 8.1f + (row % 2) * 0.5f * gap; x < basin.right - 8.1f && made < n;
         x += gap, ++made) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.position = m(x, y);
      add_circle_drop(circles.CreateBody(&bd));
    }
  }
  for (int i = 0; i < 120; ++i) circles.Step(kDt, dp::kVelocityIterations, dp::kPositionIterations);
  // Each iteration steps both worlds kBlock times in turn: blocks rather than single steps,
  // so that neither pays for the other having just filled the caches.
  constexpr int kBlock = 20;
  double t_particles = 0, t_circles = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kBlock; ++k) basin.ps.step(kDt);
    const auto t1 = std::chrono::steady_clock::now();
    for (int k = 0; k < kBlock; ++k)
      circles.Step(kDt, dp::kVelocityIterations, dp::kPositionIterations);
    const auto t2 = std::chrono::steady_clock::now();
    t_particles += std::chrono::duration<double>(t1 - t0).count();
    t_circles += std::chrono::duration<double>(t2 - t1).count();
  }
  const double steps = static_cast<double>(state.iterations()) * kBlock;
  state.counters["particle_ms"] = 1e3 * t_particles / steps;
  state.counters["circle_ms"] = 1e3 * t_circles / steps;
  state.counters["ratio"] = t_circles / t_particles;
}
BENCHMARK(VersusBox2DCircles)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void ReleasedColumn(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  constexpr int kFrames = 60;
  double t_particles = 0, t_circles = 0;
  int moving = 0;
  for (auto _ : state) {
    {
      ReleasedColumnTank r(n);
      dpp::ParticleSystem ps(r.world);
      r.fill(ps, n);
      r.open();
      const auto t0 = std::chrono::steady_clock::now();
      for (int f = 0; f < kFrames; ++f) {
        r.world.Step(kDt, dp::kVelocityIterations, dp::kPositionIterations);
        ps.step(kDt);
      }
      t_particles += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      // How much of it was moving at the end (faster than 20 px/s).
      moving = 0;
      for (int k = 0; k < n; ++k) {
        float o[4];
        ps.read(k, dpp::kReadVelocity, o);
        moving += std::hypot(o[2], o[3]) > 20.f;
      }
    }
    {
      ReleasedColumnTank r(n);
      r.world.SetAllowSleeping(false);
      const int per_row = static_cast<int>(r.side / 16.2f);
      for (int k = 0; k < n; ++k) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position = m(r.left + 8.1f + 16.2f * static_cast<float>(k % per_row),
                        r.bottom - 8.1f - 16.2f * static_cast<float>(k / per_row));
        add_circle_drop(r.world.CreateBody(&bd));
      }
      r.open();
      const auto t0 = std::chrono::steady_clock::now();
      for (int f = 0; f < kFrames; ++f) r.world.Step(kDt, dp::kVelocityIterations, dp::kPositionIterations);
      t_circles += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
  }
  const double steps = static_cast<double>(state.iterations()) * kFrames;
  state.counters["particle_ms"] = 1e3 * t_particles / steps;
  state.counters["circle_ms"] = 1e3 * t_circles / steps;
  state.counters["ratio"] = t_circles / t_particles;
  state.counters["moving_share"] = static_cast<double>(moving) / n;
}
BENCHMARK(ReleasedColumn)->Arg(1000)->Arg(3000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
