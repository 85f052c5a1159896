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
  int row_begin = 0, row_end = 0;  // canvas rows either part touches
  // Where set, canvas row y is read from row y & (ring height - 1) of `ring` instead, and the
  // highlight row is made in `high_row` (the canvas's width) instead of on the highlight.
  Surface* ring = nullptr;
  uint8_t* high_row = nullptr;

  const uint8_t* liquid_row(int y) const {
    return ring ? std::as_const(*ring).row(y & (ring->height() - 1)) : std::as_const(*liquid).row(y);
  }
  // The last canvas row that row y reads.
  int last_row_read(int y) const { return std::max(y, y - cy); }
  void row(int y) const;
};

}  // namespace dp
