#include "platform/render/pixel_rows.h"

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
    for (int k = 0; k < 4; ++k) term[4 * i + k] = mul8(s[k], blend_factor(m.src, s, s, k));
  }
}

bool blend_ignores_clear_source(BlendMode m) {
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
  if (tint.a == 0 && blend_ignores_clear_source(m)) return;
  if (simd::available()) {
    simd::blend_row(src, dst, n, tint, m);
  } else {
    blend_row_reference(src, dst, n, tint, m);
  }
}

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
  for (int i = 0; i < n; i += kChunk) {
    simd::blend_row(strip, dst + 4 * i, std::min(kChunk, n - i), SourceTint{}, m);
  }
}

void add_term_row(const uint8_t* term, uint8_t* dst, int n) {
  if (simd::available()) {
    simd::add_term_row(term, dst, n);
    return;
  }
  for (int i = 0; i < 4 * n; ++i) {
    unsigned v = dst[i] + term[i];
    dst[i] = static_cast<uint8_t>(v > 255u ? 255u : v);
  }
}

}  // namespace dp
