// Pictures drawn scaled and turned, as the levels draw them: the basin piece (100 x 16) turned
// by a quarter and narrowed, the same piece only narrowed, the no-draw zone stretched over a
// tall band, a piece at an angle that is no multiple of 90 degrees, and a basin wall as it is
// drawn in play (a pinned body: a few hundredths of a degree off its quarter turn). Each in
// the fast path and the reference (per-pixel double arithmetic) in the same run; the ratios
// are printed at the end.
//
//   bench_render_sprites [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/render/renderer.h"
#include "platform/render/sprite_bank.h"
#include "median_summary.h"

namespace {

using namespace dp;

const SpriteBank& bank() {
  static SpriteBank b = [] {
    SpriteBank s;
    std::string error;
    if (!s.load(DRIZZLEPOT_CONTENT_DIR, &error)) std::fprintf(stderr, "sprites: %s\n", error.c_str());
    return s;
  }();
  return b;
}

struct Case {
  const char* sprite;
  float xscale, yscale, angle;
};
const Case kCases[] = {
    {"spr_liquid_bath_part", 0.88f, 1.f, 90.f},   // 0: a basin wall
    {"spr_liquid_bath_part", 0.92f, 1.f, 0.f},    // 1: a basin floor
    {"spr_no_draw_zone", 2.625f, 6.5f, 0.f},      // 2: the no-draw zone of level 17
    {"spr_liquid_bath_part", 1.f, 1.f, 33.f},     // 3: a piece at an angle
    {"spr_liquid_bath_part", 0.88f, 1.f, 90.02f}, // 4: a basin wall in play
};

void run(benchmark::State& state, bool fast) {
  const Case& c = kCases[state.range(0)];
  const Sprite* s = bank().find(c.sprite);
  if (!s) {
    state.SkipWithError("no such sprite");
    return;
  }
  Renderer r(1280, 768);
  r.set_fast_paths(fast);
  r.clear(Rgb{30, 34, 48}, 1.f);
  // Forty copies over the screen, at fractional positions as laid out rooms have them.
  for (auto _ : state) {
    for (int i = 0; i < 40; ++i)
      r.draw_sprite(*s, 0, 100.f + 27.3f * static_cast<float>(i), 80.f + 13.7f * static_cast<float>(i % 20),
                    c.xscale, c.yscale, c.angle);
    benchmark::DoNotOptimize(r.screen().data());
  }
  state.counters["sprites"] = benchmark::Counter(40.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void BM_Sprites_Fast(benchmark::State& s) { run(s, true); }
void BM_Sprites_Reference(benchmark::State& s) { run(s, false); }
BENCHMARK(BM_Sprites_Fast)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Sprites_Reference)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void print_ratios(const dp::bench::Medians& m) {
  const char* names[] = {"quarter turn, narrowed", "narrowed", "stretched zone", "at 33 degrees",
                         "at 90.02 degrees"};
  std::printf("\n40 sprites, median (us):\n");
  for (int i = 0; i < 5; ++i) {
    const double* f = m.find("BM_Sprites_Fast/" + std::to_string(i));
    const double* g = m.find("BM_Sprites_Reference/" + std::to_string(i));
    if (!f || !g) continue;
    std::printf("  %-24s fast %8.1f  reference %8.1f  reference/fast %5.1fx\n", names[i], *f, *g, *g / *f);
  }
}

}  // namespace

int main(int argc, char** argv) { return dp::bench::run_with_summary(argc, argv, print_ratios); }
