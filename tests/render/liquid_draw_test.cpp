// A liquid canvas drawn and laid over the screen in one call gives the bytes of the calls it
// stands for, made by the reference arithmetic: on the screen and on both canvases (stale
// pixels outside the rectangles stay), over bands and over blocks of columns, for the rim and
// the echo, through views, with and without sharpening. Where it cannot make the rows one at a
// time it falls back to the calls, still the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "platform/render/band_region.h"
#include "render_fixtures.h"
#include "support/liquid_frame.h"

namespace dp {
namespace {

using F = BlendFactor;

constexpr int kScreenW = 240, kScreenH = 180, kCanvasW = 220, kCanvasH = 170;

// Clumps of water, a few lone drops (one half off the canvas's right edge, one at its top) and
// a particle at no position.
std::vector<float> water_now() {
  std::vector<float> xy = liquid_frame::fake_pool(40, 160, 150);
  for (float p : {150.f, 40.f, 190.f, 60.f, 212.f, 100.f, 30.f, 3.f})
    xy.push_back(p);
  xy.push_back(std::numeric_limits<float>::quiet_NaN());
  xy.push_back(50.f);
  return xy;
}

// Where last frame's water was: its pixels are cleared too.
std::vector<float> water_before() { return {70.f, 90.f, 175.f, 130.f}; }

BandRegion region_of(const std::vector<float>& xy, const Sprite& blob) {
  BandRegion region(kCanvasW, kCanvasH);
  const float m = 6.f;
  for (size_t k = 0; k + 1 < xy.size(); k += 2) {
    if (!std::isfinite(xy[k]) || !std::isfinite(xy[k + 1])) continue;
    region.add(xy[k] - blob.xorigin - m, xy[k + 1] - blob.yorigin - m, xy[k] - blob.xorigin + blob.width + m,
               xy[k + 1] - blob.yorigin + blob.height + m);
  }
  return region;
}

struct Scene {
  ViewTransform view = ViewTransform::identity(kScreenW, kScreenH);
  bool block_rects = true;
  Renderer::LiquidDraw d;
  std::vector<float> xy = water_now();
  std::function<void(Renderer::LiquidDraw&)> adjust;  // after the rectangles are laid out
};

struct Result {
  Surface screen, canvas, highlight;
  BlendMode blend;
  CanvasId target;
  bool one_pass = false;
};

Renderer::LiquidDraw rim_draw() {
  Renderer::LiquidDraw d;
  d.compose.cut = liquid_frame::kCut;
  d.compose.cut_x = 1;
  d.compose.cut_y = 4;
  d.compose.highlight_alpha = 0.55f;
  d.compose.tint = Rgb{40, 150, 230};
  d.compose.alpha = 0.6f;
  d.fill_mode = liquid_frame::kSharpen;
  d.fills = 6;
  d.fill_x1 = kCanvasW;
  d.fill_y1 = 768;
  return d;
}

// One liquid draw on r's canvases, by one call or by the calls; true when made in one pass.
bool draw_on(Renderer& r, CanvasId canvas, CanvasId high, const Scene& s, const std::vector<float>& before,
             bool one_call) {
  r.set_view(s.view);
  const Sprite& blob = test::blob_sprite();
  BandRegion region = region_of(s.xy, blob);
  region.unite(region_of(before, blob));
  Renderer::LiquidDraw d = s.d;
  d.compose.canvas = canvas;
  d.compose.highlight = high;
  d.rects = s.block_rects ? region.block_rects() : region.rects();
  d.blob = &blob;
  d.xy = s.xy.data();
  d.count = s.xy.size() / 2;
  d.blob_clip = region.bounds();
  if (s.adjust) s.adjust(d);

  bool one_pass = false;
  if (one_call) {
    one_pass = r.draw_liquid(d);
  } else {
    auto scissor = [&r](const ClipRect& c) {
      r.set_scissor(static_cast<float>(c.x0), static_cast<float>(c.y0), static_cast<float>(c.x1),
                    static_cast<float>(c.y1));
    };
    r.set_target(canvas);
    for (const ClipRect& c : d.rects) {
      scissor(c);
      r.clear(d.clear_colour, 0.f);
    }
    scissor(d.blob_clip);
    r.set_blend(BlendMode::additive());
    r.draw_particles(blob, 0, d.xy, d.count);
    r.set_blend(d.fill_mode);
    for (const ClipRect& c : d.rects) {
      scissor(c);
      for (int k = 0; k < d.fills; ++k) r.fill_rect(d.fill_x0, d.fill_y0, d.fill_x1, d.fill_y1, d.fill_colour, d.fill_alpha);
    }
    for (const ClipRect& c : d.rects) {
      scissor(c);
      r.draw_highlighted_canvas(d.compose);
    }
    r.reset_scissor();
  }
  return one_pass;
}

Result draw(const Scene& s, bool one_call) {
  Renderer r(kScreenW, kScreenH);
  r.set_fast_paths(one_call);
  r.draw_surface(test::random_surface(kScreenW, kScreenH, 3), 0, 0);
  const CanvasId canvas = r.create_canvas(kCanvasW, kCanvasH), high = r.create_canvas(kCanvasW, kCanvasH);
  *r.canvas(canvas) = test::random_surface(kCanvasW, kCanvasH, 4);
  *r.canvas(high) = test::random_surface(kCanvasW, kCanvasH, 5);
  const bool one_pass = draw_on(r, canvas, high, s, water_before(), one_call);
  return Result{r.screen(), *r.canvas(canvas), *r.canvas(high), r.blend(), r.target(), one_pass};
}

TEST(LiquidDraw, OneCallGivesTheBytesOfTheCalls) {
  struct Case {
    const char* name;
    bool one_pass;
    std::function<void(Scene&)> make;
  };
  const std::vector<Case> cases = {
      {"rim over blocks of columns", true, [](Scene&) {}},
      {"rim over bands", true, [](Scene& s) { s.block_rects = false; }},
      {"echo: the cut reads rows below", true, [](Scene& s) {
         s.d.compose.cut = {F::SrcAlpha, F::SrcAlpha};
         s.d.compose.cut_x = -1;
         s.d.compose.cut_y = -4;
       }},
      {"view shifted by whole pixels, port narrower than the canvas", true,
       [](Scene& s) { s.view = {12, 9, 150, 120, 20, 15, 150, 120}; }},
      {"sharpening window with fractional edges", true, [](Scene& s) {
         s.d.fill_x0 = 17.3f;
         s.d.fill_x1 = 150.6f;
       }},
      {"no sharpening", true, [](Scene& s) { s.d.fills = 0; }},
      {"colour sharpening, one fill", true, [](Scene& s) {
         s.d.fill_mode = {F::InvSrcAlpha, F::DstColor};
         s.d.fills = 1;
       }},
      {"blobs cut by a tighter clip", true, [](Scene& s) {
         s.adjust = [](Renderer::LiquidDraw& d) { d.blob_clip = {45, 20, 160, 150}; };
       }},
      {"a cut with no row kernel", true, [](Scene& s) { s.d.compose.cut = {F::DstColor, F::InvSrcAlpha}; }},
      // Made by the calls.
      {"view shifted by a fraction", false, [](Scene& s) { s.view = {10.5f, 3.25f, 180, 130, 7, 5, 180, 130}; }},
      {"a blob outside the rectangles", false, [](Scene& s) {
         s.adjust = [](Renderer::LiquidDraw& d) { d.rects.pop_back(); };
       }},
      {"rectangles that overlap", false, [](Scene& s) {
         s.adjust = [](Renderer::LiquidDraw& d) { d.rects.push_back(d.rects.front()); };
       }},
      {"rectangles bottom to top", false, [](Scene& s) {
         s.adjust = [](Renderer::LiquidDraw& d) { std::reverse(d.rects.begin(), d.rects.end()); };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.d = rim_draw();
    c.make(s);
    const Result one = draw(s, true), calls = draw(s, false);
    EXPECT_EQ(one.one_pass, c.one_pass);
    EXPECT_TRUE(test::same_bytes(one.screen, calls.screen));
    EXPECT_TRUE(test::same_bytes(one.canvas, calls.canvas));
    EXPECT_TRUE(test::same_bytes(one.highlight, calls.highlight));
    EXPECT_EQ(one.blend, BlendMode::normal());
    EXPECT_EQ(one.target, kNoCanvas);
  }
}

// Without kept canvases the canvas rows are made in scratch memory, over frames of water that
// moves as the liquid renderer draws it (each frame's rectangles also cover last frame's water,
// so the canvas is clear outside them): the screen of every frame is that of the calls on
// kept canvases, also when a frame falls back to the calls on canvases left stale, and when a
// cut reads the colour of its source (the canvases are then kept).
TEST(LiquidDraw, WithoutKeptCanvasesTheScreenIsTheSameFrameAfterFrame) {
  struct Frame {
    std::vector<float> xy;
    ViewTransform view = ViewTransform::identity(kScreenW, kScreenH);
    bool one_pass = true;
  };
  auto shifted = [](std::vector<float> xy, float dx, float dy) {
    for (size_t k = 0; k + 1 < xy.size(); k += 2) {
      xy[k] += dx;
      xy[k + 1] += dy;
    }
    return xy;
  };
  const ViewTransform fractional{10.5f, 3.25f, 180, 130, 7, 5, 180, 130};  // made by the calls
  const std::vector<Frame> frames = {
      {water_now(), fractional, false},  // water on the canvases
      {shifted(water_now(), 60, 30)},    // moved away in the ring: the canvases still hold it
      {shifted(water_now(), 60, 30), fractional, false},
      {shifted(water_now(), -20, 9)},  // other rectangles over the ring's rows
      {shifted(water_now(), -45, 0)},  // water at the left edge: the rim's cut reads left of column 0
      {water_before()},
  };
  // The rim; a cut that erases where its source is clear (no source, left of the canvas, must
  // not erase); one that reads the colour of its source.
  for (const BlendMode cut : {liquid_frame::kCut, BlendMode{F::Zero, F::SrcAlpha}, BlendMode{F::DstColor, F::InvSrcAlpha}}) {
    SCOPED_TRACE(int(cut.src));
    Renderer one(kScreenW, kScreenH), calls(kScreenW, kScreenH);
    calls.set_fast_paths(false);
    CanvasId canvas[2], high[2];
    Renderer* both[2] = {&one, &calls};
    for (int k = 0; k < 2; ++k) {
      canvas[k] = both[k]->create_canvas(kCanvasW, kCanvasH);
      high[k] = both[k]->create_canvas(kCanvasW, kCanvasH);
      for (const CanvasId id : {canvas[k], high[k]}) {
        Surface clear = test::random_surface(kCanvasW, kCanvasH, static_cast<int>(id));  // of alpha 0, any colour
        for (int y = 0; y < kCanvasH; ++y)
          for (int x = 0; x < kCanvasW; ++x) clear.row(y)[4 * x + 3] = 0;
        *both[k]->canvas(id) = clear;
      }
    }
    std::vector<float> before;
    for (size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE(i);
      Scene s;
      s.d = rim_draw();
      s.d.compose.cut = cut;
      s.d.keep_canvases = false;
      s.xy = frames[i].xy;
      s.view = frames[i].view;
      const Surface backdrop = test::random_surface(kScreenW, kScreenH, 3 + static_cast<int>(i));
      for (Renderer* r : both) {
        r->reset_view();
        r->draw_surface(backdrop, 0, 0);
      }
      EXPECT_EQ(draw_on(one, canvas[0], high[0], s, before, true), frames[i].one_pass);
      draw_on(calls, canvas[1], high[1], s, before, false);
      ASSERT_TRUE(test::same_bytes(one.screen(), calls.screen()));
      if (!frames[i].one_pass) {
        // Made on the canvases again, nothing of a frame they were left stale in shows.
        for (int y = 0; y < kCanvasH; ++y)
          for (int x = 0; x < kCanvasW; ++x)
            ASSERT_EQ(one.canvas(canvas[0])->at(x, y).a, calls.canvas(canvas[1])->at(x, y).a) << x << "," << y;
      }
      before = frames[i].xy;
    }
    // The ring's rows are made where the cut reads no colour; otherwise the canvases are kept.
    const bool kept = test::same_bytes(*one.canvas(canvas[0]), *calls.canvas(canvas[1]));
    EXPECT_EQ(kept, cut.src != F::Zero);
  }
}

// The water reaches the screen and the stale canvas pixels outside the rectangles are kept, so
// the comparison above compares something.
TEST(LiquidDraw, TheWaterShowsAndOnlyTheRectanglesChange) {
  Scene s;
  s.d = rim_draw();
  const Result one = draw(s, true);
  const Surface backdrop = test::random_surface(kScreenW, kScreenH, 3);
  const Surface stale = test::random_surface(kCanvasW, kCanvasH, 4);
  int changed = 0, kept = 0;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) changed += !(one.screen.at(x, y) == backdrop.at(x, y));
  for (int y = 0; y < kCanvasH; ++y)
    for (int x = 0; x < kCanvasW; ++x) kept += one.canvas.at(x, y) == stale.at(x, y);
  EXPECT_GT(changed, 3000);
  EXPECT_GT(kept, 8000);
  EXPECT_EQ(one.canvas.at(5, 165), stale.at(5, 165)) << "below and left of every blob";
}

}  // namespace
}  // namespace dp
