// The liquid frame of a main level: blobs drawn additively on a 1280 x 768 canvas, six opaque
// sharpening fills, two canvas copies for the rim highlight and two compositions onto the
// screen. The fast path and the reference (general) path run in the same program; the figures
// that matter are printed at the end: the median frame time of each and their ratio.
//
//   bench_render_liquid [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "support/liquid_frame.h"
#include "platform/render/sprite_bank.h"
#include "median_summary.h"

namespace {

using namespace dp;

const Sprite& blob() {
  static SpriteBank bank = [] {
    SpriteBank b;
    std::string error;
    if (!b.load(DRIZZLEPOT_CONTENT_DIR, &error)) std::fprintf(stderr, "sprites: %s\n", error.c_str());
    return b;
  }();
  static Sprite none;
  const Sprite* s = bank.find("spr_blob");
  return s ? *s : none;
}

void run_frames(benchmark::State& state, bool fast) {
  const int count = static_cast<int>(state.range(0));
  Renderer r(1280, 768);
  r.set_fast_paths(fast);
  liquid_frame::Canvases c;
  const std::vector<float> pool = liquid_frame::fake_pool(count);
  liquid_frame::draw_backdrop(r);
  liquid_frame::render(r, c, blob(), pool);  // first frame builds the fill tables
  for (auto _ : state) {
    liquid_frame::render(r, c, blob(), pool);
    r.flush();
    benchmark::DoNotOptimize(r.screen().data());
  }
  state.counters["blobs"] = count;
}

void BM_LiquidFrame_Fast(benchmark::State& s) { run_frames(s, true); }
void BM_LiquidFrame_General(benchmark::State& s) { run_frames(s, false); }

// The passes on their own (fast path), to see where a frame's time goes.
void BM_Pass(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  Renderer r(1280, 768);
  liquid_frame::Canvases c;
  const std::vector<float> pool = liquid_frame::fake_pool(3000);
  liquid_frame::render(r, c, blob(), pool);
  for (auto _ : state) {
    switch (which) {
      case 0:  // clear + blobs
        r.set_target(c.water);
        r.clear(colors::white, 0.f);
        r.set_blend(BlendMode::additive());
        r.draw_particles(blob(), 0, pool.data(), pool.size() / 2);
        r.reset_target();
        break;
      case 1:  // six sharpening fills (on an already sharpened canvas: the same work)
        r.set_target(c.water);
        r.set_blend(liquid_frame::kSharpen);
        for (int i = 0; i < 6; ++i) r.fill_rect(0, 0, 1280, 768, colors::white);
        r.reset_target();
        break;
      case 2:
        liquid_frame::draw_highlights(r, c);
        break;
      case 3:
        liquid_frame::compose(r, c);
        break;
    }
    r.flush();
  }
}

BENCHMARK(BM_LiquidFrame_Fast)->Arg(1000)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond)
    ->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_LiquidFrame_General)->Arg(1000)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond)
    ->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Pass)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Collects the median real time per benchmark to print the fast/general ratios.
void print_ratios(const dp::bench::Medians& m) {
  std::printf("\nLiquid frame, median (ms):\n");
  for (const char* n : {"1000", "3000", "6000"}) {
    const double* f = m.find(std::string("BM_LiquidFrame_Fast/") + n);
    const double* g = m.find(std::string("BM_LiquidFrame_General/") + n);
    if (!f || !g) continue;
    std::printf("  %5s blobs: fast %7.3f  general %8.3f  general/fast %5.1fx\n", n, *f, *g, *g / *f);
  }
}

}  // namespace

int main(int argc, char** argv) { return dp::bench::run_with_summary(argc, argv, print_ratios); }
