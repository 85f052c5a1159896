// A canvas laid over the screen with a highlight cut from it (the liquid's last passes).
//
// Done as separate draws, the highlight canvas is cleared, copied into, cut, then read back to
// be laid over the screen, and the canvas read twice more: five passes over the canvas area.
// Every pixel of each step depends only on pixels the step before left finished: highlight row
// y reads canvas rows y and y - cut_y, which nothing here writes, and screen row y reads
// highlight row y and canvas row y. So the rows are made one after the other, each highlight
// row written once and laid over the screen while it is still in the cache, and a merged fill
// still waiting on the canvas (the sharpening) is done row by row just ahead of the first read
// of each row. The bytes are those of the separate draws.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/highlight_pass.h"
#include "platform/render/pixel_rows.h"
#include "platform/render/pixel_rows_simd.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_target.h"

namespace dp {

bool Renderer::draw_highlighted_canvas(const HighlightedCanvas& h) {
  if (draw_highlighted_canvas_fused(h)) return true;
  draw_highlighted_canvas_by_calls(h);
  return false;
}

void Renderer::draw_highlighted_canvas_by_calls(const HighlightedCanvas& h) {
  set_target(h.highlight);
  clear(h.clear_colour, 0.f);
  set_blend(BlendMode::normal());
  draw_canvas(h.canvas, 0, 0);
  set_blend(h.cut);
  draw_canvas(h.canvas, h.cut_x, h.cut_y);
  reset_target();
  set_blend(BlendMode::additive());
  draw_canvas(h.highlight, 0, 0, h.highlight_tint, h.highlight_alpha);
  set_blend(BlendMode::normal());
  draw_canvas(h.canvas, 0, 0, h.tint, h.alpha);
}

// The rows of draw_highlighted_canvas as they are now set (target, view, scissor); false where
// they cannot be made one at a time.
bool Renderer::prepare_highlight_pass(const HighlightedCanvas& h, HighlightPass* pass) {
  if (!fast_ || h.canvas == h.highlight) return false;
  auto liquid_it = canvases_.find(h.canvas);
  auto high_it = canvases_.find(h.highlight);
  if (liquid_it == canvases_.end() || high_it == canvases_.end()) return false;
  Surface& liquid = liquid_it->second;
  Surface& high = high_it->second;
  const int w = liquid.width(), ht = liquid.height();
  if (high.width() != w || high.height() != ht || liquid.empty()) return false;

  // The two targets as the separate draws see them.
  const CanvasId saved_target = target_;
  target_ = h.highlight;
  const Target on_high = current_target();
  target_ = kNoCanvas;
  const Target on_screen = current_target();
  target_ = saved_target;
  const double sx0 = on_screen.map_x(0), sy0 = on_screen.map_y(0);
  if (!on_screen.unscaled() || !std::isfinite(sx0) || !std::isfinite(sy0) || std::fabs(sx0) > 1e8 ||
      std::fabs(sy0) > 1e8 || !std::isfinite(h.cut_x) || !std::isfinite(h.cut_y) ||
      std::fabs(h.cut_x) > 1e8 || std::fabs(h.cut_y) > 1e8)
    return false;

  HighlightPass& p = *pass;
  p.renderer = this;
  p.liquid = &liquid;
  p.high = &high;
  p.screen = &screen_;
  // Highlight rows and columns (the canvas clip); where the cut copy lands.
  p.hc = on_high.clip;
  p.cx = first_pixel_at(h.cut_x);
  p.cy = first_pixel_at(h.cut_y);
  p.cut_x0 = std::max(p.hc.x0, p.cx);
  p.cut_x1 = std::min(p.hc.x1, p.cx + w);
  // Screen: canvas pixel (u, v) lands on (u + ox, v + oy), within the screen clip.
  p.ox = first_pixel_at(sx0);
  p.oy = first_pixel_at(sy0);
  const ClipRect sc = on_screen.clip;
  p.scr_x0 = std::max(p.ox, sc.x0);
  p.scr_x1 = std::min(p.ox + w, sc.x1);
  p.scr_y0 = std::max(p.oy, sc.y0);
  p.scr_y1 = std::min(p.oy + ht, sc.y1);
  p.screen_rows = !sc.empty() && p.scr_x0 < p.scr_x1 && p.scr_y0 < p.scr_y1;
  p.high_tint = SourceTint::of(h.highlight_tint, h.highlight_alpha);
  p.liquid_tint = SourceTint::of(h.tint, h.alpha);
  p.clear = Rgba{h.clear_colour.r, h.clear_colour.g, h.clear_colour.b, 0};
  __builtin_memcpy(&p.clear_px, &p.clear, 4);
  p.cut = h.cut;
  // Each row in one kernel where it has the form for this cut; otherwise step by step.
  p.one_kernel = highlight_row_has_fast_form(h.cut, p.clear);

  // Canvas rows that either part touches.
  p.row_begin = ht;
  p.row_end = 0;
  if (!p.hc.empty()) {
    p.row_begin = std::min(p.row_begin, p.hc.y0);
    p.row_end = std::max(p.row_end, p.hc.y1);
  }
  if (p.screen_rows) {
    p.row_begin = std::min(p.row_begin, p.scr_y0 - p.oy);
    p.row_end = std::max(p.row_end, p.scr_y1 - p.oy);
  }
  return true;
}

void Renderer::HighlightPass::row(int y) const {
  if (whole_rows && y >= hc.y0 && y < hc.y1 && y - cy >= 0 && y - cy < liquid->height()) {
    // The ring's rows, each in one call of the kernel (the same as the steps below).
    HighlightRow r = args;
    r.liquid = liquid_row(y) + 4 * hc.x0;
    r.cut = liquid_row(y - cy) + 4 * (hc.x0 - cx);
    r.screen = screen->row(y + oy) + 4 * (hc.x0 + ox);
    int touched[2] = {0, 0};
    r.touched = touched;
    whole_rows(r);
    if (touched[0] < touched[1])
      renderer->mark_written(screen, hc.x0 + ox + touched[0], y + oy, hc.x0 + ox + touched[1], y + oy + 1);
    return;
  }
  const int screen_y = y + oy;
  const bool on_screen_row = screen_rows && screen_y >= scr_y0 && screen_y < scr_y1;
  const int u0 = scr_x0 - ox, un = scr_x1 - scr_x0;  // the canvas columns laid on the screen
  bool screen_done = false;
  if (!hc.empty() && y >= hc.y0 && y < hc.y1) {
    const int ly = y - cy;  // canvas row that the cut copy brings to row y
    const int ht = liquid->height();
    // Without a canvas to keep it on, the highlight row is kept only where it is read below.
    uint8_t* hrow = high_row ? high_row : high->row(y);
    const uint8_t* lrow = liquid_row(y);
    const bool cut_row = ly >= 0 && ly < ht && cut_x0 < cut_x1;
    // With the screen row over exactly the highlight's columns, the kernel lays it too.
    const bool with_screen = on_screen_row && u0 == hc.x0 && un == hc.x1 - hc.x0;
    uint8_t* srow = with_screen ? screen->row(screen_y) + 4 * scr_x0 - 4 * hc.x0 : nullptr;
    // Columns without a cut source, with one, and without again.
    const int a = cut_row ? cut_x0 : hc.x1, b = cut_row ? cut_x1 : hc.x1;
    auto segment = [&](int x0, int x1, bool with_cut) {
      if (x0 >= x1) return;
      HighlightRow r;
      r.liquid = lrow + 4 * x0;
      r.cut = with_cut ? liquid_row(ly) + 4 * (x0 - cx) : nullptr;
      r.high = high_row && srow ? nullptr : hrow + 4 * x0;
      r.screen = srow ? srow + 4 * x0 : nullptr;
      r.n = x1 - x0;
      r.clear = clear;
      r.cut_mode = cut;
      r.high_tint = high_tint;
      r.liquid_tint = liquid_tint;
      int touched[2] = {0, 0};
      if (srow) r.touched = touched;
      highlight_row_fast(r);
      if (touched[0] < touched[1])
        renderer->mark_written(screen, x0 + touched[0] + scr_x0 - hc.x0, screen_y, x0 + touched[1] + scr_x0 - hc.x0,
                               screen_y + 1);
    };
    if (one_kernel) {
      segment(hc.x0, a, false);
      segment(a, b, true);
      segment(b, hc.x1, false);
      screen_done = with_screen;
    } else {
      const int n = hc.x1 - hc.x0;
      simd::store_run(hrow, hc.x0, n, clear_px);
      blend_row_fast(lrow + 4 * hc.x0, hrow + 4 * hc.x0, n, SourceTint{}, BlendMode::normal());
      if (cut_row)
        blend_row_fast(liquid_row(ly) + 4 * (cut_x0 - cx), hrow + 4 * cut_x0, cut_x1 - cut_x0, SourceTint{}, cut);
    }
  }
  if (on_screen_row && !screen_done) {
    renderer->mark_written(screen, scr_x0, screen_y, scr_x1, screen_y + 1);
    uint8_t* srow = screen->row(screen_y) + 4 * scr_x0;
    blend_row_fast((high_row ? high_row : std::as_const(*high).row(y)) + 4 * u0, srow, un, high_tint,
                   BlendMode::additive());
    blend_row_fast(liquid_row(y) + 4 * u0, srow, un, liquid_tint, BlendMode::normal());
  }
}

bool Renderer::draw_highlighted_canvas_fused(const HighlightedCanvas& h) {
  HighlightPass pass;
  if (!prepare_highlight_pass(h, &pass)) return false;
  Surface& liquid = *pass.liquid;

  // A merged fill on the canvas is done row by row below; any other finishes now.
  PendingFill fill;
  if (pending_.active && pending_.surface == &liquid) {
    fill = pending_;
    pending_.active = false;
  } else {
    flush();
  }
  const FillTable* fill_table = fill.active ? fill_table_of(fill) : nullptr;
  int filled_to = fill.active ? fill.y0 : 0;  // rows of the fill done so far end here
  auto finish_fill_to = [&](int y_end) {
    if (!fill.active || y_end <= filled_to) return;
    apply_fill_rows(fill, fill_table, filled_to, y_end);
    filled_to = std::max(filled_to, y_end);
  };
  for (int y = pass.row_begin; y < pass.row_end; ++y) {
    finish_fill_to(pass.last_row_read(y) + 1);
    pass.row(y);
  }
  finish_fill_to(fill.active ? fill.y1 : 0);
  target_ = kNoCanvas;
  blend_ = BlendMode::normal();
  return true;
}

}  // namespace dp
