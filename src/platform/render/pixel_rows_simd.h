// The vectorised row kernels (AVX2 on x86-64, chosen at run time). Callers go through
// pixel_rows.h, which falls back to the reference loops where these are not available.
#pragma once
#include <cstdint>

#include "platform/render/blend.h"

namespace dp {
struct HighlightRow;
}

namespace dp::simd {

bool available();
void blend_row(const uint8_t* src, uint8_t* dst, int n, SourceTint tint, BlendMode m);
void add_term_row(const uint8_t* term, uint8_t* dst, int n);
// highlight_row_fast (pixel_rows.h); false, having done nothing, without a vector form.
bool has_highlight_row(BlendMode cut_mode, Rgba clear);
bool highlight_row(const HighlightRow& r);
// For the fill tables (fill_table.cpp), which map runs of one repeated pixel at once:
// the index of the first pixel at or after i (below n) whose four bytes differ from `from`,
// or n when there is none;
int skip_equal(const uint8_t* row, int i, int n, uint32_t from);
// and pixels i .. i + count - 1 set to `value`;
void store_run(uint8_t* row, int i, int count, uint32_t value);
// and, from pixel i on, whole blocks of eight pixels that are all of alpha below `zero_below`
// (set to 0, 0, 0, 0) or, when `skip_opaque`, all of alpha 255 (left as they are); returns the
// first pixel of the first block that is neither (or of the last few pixels).
int skip_alpha_blocks(uint8_t* row, int i, int n, int zero_below, bool skip_opaque);

}  // namespace dp::simd
