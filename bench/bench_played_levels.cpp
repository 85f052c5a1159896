// The frame of the main levels as played: every level with its hint line drawn and go pressed,
// 1800 frames (half a minute of play), each frame timed whole and phase by phase (logic,
// physics, particles, drawing, the liquid render, the catch box counting).
//
// First a survey of every main level, once each; then the heaviest of them (by median frame)
// and, as the reference in the same run, a truly empty level (the level bar alone, no liquid)
// are played again five times. The table and the figures that matter are printed at the end:
// median frame of the heaviest level, its phases, and its ratio to the empty level.
//
// The game runs as a player runs it. For the one-core figure pin it: taskset -c 0
// bench_played_levels.
//
//   bench_played_levels [--frames=N] [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "played_level.h"
#include "shell/room_order.h"

namespace {

using namespace dp;

const std::string kEmptyLevelFile = std::string(DRIZZLEPOT_BENCH_DIR) + "/rooms/room_Drizzlepot_empty.json";
constexpr const char* kEmptyName = "empty_level";
long g_frames = 1800;

// The last run of each room, and the medians of the repeated runs.
std::map<std::string, played::Run> g_survey;
std::map<std::string, std::vector<played::Run>> g_repeats;

void play_into(benchmark::State& state, const std::string& room, bool repeat) {
  const bool empty = room == kEmptyName;
  played::Run run;
  for (auto _ : state) {
    std::string error;
    run = played::play(empty ? std::string() : room, empty ? kEmptyLevelFile : std::string(), g_frames, !empty, &error);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    double total = 0;
    for (const played::Frame& f : run.frames) total += f.total_ms;
    state.SetIterationTime(total * 1e-3);
  }
  state.counters["median_ms"] = run.median_ms();
  state.counters["mean_ms"] = run.mean_ms();
  state.counters["draw_ms"] = run.part_mean_ms(played::kDrawing) + run.part_mean_ms(played::kLiquidRender);
  state.counters["particles"] = run.most_particles;
  state.counters["particles_ms"] = run.part_mean_ms(played::kParticles);
  state.counters["won"] = run.won ? 1 : 0;
  if (repeat) g_repeats[room].push_back(std::move(run));
  else g_survey[room] = std::move(run);
}

void register_run(const std::string& prefix, const std::string& room, bool repeat) {
  benchmark::RegisterBenchmark((prefix + "/" + room).c_str(),
                               [room, repeat](benchmark::State& s) { play_into(s, room, repeat); })
      ->Iterations(1)
      ->Repetitions(repeat ? 5 : 1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

std::vector<std::string> main_levels() {
  // The room order of the game: rooms 1 to 80 are the main levels.
  init_headless_sdl();
  const std::string dir = make_temp_dir("drizzlepot-bench");
  std::vector<std::string> rooms;
  {
    Game game(headless_options(dir), game_registrars());
    if (!game.ok()) {
      std::fprintf(stderr, "%s\n", game.error().c_str());
      std::exit(2);
    }
    // Room names from the content's order.
    for (int i = 1; i <= 80 && i < game.room_count(); ++i) {
      const std::string& name = game.content().room_order()[static_cast<size_t>(i)];
      if (is_main_level(name)) rooms.push_back(name);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return rooms;
}

void print_parts(const played::Run& r) {
  const double mean = r.mean_ms();
  for (int p = 0; p < played::kPartCount; ++p) {
    const double t = r.part_mean_ms(p);
    std::printf("    %-14s %7.3f ms  %5.1f %%\n", played::kPartNames[p], t, mean > 0 ? 100 * t / mean : 0.0);
  }
}

double median_of_medians(const std::vector<played::Run>& runs, const played::Run** middle) {
  std::vector<const played::Run*> v;
  for (const played::Run& r : runs) v.push_back(&r);
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->median_ms() < b->median_ms(); });
  *middle = v[v.size() / 2];
  return (*middle)->median_ms();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--frames=", 9) == 0) {
      g_frames = std::max(1L, std::atol(argv[i] + 9));
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 1;
    }
  }
  const std::vector<std::string> levels = main_levels();
  for (const std::string& room : levels) register_run("BM_Played", room, false);
  register_run("BM_Played", kEmptyName, false);
  benchmark::ConsoleReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::string heaviest;
  for (const auto& [room, run] : g_survey) {
    if (room == kEmptyName) continue;
    if (heaviest.empty() || run.median_ms() > g_survey[heaviest].median_ms()) heaviest = room;
  }
  std::printf("\nPlayed %ld frames a level; median and mean frame (ms):\n", g_frames);
  std::vector<std::string> order{kEmptyName};
  order.insert(order.end(), levels.begin(), levels.end());
  for (const std::string& room : order) {
    const auto it = g_survey.find(room);
    if (it == g_survey.end()) continue;
    const played::Run& run = it->second;
    const char* outcome = room == kEmptyName ? "" : !run.has_hint ? "no hint" : run.won ? "won" : "not won";
    std::printf("  %-24s median %7.3f  mean %7.3f  particle step %6.3f  drawing %6.3f  liquid %6.3f  particles %5d  %s\n",
                room.c_str(), run.median_ms(), run.mean_ms(), run.part_mean_ms(played::kParticles),
                run.part_mean_ms(played::kDrawing), run.part_mean_ms(played::kLiquidRender), run.most_particles,
                outcome);
  }
  if (heaviest.empty()) {
    benchmark::Shutdown();
    return 0;
  }

  benchmark::ClearRegisteredBenchmarks();
  register_run("BM_Heaviest", heaviest, true);
  register_run("BM_Heaviest", kEmptyName, true);
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const played::Run* heavy_run = nullptr;
  const played::Run* empty_run = nullptr;
  const double heavy = median_of_medians(g_repeats[heaviest], &heavy_run);
  const double empty = median_of_medians(g_repeats[kEmptyName], &empty_run);
  if (heavy_run) {
    std::printf("\nHeaviest level %s, played %zu times: median frame %.3f ms (median of the runs' medians),"
                " %d particles at most, %s\n",
                heaviest.c_str(), g_repeats[heaviest].size(), heavy, heavy_run->most_particles,
                heavy_run->won ? "won" : "not won");
    std::printf("  mean per frame by part (the middle run):\n");
    print_parts(*heavy_run);
    std::printf("  the draw handlers that cost most, mean per frame:\n");
    for (size_t i = 0; i < heavy_run->draw_ms_by_kind.size() && i < 6; ++i)
      std::printf("    %-24s %7.3f ms\n", heavy_run->draw_ms_by_kind[i].first.c_str(), heavy_run->draw_ms_by_kind[i].second);
  }
  if (empty_run) {
    std::printf("Empty level (the bar alone): median frame %.3f ms\n", empty);
    print_parts(*empty_run);
    if (heavy_run && empty > 0) std::printf("Heaviest / empty: %.1fx\n", heavy / empty);
  }
  benchmark::Shutdown();
  return 0;
}
