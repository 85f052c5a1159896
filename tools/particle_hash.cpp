// Steps the liquid through a few fixed scenes and prints a hash of every particle's position,
// velocity and colour at the end of each (ParticleSystem::fingerprint), so that a change meant
// to make the particle step cheaper without changing what it computes can be checked bit for
// bit: run it on the build before the change and on the build after, and compare the lines.
//
//   tool_particle_hash [--frames=N] [SCENE...]
//
// Scenes: column (the particle benchmarks' released column of 1000, 300 steps), stream (drops
// poured on a swinging plank in a basin, 1500 steps), and any room name, played as the frame
// benchmarks play it: its hint line drawn, go pressed, N frames (1800 by default). Without
// scenes: column, stream and rooms 16, 05 and 19. Exits 1 if a room cannot be played.
#include <box2d/box2d.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../bench/played_level.h"
#include "../bench/released_column.h"
#include "../bench/swinging_plank.h"
#include "platform/particles/particle_system.h"
#include "platform/units.h"

namespace {

namespace dpp = dp::particles;
constexpr float kDt = 1.f / 60.f;

void step_world(b2World& world) { world.Step(kDt, dp::kVelocityIterations, dp::kPositionIterations); }

// The released column: a square of water against a tank's wall, its gate taken away.
void column(uint64_t& hash, int& count) {
  constexpr int kCount = 1000;
  dp::bench::ReleasedColumnTank tank(kCount);
  dpp::ParticleSystem ps(tank.world);
  tank.fill(ps, kCount);
  tank.open();
  for (int f = 0; f < 300; ++f) {
    step_world(tank.world);
    ps.step(kDt);
  }
  hash = ps.fingerprint();
  count = ps.count();
}

// A stream of fast drops on a kinematic plank that swings to and fro over a basin.
void stream(uint64_t& hash, int& count) {
  dp::bench::SwingingPlankBasin scene;
  b2World& world = scene.world;
  // A dynamic box that floats and is knocked about, so bodies take the water's pushes too.
  b2BodyDef box_def;
  box_def.type = b2_dynamicBody;
  box_def.position = dp::bench::room_m(900, 600);
  b2Body* box = world.CreateBody(&box_def);
  b2PolygonShape box_shape;
  box_shape.SetAsBox(dp::px_to_m(30), dp::px_to_m(20));
  box->CreateFixture(&box_shape, 0.5f);
  dpp::ParticleSystem ps(world);
  for (int frame = 0; frame < 1500; ++frame) {
    scene.pour(ps, frame, 2500);
    step_world(world);
    ps.step(kDt);
  }
  hash = ps.fingerprint();
  count = ps.count();
}

}  // namespace

int main(int argc, char** argv) {
  long frames = 1800;
  std::vector<std::string> scenes;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--frames=", 9) == 0) {
      frames = std::max(1L, std::atol(argv[i] + 9));
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "usage: %s [--frames=N] [column|stream|ROOM...]\n", argv[0]);
      return 2;
    } else {
      scenes.emplace_back(argv[i]);
    }
  }
  if (scenes.empty())
    scenes = {"column", "stream", "room_Drizzlepot_16", "room_Drizzlepot_05", "room_Drizzlepot_19"};
  int failed = 0;
  for (const std::string& scene : scenes) {
    uint64_t hash = 0;
    int count = 0;
    if (scene == "column") {
      column(hash, count);
    } else if (scene == "stream") {
      stream(hash, count);
    } else {
      std::string error;
      const dp::played::Run run = dp::played::play(scene, std::string(), frames, true, &error);
      if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", scene.c_str(), error.c_str());
        ++failed;
        continue;
      }
      if (!run.has_hint) std::fprintf(stderr, "%s: no hint, played without one\n", scene.c_str());
      hash = run.particle_fingerprint;
      count = run.last_particles;
    }
    std::printf("%-22s %016" PRIx64 "  %d particles\n", scene.c_str(), hash, count);
    std::fflush(stdout);
  }
  return failed ? 1 : 0;
}
