// Loading a big room: the first level with N more catch boxes or N more wall pieces, each
// apart from the others, read, checked, entered and run for its first frame. The time per
// instance should not grow with N; each size is printed with its ratio to the smallest one
// of the same run (1.0 is proportional to the room's size).
//
//   bench_room_load [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/game.h"
#include "shell/game_kinds.h"
#include "support/game/headless.h"

namespace {

using namespace dp;

constexpr const char* kRest = "room_setting";

// The level with `n` more instances of one kind, spread on a grid so that none touches another.
std::string write_room(const std::string& dir, const std::string& kind, int n) {
  std::ifstream in(std::string(DRIZZLEPOT_CONTENT_DIR) + "/rooms/room_Drizzlepot_01.json");
  nlohmann::json room = nlohmann::json::parse(in);
  const bool box = kind == "liquid_small_box_base";
  for (int k = 0; k < n; ++k) {
    const int column = k % 40, row = k / 40;
    room["instances"].push_back({{"kind", kind},
                                 {"x", 2000 + column * (box ? 420 : 160)},
                                 {"y", 1000 + row * (box ? 160 : 60)}});
  }
  const std::string file = dir + "/big_" + kind + "_" + std::to_string(n) + ".json";
  std::ofstream(file) << room.dump();
  return file;
}

std::map<std::string, double> g_us_per_instance;  // by "kind/n"
std::map<std::string, int> g_smallest;              // by kind

void load_room(benchmark::State& state, const std::string& kind) {
  const int n = static_cast<int>(state.range(0));
  init_headless_sdl();
  const std::string dir = make_temp_dir("drizzlepot-bench-load");
  Game game(headless_options(dir, kRest), game_registrars());
  if (!game.ok()) {
    state.SkipWithError(game.error().c_str());
    return;
  }
  game.start();
  const std::string file = write_room(dir, kind, n);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::string name, error;
    if (!game.add_room_file(file, &name, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    game.goto_room(name);
    game.run_frame();  // the room is entered at the end of this frame
    game.run_frame();  // its first frame
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    game.goto_room(kRest);
    game.run_frame();
    g_us_per_instance[kind + "/" + std::to_string(n)] = s * 1e6 / n;
  }
  if (!g_smallest.count(kind) || n < g_smallest[kind]) g_smallest[kind] = n;
  state.counters["us_per_instance"] = g_us_per_instance[kind + "/" + std::to_string(n)];
}

void BM_CatchBoxes(benchmark::State& s) { load_room(s, "liquid_small_box_base"); }
void BM_WallPieces(benchmark::State& s) { load_room(s, "fix_wall"); }
BENCHMARK(BM_CatchBoxes)->RangeMultiplier(2)->Range(250, 4000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallPieces)->RangeMultiplier(2)->Range(250, 4000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\ntime per instance, as a ratio to the smallest room of its kind (1.0: proportional)\n");
  for (const auto& [key, us] : g_us_per_instance) {
    const std::string kind = key.substr(0, key.find('/'));
    const double base = g_us_per_instance[kind + "/" + std::to_string(g_smallest[kind])];
    std::printf("  %-32s %8.1f us  x%.2f\n", key.c_str(), us, us / base);
  }
  benchmark::Shutdown();
  return 0;
}
