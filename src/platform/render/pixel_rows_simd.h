// The vectorised row kernels (AVX2 on x86-64, chosen at run time). Callers go through
// pixel_rows.h, which falls back to the reference loops where these are not available.
#pragma once
#include <cstdint>

#include "platform/render/blend.h"

namespace dp::simd {

bool available();
void blend_row(const uint8_t* src, uint8_t* dst, int n, SourceTint tint, BlendMode m);
void add_term_row(const uint8_t* term, uint8_t* dst, int n);
// Replaces each pixel by the pixel whose bytes equal `from` by `to` in runs, calling
// `map_one` for pixels that differ; used by the fill tables (fill_table.cpp).
// Returns the index of the first pixel at or after `i` that is not equal to `from`.
int skip_equal(const uint8_t* row, int i, int n, uint32_t from);
void store_run(uint8_t* row, int i, int count, uint32_t value);

}  // namespace dp::simd
