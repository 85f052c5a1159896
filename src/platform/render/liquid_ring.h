// Internal to the renderer: the canvas rows in flight of draw_liquid without kept canvases.
//
// A ring of rows that stays in the cache, in place of the canvas: canvas row y is ring row
// y mod kRows. Every pixel but those of the rows in flight is the clear colour (alpha 0), also
// kMargin pixels left and right of each row, so a cut shifted sideways by up to kMargin may
// read its source beyond the row's ends: it reads alpha 0 there, as it would read nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/surface.h"

namespace dp {

class LiquidRing {
 public:
  static constexpr int kRows = 64;    // a power of two, above the rows in flight
  static constexpr int kMargin = 8;   // clear pixels on each side of a row

  // Rows of width w, all of the clear colour `clear_px` (kept when already so).
  void fit(int w, uint32_t clear_px);
  int width() const { return width_; }
  uint32_t clear() const { return clear_; }
  // Pixel 0 of canvas row y (pixels -kMargin .. width + kMargin - 1 may be read).
  uint8_t* row(int y) { return rows_.row(y & (kRows - 1)) + 4 * kMargin; }
  const uint8_t* row(int y) const { return rows_.row(y & (kRows - 1)) + 4 * kMargin; }
  // Bytes from one ring row to the next.
  size_t stride() const { return 4 * static_cast<size_t>(rows_.width()); }
  // One row of the canvas's width, for a highlight row made on the side.
  uint8_t* scratch_row() { return scratch_.data(); }

 private:
  Surface rows_;
  int width_ = 0;
  uint32_t clear_ = 0;
  std::vector<uint8_t> scratch_;
};

}  // namespace dp
