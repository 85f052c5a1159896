/*
 * Records which parts of a surface were drawn on, in bands of sixteen rows, and gives them back as
 * clip rectangles. Each band keeps the hull of its columns and a mask of the column blocks
 * touched; add and unite widen both together. The hull alone decides whether a band is empty, so
 * block_rects tests it before it looks at the mask.
 */
#include "platform/render/band_region.h"

#include <algorithm>
#include <cmath>

namespace dp {

// The mask has 64 bits, so w / 64 is rounded up and then taken to a multiple of 8: a width of 3000
// gives 47, then 48, and 63 blocks.
BandRegion::BandRegion(int w, int h)
    : w_(std::max(0, w)),
      h_(std::max(0, h)),
      block_w_((std::max(kMinBlockWidth, (w_ + 63) / 64) + 7) & ~7),
      x0_(static_cast<size_t>((h_ + kBandRows - 1) / kBandRows), 0),
      x1_(x0_.size(), 0),
      blocks_(x0_.size(), 0) {}

bool BandRegion::empty() const {
  for (size_t b = 0; b < x0_.size(); ++b)
    if (x1_[b] > x0_[b]) return false;
  return true;
}

void BandRegion::clear() {
  std::fill(x0_.begin(), x0_.end(), 0);
  std::fill(x1_.begin(), x1_.end(), 0);
  std::fill(blocks_.begin(), blocks_.end(), 0);
}

void BandRegion::add(float x0, float y0, float x1, float y1) {
  if (!(x0 < x1) || !(y0 < y1)) return;  // also NaN
  auto lo = [](float v, int limit) { return static_cast<int>(std::clamp(std::floor(v), 0.f, static_cast<float>(limit))); };
  auto hi = [](float v, int limit) { return static_cast<int>(std::clamp(std::ceil(v), 0.f, static_cast<float>(limit))); };
  const int xa = lo(x0, w_), xb = hi(x1, w_), ya = lo(y0, h_), yb = hi(y1, h_);
  if (xa >= xb || ya >= yb) return;
  const int first_block = xa / block_w_, last_block = (xb - 1) / block_w_;
  // The right shift is 0 to 63, never 64, which would be undefined. Blocks 2 to 4 shift by 61,
  // leaving 0b111, moved up to 0b11100.
  const uint64_t bits = (~uint64_t{0} >> (63 - (last_block - first_block))) << first_block;
  for (int b = ya / kBandRows; b <= (yb - 1) / kBandRows; ++b) {
    const size_t i = static_cast<size_t>(b);
    blocks_[i] |= bits;
    if (x1_[i] <= x0_[i]) {
      x0_[i] = xa;
      x1_[i] = xb;
    } else {
      x0_[i] = std::min(x0_[i], xa);
      x1_[i] = std::max(x1_[i], xb);
    }
  }
}

void BandRegion::unite(const BandRegion& other) {
  const size_t n = std::min(x0_.size(), other.x0_.size());
  for (size_t i = 0; i < n; ++i) {
    if (other.x1_[i] <= other.x0_[i]) continue;
    // With unequal block widths the bits mean different columns, so every block is marked;
    // block_rects still cuts them to the hull.
    if (i < other.blocks_.size() && block_w_ == other.block_w_) blocks_[i] |= other.blocks_[i];
    else blocks_[i] |= ~uint64_t{0};
    if (x1_[i] <= x0_[i]) {
      x0_[i] = other.x0_[i];
      x1_[i] = other.x1_[i];
    } else {
      x0_[i] = std::min(x0_[i], other.x0_[i]);
      x1_[i] = std::max(x1_[i], other.x1_[i]);
    }
  }
}

std::vector<ClipRect> BandRegion::rects(long max_waste) const {
  std::vector<ClipRect> out;
  ClipRect cur;
  bool open = false;
  auto area = [](const ClipRect& r) { return static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0); };
  for (size_t i = 0; i < x0_.size(); ++i) {
    const int y0 = static_cast<int>(i) * kBandRows, y1 = std::min(h_, y0 + kBandRows);
    // An untouched band ends the rectangle, however much waste is allowed.
    if (x1_[i] <= x0_[i]) {
      if (open) out.push_back(cur);
      open = false;
      continue;
    }
    const ClipRect band{x0_[i], y0, x1_[i], y1};
    if (open) {
      const ClipRect hull{std::min(cur.x0, band.x0), cur.y0, std::max(cur.x1, band.x1), y1};
      // Two 16-row bands over columns 0 to 100 and 50 to 150 have a hull of 150 x 32 = 4800
      // pixels; less 1600 for each, 1600 are wasted, so the default limit joins them.
      if (area(hull) - area(cur) - area(band) <= max_waste) {
        cur = hull;
        continue;
      }
      out.push_back(cur);
    }
    cur = band;
    open = true;
  }
  if (open) out.push_back(cur);
  return out;
}

std::vector<ClipRect> BandRegion::block_rects() const {
  std::vector<ClipRect> out;
  for (size_t i = 0; i < x0_.size(); ++i) {
    if (x1_[i] <= x0_[i]) continue;
    const int y0 = static_cast<int>(i) * kBandRows, y1 = std::min(h_, y0 + kBandRows);
    uint64_t left = blocks_[i];
    while (left) {
      const int lo = __builtin_ctzll(left);
      const uint64_t from_lo = left >> lo;
      // Only a full mask makes ~from_lo zero, for which the count of trailing zeros is undefined.
      const int len = ~from_lo == 0 ? 64 - lo : __builtin_ctzll(~from_lo);
      // Within the band's own columns rounded outward to eight (the blocks round them further;
      // row kernels work eight pixels at a time).
      const int xa = std::max(x0_[i] & ~7, lo * block_w_);
      const int xb = std::min({(x1_[i] + 7) & ~7, (lo + len) * block_w_, w_});
      if (xa < xb) out.push_back({xa, y0, xb, y1});
      // The run is cleared from the mask; one that reaches bit 63 has nothing above it, and the
      // branch avoids a shift by 64.
      left = lo + len >= 64 ? 0 : left & ~((~uint64_t{0} >> (64 - len)) << lo);
    }
  }
  return out;
}

ClipRect BandRegion::bounds() const {
  ClipRect b;
  bool any = false;
  for (size_t i = 0; i < x0_.size(); ++i) {
    if (x1_[i] <= x0_[i]) continue;
    const int y0 = static_cast<int>(i) * kBandRows, y1 = std::min(h_, y0 + kBandRows);
    if (!any) {
      b = {x0_[i], y0, x1_[i], y1};
      any = true;
    } else {
      b = {std::min(b.x0, x0_[i]), std::min(b.y0, y0), std::max(b.x1, x1_[i]), std::max(b.y1, y1)};
    }
  }
  return b;
}

}  // namespace dp
