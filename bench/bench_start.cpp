// Start-up to the first frame, in-process: the content read, the kinds registered, the
// pictures made and the title room's first frame run. Cold: an empty cache folder (every SVG
// rasterised and the cache written); warm: the cache of an earlier start; uncached: no cache
// folder at all (rasterised, nothing written). The ratios are printed at the end.
//
//   bench_start [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/game_kinds.h"
#include "support/game/headless.h"
#include "median_summary.h"

namespace {

using namespace dp;
namespace fs = std::filesystem;

enum class Cache { Cold, Warm, None };

void start_to_first_frame(benchmark::State& state, Cache cache) {
  init_headless_sdl();
  const std::string data = make_temp_dir("dp-bench-start");
  const std::string cache_dir = data + "/cache";
  const auto registrars = game_registrars();
  auto options = [&] {
    GameOptions o = headless_options(data);
    if (cache != Cache::None) o.cache_dir = cache_dir;
    return o;
  };
  if (cache == Cache::Warm) Game(options(), registrars);  // the earlier start that made the cache
  for (auto _ : state) {
    if (cache == Cache::Cold) {
      state.PauseTiming();
      fs::remove_all(cache_dir);
      state.ResumeTiming();
    }
    Game game(options(), registrars);
    if (!game.ok()) {
      state.SkipWithError(game.error().c_str());
      break;
    }
    game.start();
    game.run_frame();
    benchmark::DoNotOptimize(game.frame());
  }
  fs::remove_all(data);
}

void BM_Start_Cold(benchmark::State& s) { start_to_first_frame(s, Cache::Cold); }
void BM_Start_Warm(benchmark::State& s) { start_to_first_frame(s, Cache::Warm); }
void BM_Start_Uncached(benchmark::State& s) { start_to_first_frame(s, Cache::None); }
BENCHMARK(BM_Start_Cold)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Start_Warm)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Start_Uncached)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void print_ratios(const dp::bench::Medians& m) {
  const double* cold = m.find("BM_Start_Cold");
  const double* warm = m.find("BM_Start_Warm");
  const double* none = m.find("BM_Start_Uncached");
  if (!cold || !warm || !none) return;
  std::printf("\nstart to first frame, median (ms): cold %.1f  warm %.1f  uncached %.1f\n", *cold, *warm, *none);
  std::printf("  warm/cold %.2f  warm/uncached %.2f  cold/uncached %.2f (the cost of writing the cache)\n",
              *warm / *cold, *warm / *none, *cold / *none);
}

}  // namespace

int main(int argc, char** argv) { return dp::bench::run_with_summary(argc, argv, print_ratios); }
