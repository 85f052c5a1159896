/*
 * Blends rows of four-byte pixels, either pixel by pixel in the reference loops or through the
 * vector kernels of simd. The fast forms choose a path on each call, while RowBlender chooses once
 * at construction. Where no kernel can serve, scalar loops take over.
 */
#include "platform/render/pixel_rows.h"

#include <algorithm>

#include "platform/render/pixel_rows_simd.h"

namespace dp {

void blend_row_reference(const uint8_t* src, uint8_t* dst, int n, SourceTint tint, BlendMode m) {
  if (tint.identity()) {
    for (int i = 0; i < n; ++i) blend_pixel(src + 4 * i, dst + 4 * i, m);
    return;
  }
  for (int i = 0; i < n; ++i) {
    uint8_t s[4];
    tint_pixel(src + 4 * i, tint, s);
    blend_pixel(s, dst + 4 * i, m);
  }
}

void fill_row_reference(Rgba colour, uint8_t* dst, int n, BlendMode m) {
  const uint8_t s[4] = {colour.r, colour.g, colour.b, colour.a};
  for (int i = 0; i < n; ++i) blend_pixel(s, dst + 4 * i, m);
}

bool blend_is_source_term_add(BlendMode m) {
  if (m.dst != BlendFactor::One) return false;
  switch (m.src) {
    case BlendFactor::Zero:
    case BlendFactor::One:
    case BlendFactor::SrcColor:
    case BlendFactor::InvSrcColor:
    case BlendFactor::SrcAlpha:
    case BlendFactor::InvSrcAlpha: return true;
    default: return false;
  }
}

void source_term_row(const uint8_t* src, uint8_t* term, int n, SourceTint tint, BlendMode m) {
  for (int i = 0; i < n; ++i) {
    uint8_t s[4];
    tint_pixel(src + 4 * i, tint, s);
    // The source pixel is passed twice, so only factors that never read the destination give a
    // right term; check blend_is_source_term_add first. With SrcAlpha, a channel of 200 at alpha
    // 128 gives (200 * 128 + 127) / 255 = 100.
    for (int k = 0; k < 4; ++k) term[4 * i + k] = mul8(s[k], blend_factor(m.src, s, s, k));
  }
}

bool blend_ignores_clear_source(BlendMode m) {
  // One and SrcColor do not qualify: a pixel of alpha 0 may still hold colour bytes, which they
  // would add.
  const bool src_vanishes = m.src == BlendFactor::Zero || m.src == BlendFactor::SrcAlpha;
  const bool dst_kept = m.dst == BlendFactor::One || m.dst == BlendFactor::InvSrcAlpha;
  return src_vanishes && dst_kept;
}

bool fast_kernels_available() { return simd::available(); }

// Under normal blending with no tint an opaque source pixel replaces the destination exactly:
// mul(s, 255) + mul(d, 0) = s on every channel, alpha included. The vector kernel stores every
// block of eight opaque pixels as it is (a background is a copy at one read of the source);
// a scan of the row for opacity before a copy reads the row twice and costs more.
void blend_row_fast(const uint8_t* src, uint8_t* dst, int n, SourceTint tint, BlendMode m) {
  // A tint alpha of 0 makes every tinted source pixel clear, so these modes would leave the row
  // unchanged.
  if (tint.a == 0 && blend_ignores_clear_source(m)) return;
  if (simd::available()) {
    simd::blend_row(src, dst, n, tint, m);
  } else {
    blend_row_reference(src, dst, n, tint, m);
  }
}

RowBlender::RowBlender(BlendMode m, bool fast) : mode_(m), kernel_(fast ? simd::kernel(m) : nullptr) {}

void fill_row_fast(Rgba colour, uint8_t* dst, int n, BlendMode m) {
  if (!simd::available()) {
    fill_row_reference(colour, dst, n, m);
    return;
  }
  // A short strip of the colour, blended chunk by chunk.
  constexpr int kChunk = 64;
  uint8_t strip[kChunk * 4];
  for (int i = 0; i < kChunk; ++i) {
    strip[4 * i] = colour.r; strip[4 * i + 1] = colour.g; strip[4 * i + 2] = colour.b; strip[4 * i + 3] = colour.a;
  }
  // The last run is cut short to stay inside the row: n = 100 gives runs of 64 and 36.
  for (int i = 0; i < n; i += kChunk) {
    simd::blend_row(strip, dst + 4 * i, std::min(kChunk, n - i), SourceTint{}, m);
  }
}

void highlight_row_reference(const HighlightRow& r) {
  if (r.touched) {
    r.touched[0] = 0;
    // Changes are not tracked here, so the whole row counts as touched, or nothing without a
    // screen.
    r.touched[1] = r.screen ? r.n : 0;
  }
  const uint8_t clear[4] = {r.clear.r, r.clear.g, r.clear.b, r.clear.a};
  for (int i = 0; i < r.n; ++i) {
    uint8_t kept[4];
    // The screen step still reads the highlight when the caller wants no copy of it.
    uint8_t* h = r.high ? r.high + 4 * i : kept;
    std::copy(clear, clear + 4, h);
    blend_pixel(r.liquid + 4 * i, h, BlendMode::normal());
    if (r.cut) blend_pixel(r.cut + 4 * i, h, r.cut_mode);
    if (!r.screen) continue;
    uint8_t t[4];
    tint_pixel(h, r.high_tint, t);
    // The highlight must go first, so that the liquid then covers it according to its tinted
    // alpha.
    blend_pixel(t, r.screen + 4 * i, BlendMode::additive());
    tint_pixel(r.liquid + 4 * i, r.liquid_tint, t);
    blend_pixel(t, r.screen + 4 * i, BlendMode::normal());
  }
}

bool highlight_row_has_fast_form(BlendMode cut_mode, Rgba clear) {
  return simd::has_highlight_row(cut_mode, clear);
}

void highlight_row_fast(const HighlightRow& r) {
  // A false return comes before any pixel is written, so the reference loop starts from untouched
  // rows.
  if (!simd::highlight_row(r)) highlight_row_reference(r);
}

void add_term_rows(const uint8_t* term, size_t term_stride, uint8_t* dst, size_t dst_stride, int n, int rows) {
  simd::add_term_rows(term, term_stride, dst, dst_stride, n, rows);
}

void add_term_row(const uint8_t* term, uint8_t* dst, int n) {
  if (simd::available()) {
    simd::add_term_row(term, dst, n);
    return;
  }
  for (int i = 0; i < 4 * n; ++i) {
    // The sum needs more than a byte: 200 + 100 is clamped to 255 instead of wrapping to 44.
    unsigned v = dst[i] + term[i];
    dst[i] = static_cast<uint8_t>(v > 255u ? 255u : v);
  }
}

}  // namespace dp
