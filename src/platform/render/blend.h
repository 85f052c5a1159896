// The blend arithmetic of the renderer, defined once.
//
// Every draw combines a source pixel s with the destination pixel d, channel by channel, with
// the same two factors on colour and alpha:
//
//   result = min(255, mul(s, Fs) + mul(d, Fd))
//
// where every value is a byte 0..255 standing for 0..1 and
//
//   mul(a, b) = (a * b + 127) / 255          (integer division)
//
// is the product a*b/255 rounded to the nearest byte (a*b/255 never lies exactly halfway
// because 255 is odd). mul(x, 255) = x and mul(x, 0) = 0, so One and Zero are exact.
//
// The factors, per channel k (k = r, g, b, or a for the alpha channel):
//   Zero 0, One 255, SrcColor s_k, InvSrcColor 255 - s_k, SrcAlpha s_a, InvSrcAlpha 255 - s_a,
//   DstAlpha d_a, InvDstAlpha 255 - d_a, DstColor d_k, InvDstColor 255 - d_k.
// On the alpha channel "colour" means the alpha itself (SrcColor gives s_a there).
//
// The source pixel is the picture's pixel with the draw's tint and alpha applied first:
//   s = (mul(p_r, tint_r), mul(p_g, tint_g), mul(p_b, tint_b), mul(p_a, alpha8)),
//   alpha8 = round(alpha * 255).
//
// Every fast path of the renderer gives exactly the bytes of blend_pixel below.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/types.h"

namespace dp {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(Rgba, Rgba) = default;
};

enum class BlendFactor : uint8_t {
  Zero,
  One,
  SrcColor,
  InvSrcColor,
  SrcAlpha,
  InvSrcAlpha,
  DstAlpha,
  InvDstAlpha,
  DstColor,
  InvDstColor,
};
inline constexpr int kBlendFactorCount = 10;

struct BlendMode {
  BlendFactor src = BlendFactor::SrcAlpha;
  BlendFactor dst = BlendFactor::InvSrcAlpha;
  static constexpr BlendMode normal() { return {BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha}; }
  static constexpr BlendMode additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
  friend constexpr bool operator==(BlendMode, BlendMode) = default;
};

// (a * b + 127) / 255: the rounded product of two bytes read as 0..1.
inline constexpr uint8_t mul8(unsigned a, unsigned b) {
  return static_cast<uint8_t>((a * b + 127u) / 255u);
}

// A float alpha 0..1 as the byte the arithmetic uses (clamped, rounded).
inline uint8_t alpha_to_byte(float alpha) {
  if (!(alpha > 0.f)) return 0;  // also catches NaN
  if (alpha >= 1.f) return 255;
  return static_cast<uint8_t>(std::lround(alpha * 255.f));
}

// The factor value for channel k (0 r, 1 g, 2 b, 3 a) of source s over destination d.
inline constexpr uint8_t blend_factor(BlendFactor f, const uint8_t* s, const uint8_t* d, int k) {
  switch (f) {
    case BlendFactor::Zero: return 0;
    case BlendFactor::One: return 255;
    case BlendFactor::SrcColor: return s[k];
    case BlendFactor::InvSrcColor: return static_cast<uint8_t>(255 - s[k]);
    case BlendFactor::SrcAlpha: return s[3];
    case BlendFactor::InvSrcAlpha: return static_cast<uint8_t>(255 - s[3]);
    case BlendFactor::DstAlpha: return d[3];
    case BlendFactor::InvDstAlpha: return static_cast<uint8_t>(255 - d[3]);
    case BlendFactor::DstColor: return d[k];
    case BlendFactor::InvDstColor: return static_cast<uint8_t>(255 - d[k]);
  }
  return 0;
}

// The reference blend of one pixel (4 bytes r, g, b, a); writes the result over d.
inline void blend_pixel(const uint8_t* s, uint8_t* d, BlendMode m) {
  uint8_t out[4];
  for (int k = 0; k < 4; ++k) {
    unsigned sum = mul8(s[k], blend_factor(m.src, s, d, k)) + mul8(d[k], blend_factor(m.dst, s, d, k));
    out[k] = static_cast<uint8_t>(std::min(sum, 255u));
  }
  d[0] = out[0]; d[1] = out[1]; d[2] = out[2]; d[3] = out[3];
}

inline Rgba blend_pixel(Rgba s, Rgba d, BlendMode m) {
  uint8_t sb[4] = {s.r, s.g, s.b, s.a};
  uint8_t db[4] = {d.r, d.g, d.b, d.a};
  blend_pixel(sb, db, m);
  return {db[0], db[1], db[2], db[3]};
}

// Tint and alpha applied to every source pixel of a draw.
struct SourceTint {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  static SourceTint of(Rgb colour, float alpha) {
    return {colour.r, colour.g, colour.b, alpha_to_byte(alpha)};
  }
  bool identity() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

inline void tint_pixel(const uint8_t* p, SourceTint t, uint8_t* out) {
  out[0] = mul8(p[0], t.r);
  out[1] = mul8(p[1], t.g);
  out[2] = mul8(p[2], t.b);
  out[3] = mul8(p[3], t.a);
}

}  // namespace dp
