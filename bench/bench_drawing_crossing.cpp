// The line recorder's crossing test: a 198-segment line against the thirteen uncrossable kinds
// with 50 entities each, once per frame.
//
// Reference: the same test written straight on the engine, every segment against every
// entity of every kind through Entity::hit_segment, the kind lists fetched per segment.
// Measured: CrossingCheck, which gathers the entities once with their screen boxes and hands a
// segment to the exact test only when the boxes meet.
//
// Scenes: "clear" has every entity a little away from the line (boxes apart: the usual case
// while drawing); "near" turns the tiles by 45 degrees right beside the line, so every box
// meets some segment and the exact mask test runs, yet nothing is crossed.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "drawing/line_crossing.h"
#include "platform/game.h"
#include "platform/render/sprite_bank.h"
#include "shell/game_kinds.h"

namespace dp {
namespace {

constexpr int kPerKind = 50;
constexpr int kPoints = 199;

struct Scene {
  std::unique_ptr<Game> game;
  std::vector<Vec2> line;
};

Scene make_scene(bool near) {
  static bool sdl = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return SDL_Init(0) == 0;
  }();
  (void)sdl;
  const std::string dir = "/tmp/drizzlepot-bench-crossing";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/room_bench_crossing.json")
      << R"({"width": 1280, "height": 768, "instances": []})";
  GameOptions o;
  o.content_dir = DRIZZLEPOT_CONTENT_DIR;
  o.data_dir = dir;
  o.headless = true;
  o.extra_room_file = dir + "/room_bench_crossing.json";
  Scene s;
  s.game = std::make_unique<Game>(o, game_registrars());
  s.game->start();
  // The line: a gentle wave across the room, 6 px per segment.
  for (int k = 0; k < kPoints; ++k) {
    float x = 20.f + 6.f * static_cast<float>(k);
    s.line.push_back({x, 300.f + 20.f * std::sin(x / 80.f)});
  }
  // 650 entities spread along the line, alternately above and below it, every one a 32 px
  // tile picture so that each has a precise shape to test.
  const Sprite* tile = s.game->sprites().find("spr_fix_wall");
  int n = 0;
  for (const Kind* kind : uncrossable_kinds(s.game->kinds())) {
    for (int i = 0; i < kPerKind; ++i, ++n) {
      const Vec2 on = s.line[static_cast<size_t>((n * 37) % kPoints)];
      const float side = (n % 2 == 0) ? -1.f : 1.f;
      // Clear: an upright tile whose near edge is 30 px from the line. Near: the tile turned
      // 45 degrees into a diamond whose tip stops 1 px short of the line, so its box meets
      // the segments beside it and the exact test has to look.
      InstanceDef def;
      def.kind = kind->name;
      def.angle = near ? 45.f : 0.f;
      Entity* e = s.game->create(def);
      e->set_physics(false);
      e->sprite = tile;
      const float half_diagonal = 16.f * std::sqrt(2.f);
      if (near) {
        // Turned about its top-left origin, the tile's centre lies half a diagonal right of it.
        const Vec2 centre{on.x, on.y + side * (half_diagonal + 1.f)};
        e->move_to({centre.x - half_diagonal, centre.y});
      } else {
        e->move_to({on.x - 16.f, on.y + side * 46.f - 16.f});
      }
    }
  }
  return s;
}

void BM_CrossingReference(benchmark::State& state) {
  Scene s = make_scene(state.range(0) != 0);
  int crossed = 0;
  for (auto _ : state) {
    crossed = 0;
    for (int k = 0; k + 1 < kPoints; ++k) {
      for (const Kind* kind : uncrossable_kinds(s.game->kinds())) {
        for (Entity* e : s.game->all(kind->name)) {
          if (e->hit_segment(s.line[static_cast<size_t>(k)], s.line[static_cast<size_t>(k) + 1])) {
            ++crossed;
            break;
          }
        }
      }
    }
    benchmark::DoNotOptimize(crossed);
  }
  state.counters["crossed"] = crossed;
  state.SetLabel(state.range(0) ? "near" : "clear");
}

void BM_CrossingCheck(benchmark::State& state) {
  Scene s = make_scene(state.range(0) != 0);
  int crossed = 0;
  for (auto _ : state) {
    const CrossingCheck check(*s.game);
    crossed = 0;
    for (int k = 0; k + 1 < kPoints; ++k)
      crossed += check.test(s.line[static_cast<size_t>(k)], s.line[static_cast<size_t>(k) + 1]);
    benchmark::DoNotOptimize(crossed);
  }
  state.counters["crossed"] = crossed;
  state.SetLabel(state.range(0) ? "near" : "clear");
}

BENCHMARK(BM_CrossingReference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossingCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dp

BENCHMARK_MAIN();
