// The vectorised row kernels (AVX2 on x86-64, chosen at run time). Callers go through
// pixel_rows.h, which falls back to the reference loops where these are not available.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/render/blend.h"

namespace dp {
struct HighlightRow;
}

namespace dp::simd {

bool available();
void blend_row(const uint8_t* src, uint8_t* dst, int n, SourceTint tint, BlendMode m);
// The kernel of one blend mode, for many rows; nullptr where there are no vector kernels.
using RowKernel = void (*)(const uint8_t* src, uint8_t* dst, int n, SourceTint tint);
RowKernel kernel(BlendMode m);
void add_term_row(const uint8_t* term, uint8_t* dst, int n);
// `passes` fills of one source pixel over the eight pixels at each of blocks[0 .. count - 1]
// (blocks that do not overlap), in registers: the kernel of one blend mode, nullptr where
// there are no vector kernels.
using FillBlocksKernel = void (*)(uint8_t* const* blocks, int count, uint32_t source, int passes);
FillBlocksKernel fill_blocks_kernel(BlendMode m);
// add_term_row over `rows` rows, each row `stride` bytes after the one before.
void add_term_rows(const uint8_t* term, size_t term_stride, uint8_t* dst, size_t dst_stride, int n, int rows);
// Picture sampling stepped in 32.32 fixed point (image_rows.h): for i = 0, 1, ... the texel
// (u >> 32, v >> 32) of u = fu + i * du, v = fv + i * dv, copied to out[i], for pixels the
// caller knows to lie inside the picture. Works in blocks of eight and stops before the first
// block in which some u or v lies within `guard` of a whole number (where the caller takes the
// exact arithmetic) or that would pass n; returns the pixels done. 0 without vector kernels.
int step_texels(const uint8_t* img, int stride_px, int64_t fu, int64_t fv, int64_t du, int64_t dv, int n,
                int64_t guard, uint8_t* out);
// highlight_row_fast (pixel_rows.h); false, having done nothing, without a vector form.
bool has_highlight_row(BlendMode cut_mode, Rgba clear);
bool highlight_row(const HighlightRow& r);
// The same kernel chosen once for many rows of one cut and clear colour; nullptr without a
// vector form.
using HighlightKernel = void (*)(const HighlightRow& r);
HighlightKernel highlight_row_kernel(BlendMode cut_mode, Rgba clear);
// For the fill tables (fill_table.cpp), which map runs of one repeated pixel at once:
// the index of the first pixel at or after i (below n) whose four bytes differ from `from`,
// or n when there is none;
int skip_equal(const uint8_t* row, int i, int n, uint32_t from);
// and pixels i .. i + count - 1 set to `value`;
void store_run(uint8_t* row, int i, int count, uint32_t value);
// and, from pixel i on, whole blocks of eight pixels that are all of alpha below `zero_below`
// (set to 0, 0, 0, 0), all of alpha 255 when `skip_opaque` (left as they are), or all equal to
// `from` (set to `to`); returns the first pixel of the first block that is none of these (or
// of the last few pixels).
struct BlockSkip {
  int zero_below = 0;
  bool skip_opaque = false;
  uint32_t from = 0, to = 0;
};
int skip_blocks(uint8_t* row, int i, int n, const BlockSkip& k);
// skip_blocks chosen once (the vector form or the scalar one).
using SkipBlocks = int (*)(uint8_t* row, int i, int n, const BlockSkip& k);
SkipBlocks skip_blocks_kernel();

}  // namespace dp::simd
