// Where on a surface something was drawn, as bands of rows with the columns each band covers:
// for passes that only need to run there (the liquid's sharpening and highlight run where its
// blobs are, not over the whole bounding box of scattered water).
//
// A band covers the hull of everything added to it, so the region holds at least what was
// added, and its rectangles (rects()) cover the region.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/raster.h"

namespace dp {

class BandRegion {
 public:
  static constexpr int kBandRows = 16;

  BandRegion() = default;
  // A region of a w x h surface; what is added is clipped to it.
  BandRegion(int w, int h);

  bool empty() const;
  void clear();
  // The pixels [x0, x1) x [y0, y1), corners rounded outward to whole pixels.
  void add(float x0, float y0, float x1, float y1);
  // Every band widened to cover the same band of `other` too (same surface size).
  void unite(const BandRegion& other);

  // Rectangles that cover the region more closely, for passes that cost little per rectangle:
  // in each band, one for each run of blocks of columns (block_width() wide) where something
  // was added. Top to bottom, left to right in a band.
  std::vector<ClipRect> block_rects() const;
  int block_width() const { return block_w_; }

  // Rectangles that cover the region, top to bottom, no two sharing a row: a band joins the
  // rectangle of the band above when the joined rectangle covers at most `max_waste` pixels
  // more than the two did (a pass costs about as much per rectangle as over a few thousand
  // pixels).
  std::vector<ClipRect> rects(long max_waste = 4096) const;
  // The bounding box of the region (empty when the region is).
  ClipRect bounds() const;

 private:
  static constexpr int kMinBlockWidth = 32;
  int w_ = 0, h_ = 0;
  int block_w_ = kMinBlockWidth;  // a multiple of 8, at most 64 blocks a row
  std::vector<int> x0_, x1_;      // per band; empty when x1 <= x0
  std::vector<uint64_t> blocks_;  // per band, a bit for each block of columns added to
};

}  // namespace dp
