// Internal to the renderer: a canvas laid over the screen with its highlight cut from it
// (Renderer::draw_highlighted_canvas), made one canvas row at a time.
//
// Row y writes highlight row y and screen row y + oy (marking on the screen only the pixels
// the liquid or its highlight lie over), and reads canvas rows y and y - cy: the caller makes
// sure those canvas rows are finished before it asks for the row.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/render/pixel_rows.h"
#include "platform/render/pixel_rows_simd.h"
#include "platform/render/raster.h"
#include "platform/render/renderer.h"

namespace dp {

struct Renderer::HighlightPass {
  const Renderer* renderer = nullptr;  // marks the screen pixels each row writes
  Surface* liquid = nullptr;
  Surface* high = nullptr;
  Surface* screen = nullptr;
  ClipRect hc;                   // highlight rows and columns (the canvas clip)
  int cx = 0, cy = 0;            // where the cut copy lands
  int cut_x0 = 0, cut_x1 = 0;    // its columns on the highlight
  int ox = 0, oy = 0;            // canvas pixel (u, v) lies on screen pixel (u + ox, v + oy)
  int scr_x0 = 0, scr_x1 = 0, scr_y0 = 0, scr_y1 = 0;  // screen pixels laid, within its clip
  bool screen_rows = false;
  SourceTint high_tint, liquid_tint;
  Rgba clear;
  uint32_t clear_px = 0;
  BlendMode cut;
  bool one_kernel = false;       // each row in one kernel (the cut has the fast form)
  // Set by use_ring where every row is one run with its cut source, laid on the screen by the
  // vector kernel: the kernel and the row's constant arguments.
  simd::HighlightKernel whole_rows = nullptr;
  HighlightRow args;
  int row_begin = 0, row_end = 0;  // canvas rows either part touches
  // Where set, canvas row y is read from the ring instead, and the highlight row is made in
  // `high_row` (the canvas's width) instead of on the highlight, or not at all where the
  // kernel lays the screen row (nothing reads it then).
  const LiquidRing* ring = nullptr;
  uint8_t* high_row = nullptr;

  const uint8_t* liquid_row(int y) const { return ring ? ring->row(y) : std::as_const(*liquid).row(y); }
  // The rows read from `ring`. A cut shifted right by no more than the ring's margin then has a
  // source in every column, of alpha 0 left of the row: where a clear source leaves the
  // highlight as it is (as no source does: the rim), each row is one run.
  void use_ring(LiquidRing* r) {
    ring = r;
    high_row = r->scratch_row();
    if (cx >= 0 && cx <= LiquidRing::kMargin && cut_x0 < cut_x1 && blend_ignores_clear_source(cut)) {
      cut_x0 = hc.x0;
      cut_x1 = hc.x1;
      whole_rows = lays_whole_rows() ? simd::highlight_row_kernel(cut, clear) : nullptr;
      args.n = hc.x1 - hc.x0;
      args.clear = clear;
      args.cut_mode = cut;
      args.high_tint = high_tint;
      args.liquid_tint = liquid_tint;
    }
  }
  // Every row of the highlight has its screen row, over exactly the highlight's columns.
  bool lays_whole_rows() const {
    return !hc.empty() && screen_rows && scr_y0 - oy <= hc.y0 && scr_y1 - oy >= hc.y1 && scr_x0 - ox == hc.x0 &&
           scr_x1 - ox == hc.x1;
  }
  // The last canvas row that row y reads.
  int last_row_read(int y) const { return std::max(y, y - cy); }
  void row(int y) const;
};

}  // namespace dp
