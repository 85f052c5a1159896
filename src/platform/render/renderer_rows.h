// Internal to the renderer: splitting a pass into bands of rows over the thread pool.
#pragma once
#include <algorithm>

#include "platform/render/renderer.h"
#include "platform/render/thread_pool.h"

namespace dp {

// Passes under this many pixels stay on the calling thread: waking the pool costs more.
inline constexpr long kParallelPixels = 64 * 1024;
inline constexpr int kMinBandRows = 8;

template <typename Fn>
void Renderer::for_rows(int y0, int y1, int width, Fn&& fn) const {
  const int rows = y1 - y0;
  if (rows <= 0) return;
  const int threads = pool_->size();
  if (threads <= 1 || static_cast<long>(rows) * std::max(width, 1) < kParallelPixels ||
      rows < 2 * kMinBandRows) {
    fn(y0, y1);
    return;
  }
  // A few bands per thread so a slow band does not hold the others up.
  const int bands = std::min(threads * 4, rows / kMinBandRows);
  const int per = (rows + bands - 1) / bands;
  pool_->run(bands, [&](int i) {
    const int ya = y0 + i * per;
    const int yb = std::min(y1, ya + per);
    if (ya < yb) fn(ya, yb);
  });
}

}  // namespace dp
