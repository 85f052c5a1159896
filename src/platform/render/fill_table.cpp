/*
 * Precomputes what repeated fills do to a pixel, then applies that to rows in place. The
 * constructor runs the reference blend over all alpha and channel values and derives from the
 * results which pixels can be skipped. apply_rows passes over those, hands full blocks to the
 * vector kernel where there is one, and looks up the rest. The cache keeps recent tables so that
 * equal fills share one.
 */
#include "platform/render/fill_table.h"

#include <algorithm>
#include <cstring>

#include "platform/render/pixel_rows_simd.h"

namespace dp {

FillTable::FillTable(BlendMode mode, Rgba source, int passes)
    : mode_(mode), source_(source), passes_(passes), colour_(3 * 65536) {
  const uint8_t s[4] = {source.r, source.g, source.b, source.a};
  // Channels follow their own paths (a colour channel never reads another colour channel), so
  // the destination (c, c, c, a) walks all three colour tables at once.
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      uint8_t d[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c), static_cast<uint8_t>(c),
                      static_cast<uint8_t>(a)};
      for (int p = 0; p < passes; ++p) blend_pixel(s, d, mode);
      const size_t at = static_cast<size_t>(a) * 256 + c;
      colour_[at] = d[0];
      colour_[65536 + at] = d[1];
      colour_[2 * 65536 + at] = d[2];
      // The alpha result does not depend on c, so one value of c is enough.
      if (c == 0) alpha_[a] = d[3];
    }
  }
  // zero_below_ rises from alpha 0 and stops at the first alpha with a result other than zero, so
  // the alphas below it form an unbroken range.
  auto maps_to_zero = [&](int a) {
    if (alpha_[a] != 0) return false;
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 256; ++c)
        if (colour_[static_cast<size_t>(k) * 65536 + static_cast<size_t>(a) * 256 + c] != 0) return false;
    return true;
  };
  while (zero_below_ < 256 && maps_to_zero(zero_below_)) ++zero_below_;
  blocks_ = simd::fill_blocks_kernel(mode);
  opaque_kept_ = alpha_[255] == 255;
  for (int k = 0; k < 3 && opaque_kept_; ++k)
    for (int c = 0; c < 256 && opaque_kept_; ++c)
      opaque_kept_ = colour_[static_cast<size_t>(k) * 65536 + 255 * 256 + c] == c;
}

// Each input byte is read before its own output is written, so in and out may be the same pixel.
void FillTable::map_pixel(const uint8_t* in, uint8_t* out) const {
  const size_t a = static_cast<size_t>(in[3]) * 256;
  const uint8_t r = colour_[a + in[0]];
  const uint8_t g = colour_[65536 + a + in[1]];
  const uint8_t b = colour_[2 * 65536 + a + in[2]];
  out[0] = r; out[1] = g; out[2] = b; out[3] = alpha_[in[3]];
}

void FillTable::apply_rows(uint8_t* first, size_t stride, int n, int rows) const {
  if (n <= 0 || rows <= 0) return;
  // The last distinct input and its result, for runs of one repeated pixel.
  simd::BlockSkip skip;
  skip.zero_below = zero_below_;
  skip.skip_opaque = opaque_kept_;
  // The memo starts with a real pair, the first pixel and its result, so the first comparison is
  // valid.
  std::memcpy(&skip.from, first, 4);
  map_pixel(first, reinterpret_cast<uint8_t*>(&skip.to));
  uint32_t source;
  std::memcpy(&source, &source_, 4);
  // Blocks of eight that need the fills, done a batch at a time (no block reads another).
  constexpr int kBatch = 16;
  uint8_t* batch[kBatch];
  int batched = 0;
  const simd::SkipBlocks skip_blocks = simd::skip_blocks_kernel();
  for (int r = 0; r < rows; ++r) {
    uint8_t* row = first + r * stride;
    int i = 0;
    while (i < n) {
      // Whole blocks of faint, opaque or repeated pixels; then the next eight.
      i = skip_blocks(row, i, n, skip);
      if (blocks_ && i + 8 <= n) {
        // Only the address is stored; the pixels change when the batch is full or at the end.
        batch[batched++] = row + 4 * i;
        if (batched == kBatch) {
          blocks_(batch, batched, source, passes_);
          batched = 0;
        }
        i += 8;
        continue;
      }
      // At most eight pixels go through the table before the skip kernel is tried again.
      for (const int end = std::min(n, i + 8); i < end; ++i) {
        uint8_t* p = row + 4 * i;
        if (p[3] < zero_below_) {
          std::memset(p, 0, 4);
          continue;
        }
        if (p[3] == 255 && opaque_kept_) continue;
        uint32_t v;
        std::memcpy(&v, p, 4);
        if (v != skip.from) {
          skip.from = v;
          map_pixel(p, reinterpret_cast<uint8_t*>(&skip.to));
        }
        std::memcpy(p, &skip.to, 4);
      }
    }
  }
  // Blocks left over from the last incomplete batch are still unblended here.
  if (batched > 0) blocks_(batch, batched, source, passes_);
}

// The reference holds only until the next call, since even a hit can move tables within the
// vector.
const FillTable& FillTableCache::get(BlendMode mode, Rgba source, int passes) {
  for (size_t i = 0; i < tables_.size(); ++i) {
    const FillTable& t = tables_[i];
    if (t.mode() == mode && t.source() == source && t.passes() == passes) {
      if (i + 1 != tables_.size()) {
        FillTable keep = std::move(tables_[i]);
        tables_.erase(tables_.begin() + static_cast<long>(i));
        tables_.push_back(std::move(keep));
      }
      return tables_.back();
    }
  }
  if (tables_.size() >= kCapacity) tables_.erase(tables_.begin());
  tables_.emplace_back(mode, source, passes);
  return tables_.back();
}

}  // namespace dp
