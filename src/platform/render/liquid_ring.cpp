/*
 * Reallocates and clears the ring only when the width or clear colour changes; otherwise the rows
 * keep whatever was last drawn in them.
 */
#include "platform/render/liquid_ring.h"

#include "platform/render/pixel_rows_simd.h"

namespace dp {

void LiquidRing::fit(int w, uint32_t clear_px) {
  if (width_ == w && clear_ == clear_px && !rows_.empty()) return;
  rows_ = Surface(w + 2 * kMargin, kRows);
  for (int y = 0; y < kRows; ++y) simd::store_run(rows_.row(y), 0, rows_.width(), clear_px);
  width_ = w;
  clear_ = clear_px;
  scratch_.resize(4 * static_cast<size_t>(w));
}

}  // namespace dp
