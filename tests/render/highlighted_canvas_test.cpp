// The canvas laid over the screen with its highlight in one pass gives the bytes of the
// separate draws it stands for: on the screen and on both canvases, for the rim and the echo,
// under a scissor, through views, with the sharpening fill still waiting on the canvas.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/liquid_frame.h"
#include "render_fixtures.h"

namespace dp {
namespace {

using F = BlendFactor;

struct Scene {
  int screen_w = 200, screen_h = 150;
  int canvas_w = 180, canvas_h = 140, high_w = 180, high_h = 140;
  ViewTransform view = ViewTransform::identity(200, 150);
  bool scissor = false;
  float scissor_rect[4] = {0, 0, 0, 0};
  int sharpen_fills = 6;  // 0: none; 1: a single fill; more: merged
  bool fill_elsewhere = false;  // a merged fill waiting on the screen instead
  Renderer::HighlightedCanvas h;
};

struct Result {
  Surface screen, canvas, highlight;
  BlendMode blend;
  CanvasId target;
  bool one_pass = false;
};

// The same drawing with the highlight either in one call or by the separate draws.
Result draw(const Scene& s, bool one_call) {
  Renderer r(s.screen_w, s.screen_h);
  const Surface backdrop = test::random_surface(s.screen_w, s.screen_h, 3);
  r.draw_surface(backdrop, 0, 0);
  const CanvasId canvas = r.create_canvas(s.canvas_w, s.canvas_h);
  const CanvasId high = r.create_canvas(s.high_w, s.high_h);
  // Stale pixels on the highlight canvas: outside the scissor they must stay as they are.
  *r.canvas(high) = test::random_surface(s.high_w, s.high_h, 4);
  // The liquid: blobs and a random patch.
  r.set_target(canvas);
  r.clear(colors::white, 0.f);
  r.set_blend(BlendMode::additive());
  const std::vector<float> pool = liquid_frame::fake_pool(120, s.canvas_w, s.canvas_h - 10);
  r.draw_particles(test::blob_sprite(), 0, pool.data(), pool.size() / 2);
  r.set_blend(BlendMode::normal());
  r.draw_surface(test::random_surface(40, 30, 5), 20, 15);
  r.reset_target();
  r.set_view(s.view);
  if (s.scissor) r.set_scissor(s.scissor_rect[0], s.scissor_rect[1], s.scissor_rect[2], s.scissor_rect[3]);
  if (s.fill_elsewhere) {
    r.set_blend(liquid_frame::kSharpen);
    for (int i = 0; i < 3; ++i) r.fill_rect(0, 0, 200, 150, colors::white);
  }
  r.set_target(canvas);
  r.set_blend(liquid_frame::kSharpen);
  for (int i = 0; i < s.sharpen_fills; ++i) r.fill_rect(0, 0, static_cast<float>(s.canvas_w), 768, colors::white);
  Renderer::HighlightedCanvas h = s.h;
  h.canvas = canvas;
  h.highlight = high;
  bool one_pass = false;
  if (one_call) {
    one_pass = r.draw_highlighted_canvas(h);
  } else {
    r.set_target(h.highlight);
    r.clear(h.clear_colour, 0.f);
    r.set_blend(BlendMode::normal());
    r.draw_canvas(h.canvas, 0, 0);
    r.set_blend(h.cut);
    r.draw_canvas(h.canvas, h.cut_x, h.cut_y);
    r.reset_target();
    r.set_blend(BlendMode::additive());
    r.draw_canvas(h.highlight, 0, 0, h.highlight_tint, h.highlight_alpha);
    r.set_blend(BlendMode::normal());
    r.draw_canvas(h.canvas, 0, 0, h.tint, h.alpha);
  }
  Result out{r.screen(), *r.canvas(canvas), *r.canvas(high), r.blend(), r.target(), one_pass};
  return out;
}

Renderer::HighlightedCanvas rim() {
  Renderer::HighlightedCanvas h;
  h.cut = liquid_frame::kCut;
  h.cut_x = 1;
  h.cut_y = 4;
  h.highlight_alpha = 0.2f;
  h.tint = colors::aqua;
  h.alpha = 0.2f;
  return h;
}

Renderer::HighlightedCanvas echo() {
  Renderer::HighlightedCanvas h;
  h.cut = {F::SrcAlpha, F::SrcAlpha};
  h.cut_x = -1;
  h.cut_y = -4;
  h.highlight_alpha = 0.2f;
  h.tint = Rgb{100, 0, 0};
  h.alpha = 1.f;
  return h;
}

TEST(HighlightedCanvas, OneCallGivesTheBytesOfTheSeparateDraws) {
  struct Case {
    const char* name;
    bool one_pass;
    std::function<void(Scene&)> make;
  };
  const std::vector<Case> cases = {
      {"rim", true, [](Scene& s) { s.h = rim(); }},
      {"echo", true, [](Scene& s) { s.h = echo(); }},
      {"no sharpening", true, [](Scene& s) { s.h = rim(); s.sharpen_fills = 0; }},
      {"one fill, not merged", true, [](Scene& s) { s.h = rim(); s.sharpen_fills = 1; }},
      {"a merged fill waiting on the screen", true, [](Scene& s) { s.h = rim(); s.fill_elsewhere = true; }},
      {"scissor", true, [](Scene& s) {
         s.h = rim();
         s.scissor = true;
         s.scissor_rect[0] = 13.5f; s.scissor_rect[1] = 7.25f; s.scissor_rect[2] = 150.f; s.scissor_rect[3] = 101.f;
       }},
      {"echo under a scissor at the canvas top", true, [](Scene& s) {
         s.h = echo();
         s.scissor = true;
         s.scissor_rect[0] = 0; s.scissor_rect[1] = 0; s.scissor_rect[2] = 90.f; s.scissor_rect[3] = 60.f;
       }},
      {"view shifted by whole pixels", true, [](Scene& s) { s.h = rim(); s.view = {12, 9, 200, 150, 0, 0, 200, 150}; }},
      {"view shifted by a fraction, with a scissor", true, [](Scene& s) {
         s.h = rim();
         s.view = {10.5f, 3.25f, 180, 130, 7, 5, 180, 130};
         s.scissor = true;
         s.scissor_rect[0] = 20; s.scissor_rect[1] = 10; s.scissor_rect[2] = 170; s.scissor_rect[3] = 120;
       }},
      {"cut at a fractional offset", true, [](Scene& s) { s.h = rim(); s.h.cut_x = 1.4f; s.h.cut_y = 3.6f; }},
      {"a cut with no row kernel", true, [](Scene& s) { s.h = rim(); s.h.cut = {F::DstColor, F::InvSrcAlpha}; }},
      {"faded out completely", true, [](Scene& s) { s.h = rim(); s.h.alpha = 0; s.h.highlight_alpha = 0; }},
      {"canvas larger than the screen", true, [](Scene& s) {
         s.h = rim(); s.canvas_w = s.high_w = 260; s.canvas_h = s.high_h = 170;
       }},
      // Not made in one pass (the renderer falls back to the separate draws): still the same.
      {"magnifying view", false, [](Scene& s) { s.h = rim(); s.view = {0, 0, 100, 75, 0, 0, 200, 150}; }},
      {"canvases of two sizes", false, [](Scene& s) { s.h = rim(); s.high_w = 150; s.high_h = 100; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    c.make(s);
    const Result one = draw(s, true), separate = draw(s, false);
    EXPECT_EQ(one.one_pass, c.one_pass);
    EXPECT_TRUE(test::same_bytes(one.screen, separate.screen));
    EXPECT_TRUE(test::same_bytes(one.canvas, separate.canvas));
    EXPECT_TRUE(test::same_bytes(one.highlight, separate.highlight));
    EXPECT_EQ(one.blend, BlendMode::normal());
    EXPECT_EQ(one.target, kNoCanvas);
  }
}

// The liquid shows on the screen at all, so the comparison above compares something.
TEST(HighlightedCanvas, TheLiquidAndItsRimReachTheScreen) {
  Scene s;
  s.h = rim();
  const Result one = draw(s, true);
  Renderer plain(s.screen_w, s.screen_h);
  plain.draw_surface(test::random_surface(s.screen_w, s.screen_h, 3), 0, 0);
  int changed = 0;
  for (int y = 0; y < s.screen_h; ++y)
    for (int x = 0; x < s.screen_w; ++x) changed += !(one.screen.at(x, y) == plain.screen().at(x, y));
  EXPECT_GT(changed, 2000);
}

}  // namespace
}  // namespace dp
