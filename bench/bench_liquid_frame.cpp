// One whole frame of a basin level: timers, input, physics, the particle step, the end-of-frame
// steps (the catch box moves its zone), the drawing of the view with the liquid render and the
// catch box count, on one thread.
//
//   - the heaviest basin level laid out so far (level 6, 726 particles);
//   - a wide test basin filled by the same row fill with 3000 particles;
//   - as the reference in the same run, the same rooms with the views hidden (no drawing, so no
//     render and no count) and an empty level (the bar alone).
// Each runs 120 frames first, so that the fill has swollen and the water stands. The medians
// and ratios are printed at the end.
//
//   bench_liquid_frame [--benchmark_filter=...]
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "liquid/row_fill.h"
#include "liquid/static_water.h"
#include "platform/game.h"
#include "support/game/headless.h"
#include "platform/particles/particle_system.h"
#include "platform/render/renderer.h"
#include "shell/game_kinds.h"

namespace {

using namespace dp;

struct BenchGame {
  explicit BenchGame(const std::string& room) {
    init_headless_sdl();
    data_dir = make_temp_dir("drizzlepot-bench");
    game = std::make_unique<Game>(headless_options(data_dir, room), game_registrars());
    if (!game->ok()) {
      std::fprintf(stderr, "%s\n", game->error().c_str());
      return;
    }
    game->render().set_threads(1);
    game->start();
  }
  ~BenchGame() {
    game.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_dir, ec);
  }
  std::string data_dir;
  std::unique_ptr<Game> game;
};

// Fills the wide test basin (inner faces x 90 and 1190, floor 640) by the basin row fill from
// the floor up until `count` particles stand in it.
void fill_wide_basin(Game& g, int count) {
  auto* water = g.first_as<StaticWater>("static_water_cntrl");
  if (!water) return;
  const std::vector<Vec2> outline{{90, 0}, {90, 640}, {1190, 640}, {1190, 0}};
  const int per_row = static_cast<int>(fill_basin_rows(outline, 600, 601).size());
  const float rows = static_cast<float>((count + per_row - 1) / per_row);
  const float y_start = 632.f - kRowSpacing * (rows - 1);
  for (Vec2 p : fill_basin_rows(outline, y_start, 633)) {
    if (water->list.iCnt() >= count) break;
    water->list.create(g.particles(), NewParticle{water->settings.flags, p, {0, 0}, colors::white, 1.f, 1});
  }
}

void run_room(benchmark::State& state, const char* room, int extra_particles, bool draw) {
  BenchGame b(room);
  if (!b.game || !b.game->ok()) {
    state.SkipWithError("the game did not start");
    return;
  }
  if (extra_particles > 0) fill_wide_basin(*b.game, extra_particles);
  b.game->view(0).visible = draw;
  for (int i = 0; i < 120; ++i) b.game->run_frame();
  for (auto _ : state) {
    b.game->run_frame();
    benchmark::DoNotOptimize(b.game->frame());
  }
  state.counters["particles"] = b.game->particles().count();
}

void BM_Frame_Level6(benchmark::State& s) { run_room(s, "room_Drizzlepot_06", 0, true); }
void BM_Frame_Basin3000(benchmark::State& s) { run_room(s, "room_liquid_test_heavy", 3000, true); }
void BM_NoDraw_Level6(benchmark::State& s) { run_room(s, "room_Drizzlepot_06", 0, false); }
void BM_NoDraw_Basin3000(benchmark::State& s) { run_room(s, "room_liquid_test_heavy", 3000, false); }
void BM_Frame_EmptyLevel(benchmark::State& s) { run_room(s, "room_Drizzlepot_02", 0, true); }

#define LIQUID_BENCH(fn) \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(1.0)
LIQUID_BENCH(BM_Frame_Level6);
LIQUID_BENCH(BM_Frame_Basin3000);
LIQUID_BENCH(BM_NoDraw_Level6);
LIQUID_BENCH(BM_NoDraw_Basin3000);
LIQUID_BENCH(BM_Frame_EmptyLevel);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void print_summary() const {
    auto get = [&](const char* n) {
      auto it = medians_.find(n);
      return it == medians_.end() ? -1.0 : it->second;
    };
    const double empty = get("BM_Frame_EmptyLevel");
    std::printf("\nWhole frame, one thread, median (ms), and against the empty level:\n");
    for (const char* n : {"BM_Frame_Level6", "BM_Frame_Basin3000", "BM_NoDraw_Level6", "BM_NoDraw_Basin3000",
                          "BM_Frame_EmptyLevel"}) {
      const double t = get(n);
      if (t < 0) continue;
      std::printf("  %-22s %7.3f ms  %5.1fx\n", n, t, empty > 0 ? t / empty : 0.0);
    }
    const double full = get("BM_Frame_Basin3000"), bare = get("BM_NoDraw_Basin3000");
    if (full > 0 && bare > 0)
      std::printf("  3000 particles: drawing, render and count %.3f ms of %.3f ms\n", full - bare, full);
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_summary();
  benchmark::Shutdown();
  return 0;
}
