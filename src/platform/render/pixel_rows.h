// Row operations of the renderer: a run of source pixels blended over a run of destination
// pixels, in the reference form (blend_pixel, pixel by pixel) and in the fast form. Both give
// the same bytes; the tests check that on random rows for every factor pair.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/render/blend.h"

namespace dp {

// dst[i] = blend(tint(src[i]), dst[i]) for i in 0..n-1 (four bytes per pixel).
void blend_row_reference(const uint8_t* src, uint8_t* dst, int n, SourceTint tint, BlendMode m);
void blend_row_fast(const uint8_t* src, uint8_t* dst, int n, SourceTint tint, BlendMode m);

// blend_row_fast (or _reference) of one mode, resolved once for the many rows of a draw.
class RowBlender {
 public:
  RowBlender(BlendMode m, bool fast);
  void operator()(const uint8_t* src, uint8_t* dst, int n, SourceTint tint) const {
    if (kernel_) kernel_(src, dst, n, tint);
    else blend_row_reference(src, dst, n, tint, mode_);
  }

 private:
  BlendMode mode_;
  void (*kernel_)(const uint8_t*, uint8_t*, int, SourceTint) = nullptr;
};

// dst[i] = blend(colour, dst[i]): a run of one constant source pixel (already tinted).
void fill_row_reference(Rgba colour, uint8_t* dst, int n, BlendMode m);
void fill_row_fast(Rgba colour, uint8_t* dst, int n, BlendMode m);

// Source terms. When the destination factor is One and the source factor reads only the
// source (Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha), a blend is
//   result = min(255, mul(s, Fs) + d),
// so the term mul(s, Fs) of a picture can be worked out once per draw and then simply added,
// saturating, wherever the picture lands. Additive blending is such a mode; the liquid's blobs
// are drawn this way.
bool blend_is_source_term_add(BlendMode m);
void source_term_row(const uint8_t* src, uint8_t* term, int n, SourceTint tint, BlendMode m);
// dst[i] = min(255, dst[i] + term[i]) byte by byte, n pixels; and the same over `rows` rows.
void add_term_row(const uint8_t* term, uint8_t* dst, int n);
void add_term_rows(const uint8_t* term, size_t term_stride, uint8_t* dst, size_t dst_stride, int n, int rows);

// True when a source pixel of alpha 0 leaves the destination as it is: the source factor is
// Zero or SrcAlpha (the source term vanishes) and the destination factor is One or
// InvSrcAlpha (255 when the source alpha is 0). Such draws may skip clear source pixels.
bool blend_ignores_clear_source(BlendMode m);

// One row of a canvas laid over the screen with its highlight (see
// Renderer::draw_highlighted_canvas), n pixels:
//   h = clear; h = blend(l, h, normal); if cut: h = blend(cut[i], h, cut_mode); high[i] = h;
//   if screen: screen[i] = blend(tint_h(h), screen[i], additive);
//              screen[i] = blend(tint_l(l[i]), screen[i], normal)
// `cut` and `screen` may be null (no cut source there, no screen row), and `high` where the
// highlight row is not wanted. The fast form makes
// all of it in registers, eight pixels at a time, and only stores the highlight where the
// liquid and the cut source are clear. It exists for the liquid's cuts and a clear colour of
// alpha 0 (highlight_row_has_fast_form); otherwise callers blend step by step.
struct HighlightRow {
  const uint8_t* liquid = nullptr;
  const uint8_t* cut = nullptr;
  uint8_t* high = nullptr;
  uint8_t* screen = nullptr;
  int n = 0;
  Rgba clear;
  BlendMode cut_mode;
  SourceTint high_tint, liquid_tint;
  // Optional: set to the screen pixels [touched[0], touched[1]) that may have changed.
  int* touched = nullptr;
};
void highlight_row_reference(const HighlightRow& r);
bool highlight_row_has_fast_form(BlendMode cut_mode, Rgba clear);
void highlight_row_fast(const HighlightRow& r);  // only where it has the fast form

// True when this machine runs the vectorised kernels (otherwise the fast forms fall back to
// the reference loops, still exact).
bool fast_kernels_available();

}  // namespace dp
