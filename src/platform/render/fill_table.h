// Repeated fills of one constant colour as a single pass through lookup tables.
//
// A fill blends the same source pixel s over every destination pixel. Per channel k the
// factors read only s, the destination's own channel d_k and the destination alpha d_a, and
// the alpha channel reads only s and d_a. So one fill maps
//   colour:  (d_a, d_k) -> c_k'        alpha:  d_a -> a'
// and n fills in a row map the same way, by following the n steps. Tables of 256 x 256 bytes
// per colour channel and 256 for alpha hold the n-step result of the reference blend for every
// (d_a, d_k); a pixel then costs four look-ups, whatever n is, and the bytes are those of the n
// separate passes by construction.
//
// The liquid's sharpening is six opaque fills with factors (InvSrcAlpha, DstAlpha): each fill
// takes every channel to mul(c, a) and the alpha to mul(a, a), so six fills leave about
// alpha^64. Most pixels of a liquid canvas are clear, faint (the blobs' fringes) or opaque
// (inside the water). The table knows, from its own entries, below which alpha every pixel
// maps to (0, 0, 0, 0) and whether opaque pixels map to themselves, so whole blocks of eight
// such pixels are stored as zeros or left alone without a look-up; other blocks of eight are
// blended `passes` times in registers (the same bytes: the blend is exact), several blocks
// side by side, and the last few pixels of a row looked up, a run of one repeated pixel once.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/blend.h"

namespace dp {

class FillTable {
 public:
  FillTable(BlendMode mode, Rgba source, int passes);

  BlendMode mode() const { return mode_; }
  Rgba source() const { return source_; }
  int passes() const { return passes_; }

  // The result of `passes` fills on one pixel.
  void map_pixel(const uint8_t* in, uint8_t* out) const;
  // Applies the table to n pixels in place.
  void apply_row(uint8_t* row, int n) const { apply_rows(row, 0, n, 1); }
  // The same on `rows` rows of n pixels, each `stride` bytes after the one before.
  void apply_rows(uint8_t* first, size_t stride, int n, int rows) const;

 private:
  BlendMode mode_;
  Rgba source_;
  int passes_;
  std::vector<uint8_t> colour_;  // [k][a][c], k = 0..2, 3 * 65536 bytes
  uint8_t alpha_[256];
  int zero_below_ = 0;        // every pixel of alpha below this maps to (0, 0, 0, 0)
  bool opaque_kept_ = false;  // every pixel of alpha 255 maps to itself
  // The fills blended in registers over blocks of eight (where there are vector kernels).
  void (*blocks_)(uint8_t* const* blocks, int count, uint32_t source, int passes) = nullptr;
};

// A few recently used tables, so a frame's repeated fills do not rebuild them.
class FillTableCache {
 public:
  const FillTable& get(BlendMode mode, Rgba source, int passes);

 private:
  static constexpr size_t kCapacity = 8;
  std::vector<FillTable> tables_;  // most recently used last
};

}  // namespace dp
