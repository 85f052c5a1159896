// AVX2 forms of the row kernels. Eight pixels (32 bytes) at a time: each half is widened to
// 16-bit lanes, where the products of the blend fit (255 * 255 + 127 < 65536), and narrowed
// again with saturation, which is the min(255, ...) of the sum.
//
// Division by 255 of x = a * b + 127 (0 <= x < 65536) without a divide:
//   x / 255 = (x * 0x8081) >> 23
// 0x8081 / 2^23 = (1 / 255) * (1 + 1/66051), so the product overshoots x / 255 by at most
// 65535 / 255 / 66051 < 0.004, while the fraction of x / 255 is at most 254/255: the floor is
// never pushed up. In lanes: mulhi_epu16(x, 0x8081) gives (x * 0x8081) >> 16, then >> 7.
#include "platform/render/pixel_rows_simd.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/render/pixel_rows.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DP_HAVE_AVX2_KERNELS 1
#define DP_AVX2 __attribute__((target("avx2")))
// For the small pieces every kernel is built of: inlined even where a kernel uses them often.
#define DP_AVX2_PIECE __attribute__((target("avx2"), always_inline)) inline
#endif

namespace dp::simd {

#ifdef DP_HAVE_AVX2_KERNELS

namespace {

DP_AVX2_PIECE __m256i div255(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// mul(a, b) = (a * b + 127) / 255 in every 16-bit lane.
DP_AVX2_PIECE __m256i mul(__m256i a, __m256i b) {
  return div255(_mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(127)));
}

// Each pixel's alpha lane copied to its four lanes.
DP_AVX2_PIECE __m256i alpha_of(__m256i v) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
}

DP_AVX2_PIECE __m256i inv(__m256i v) { return _mm256_sub_epi16(_mm256_set1_epi16(255), v); }

template <BlendFactor F>
DP_AVX2_PIECE __m256i factor(__m256i s, __m256i d) {
  if constexpr (F == BlendFactor::SrcColor) return s;
  else if constexpr (F == BlendFactor::InvSrcColor) return inv(s);
  else if constexpr (F == BlendFactor::SrcAlpha) return alpha_of(s);
  else if constexpr (F == BlendFactor::InvSrcAlpha) return inv(alpha_of(s));
  else if constexpr (F == BlendFactor::DstAlpha) return alpha_of(d);
  else if constexpr (F == BlendFactor::InvDstAlpha) return inv(alpha_of(d));
  else if constexpr (F == BlendFactor::DstColor) return d;
  else return inv(d);  // InvDstColor
}

// v * F, with Zero and One taken without arithmetic.
template <BlendFactor F>
DP_AVX2_PIECE __m256i term(__m256i v, __m256i s, __m256i d) {
  if constexpr (F == BlendFactor::Zero) return _mm256_setzero_si256();
  else if constexpr (F == BlendFactor::One) return v;
  else return mul(v, factor<F>(s, d));
}

template <BlendFactor FS, BlendFactor FD>
DP_AVX2_PIECE __m256i blend8(__m256i s, __m256i d, bool tinted, __m256i tint16) {
  const __m256i z = _mm256_setzero_si256();
  __m256i slo = _mm256_unpacklo_epi8(s, z);
  __m256i shi = _mm256_unpackhi_epi8(s, z);
  if (tinted) {
    slo = mul(slo, tint16);
    shi = mul(shi, tint16);
  }
  const __m256i dlo = _mm256_unpacklo_epi8(d, z);
  const __m256i dhi = _mm256_unpackhi_epi8(d, z);
  const __m256i rlo = _mm256_add_epi16(term<FS>(slo, slo, dlo), term<FD>(dlo, slo, dlo));
  const __m256i rhi = _mm256_add_epi16(term<FS>(shi, shi, dhi), term<FD>(dhi, shi, dhi));
  return _mm256_packus_epi16(rlo, rhi);  // saturates at 255
}

template <BlendFactor FS, BlendFactor FD>
DP_AVX2 void blend_row_avx2(const uint8_t* src, uint8_t* dst, int n, SourceTint t) {
  const bool tinted = !t.identity();
  const __m256i tint16 = _mm256_set1_epi64x(static_cast<long long>(
      uint64_t{t.r} | (uint64_t{t.g} << 16) | (uint64_t{t.b} << 32) | (uint64_t{t.a} << 48)));
  const __m256i alpha_bytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  // Clear source pixels change nothing under these pairs (see blend_ignores_clear_source).
  constexpr bool kSkipClear = (FS == BlendFactor::Zero || FS == BlendFactor::SrcAlpha) &&
                              (FD == BlendFactor::One || FD == BlendFactor::InvSrcAlpha);
  // Opaque source pixels under (Zero | One | SrcAlpha, InvSrcAlpha) give mul(s, Fs) + 0, which
  // is s itself, or 0 for Zero.
  constexpr bool kOpaqueReplaces = FD == BlendFactor::InvSrcAlpha &&
      (FS == BlendFactor::Zero || FS == BlendFactor::One || FS == BlendFactor::SrcAlpha);
  const bool opaque_replaces = kOpaqueReplaces && !tinted;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
    if constexpr (kSkipClear) {
      if (_mm256_testz_si256(s, alpha_bytes)) continue;
    }
    __m256i* dp = reinterpret_cast<__m256i*>(dst + 4 * i);
    if (opaque_replaces && _mm256_testc_si256(s, alpha_bytes)) {
      _mm256_storeu_si256(dp, FS == BlendFactor::Zero ? _mm256_setzero_si256() : s);
      continue;
    }
    const __m256i d = _mm256_loadu_si256(dp);
    _mm256_storeu_si256(dp, blend8<FS, FD>(s, d, tinted, tint16));
  }
  if (i < n) {
    // The last few pixels through the same kernel, by way of a block of eight.
    alignas(32) uint8_t sb[32] = {}, db[32] = {};
    const size_t bytes = 4 * static_cast<size_t>(n - i);
    __builtin_memcpy(sb, src + 4 * i, bytes);
    __builtin_memcpy(db, dst + 4 * i, bytes);
    const __m256i s = _mm256_load_si256(reinterpret_cast<const __m256i*>(sb));
    const __m256i d = _mm256_load_si256(reinterpret_cast<const __m256i*>(db));
    _mm256_store_si256(reinterpret_cast<__m256i*>(db), blend8<FS, FD>(s, d, tinted, tint16));
    __builtin_memcpy(dst + 4 * i, db, bytes);
  }
}

template <int FS, int... FD>
constexpr void set_kernels_for(RowKernel* out, std::integer_sequence<int, FD...>) {
  ((out[FD] = &blend_row_avx2<static_cast<BlendFactor>(FS), static_cast<BlendFactor>(FD)>), ...);
}

template <int... FS>
constexpr std::array<std::array<RowKernel, kBlendFactorCount>, kBlendFactorCount> make_kernels(
    std::integer_sequence<int, FS...>) {
  std::array<std::array<RowKernel, kBlendFactorCount>, kBlendFactorCount> table{};
  ((set_kernels_for<FS>(table[FS].data(), std::make_integer_sequence<int, kBlendFactorCount>{})), ...);
  return table;
}

const auto kKernels = make_kernels(std::make_integer_sequence<int, kBlendFactorCount>{});

DP_AVX2_PIECE __m256i load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
DP_AVX2_PIECE void store(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// The fills of one block are a chain of dependent multiplies (six fills: about 90 cycles of
// latency for a few instructions each), so four blocks go through the chain side by side.
template <BlendFactor FS, BlendFactor FD>
DP_AVX2 void fill_blocks_avx2(uint8_t* const* blocks, int count, uint32_t source, int passes) {
  const __m256i s = _mm256_set1_epi32(static_cast<int>(source));
  const __m256i none = _mm256_setzero_si256();
  int b = 0;
  if constexpr (FS == BlendFactor::InvSrcAlpha) {
    if ((source >> 24) == 255) {
      // An opaque source (the sharpening's): its term is mul(s, 0) = 0, so each fill leaves a
      // lane at mul(d, factor) <= 255, which narrowing keeps as it is. The lanes then stay 16
      // bits wide from the first fill to the last.
      const __m256i s16 = _mm256_unpacklo_epi8(s, none);
      for (; b + 4 <= count; b += 4) {
        __m256i v[8];
        for (int j = 0; j < 4; ++j) {
          const __m256i d = load(blocks[b + j]);
          v[2 * j] = _mm256_unpacklo_epi8(d, none);
          v[2 * j + 1] = _mm256_unpackhi_epi8(d, none);
        }
        for (int k = 0; k < passes; ++k)
          for (__m256i& x : v) x = term<FD>(x, s16, x);
        for (int j = 0; j < 4; ++j) store(blocks[b + j], _mm256_packus_epi16(v[2 * j], v[2 * j + 1]));
      }
      for (; b < count; ++b) {
        const __m256i d = load(blocks[b]);
        __m256i lo = _mm256_unpacklo_epi8(d, none), hi = _mm256_unpackhi_epi8(d, none);
        for (int k = 0; k < passes; ++k) {
          lo = term<FD>(lo, s16, lo);
          hi = term<FD>(hi, s16, hi);
        }
        store(blocks[b], _mm256_packus_epi16(lo, hi));
      }
      return;
    }
  }
  for (; b + 4 <= count; b += 4) {
    __m256i d0 = load(blocks[b]), d1 = load(blocks[b + 1]), d2 = load(blocks[b + 2]), d3 = load(blocks[b + 3]);
    for (int k = 0; k < passes; ++k) {
      d0 = blend8<FS, FD>(s, d0, false, none);
      d1 = blend8<FS, FD>(s, d1, false, none);
      d2 = blend8<FS, FD>(s, d2, false, none);
      d3 = blend8<FS, FD>(s, d3, false, none);
    }
    store(blocks[b], d0);
    store(blocks[b + 1], d1);
    store(blocks[b + 2], d2);
    store(blocks[b + 3], d3);
  }
  if (b + 2 <= count) {
    __m256i d0 = load(blocks[b]), d1 = load(blocks[b + 1]);
    for (int k = 0; k < passes; ++k) {
      d0 = blend8<FS, FD>(s, d0, false, none);
      d1 = blend8<FS, FD>(s, d1, false, none);
    }
    store(blocks[b], d0);
    store(blocks[b + 1], d1);
    b += 2;
  }
  if (b < count) {
    __m256i d = load(blocks[b]);
    for (int k = 0; k < passes; ++k) d = blend8<FS, FD>(s, d, false, none);
    store(blocks[b], d);
  }
}

template <int FS, int... FD>
constexpr void set_fill_kernels_for(FillBlocksKernel* out, std::integer_sequence<int, FD...>) {
  ((out[FD] = &fill_blocks_avx2<static_cast<BlendFactor>(FS), static_cast<BlendFactor>(FD)>), ...);
}

template <int... FS>
constexpr std::array<std::array<FillBlocksKernel, kBlendFactorCount>, kBlendFactorCount> make_fill_kernels(
    std::integer_sequence<int, FS...>) {
  std::array<std::array<FillBlocksKernel, kBlendFactorCount>, kBlendFactorCount> table{};
  ((set_fill_kernels_for<FS>(table[FS].data(), std::make_integer_sequence<int, kBlendFactorCount>{})), ...);
  return table;
}

const auto kFillKernels = make_fill_kernels(std::make_integer_sequence<int, kBlendFactorCount>{});

DP_AVX2 void add_term_row_avx2(const uint8_t* term, uint8_t* dst, int n) {
  const int bytes = 4 * n;
  int i = 0;
  for (; i + 32 <= bytes; i += 32) {
    __m256i* dp = reinterpret_cast<__m256i*>(dst + i);
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(term + i));
    _mm256_storeu_si256(dp, _mm256_adds_epu8(_mm256_loadu_si256(dp), t));
  }
  for (; i < bytes; ++i) {
    const unsigned v = dst[i] + term[i];
    dst[i] = static_cast<uint8_t>(v > 255u ? 255u : v);
  }
}

DP_AVX2 int skip_equal_avx2(const uint8_t* row, int i, int n, uint32_t from) {
  const __m256i f = _mm256_set1_epi32(static_cast<int>(from));
  for (; i + 8 <= n; i += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 4 * i));
    const unsigned eq = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(v, f)));
    if (eq != 0xFFFFFFFFu) return i + __builtin_ctz(~eq) / 4;
  }
  for (; i < n; ++i) {
    uint32_t v;
    __builtin_memcpy(&v, row + 4 * i, 4);
    if (v != from) return i;
  }
  return n;
}

DP_AVX2 int skip_blocks_avx2(uint8_t* row, int i, int n, const BlockSkip& k) {
  const __m256i below = _mm256_set1_epi32(k.zero_below);
  const __m256i from = _mm256_set1_epi32(static_cast<int>(k.from)), to = _mm256_set1_epi32(static_cast<int>(k.to));
  const __m256i alpha_bytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  // In a local: the stores may alias k. Opaque blocks are tested first, in one instruction
  // (with opaque pixels kept, no opaque pixel is faint: the tests do not overlap).
  const bool skip_opaque = k.skip_opaque;
  for (; i + 8 <= n; i += 8) {
    __m256i* p = reinterpret_cast<__m256i*>(row + 4 * i);
    const __m256i v = _mm256_loadu_si256(p);
    if (skip_opaque && _mm256_testc_si256(v, alpha_bytes)) continue;
    const __m256i alphas = _mm256_srli_epi32(v, 24);
    if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(below, alphas)) == -1) {
      _mm256_storeu_si256(p, _mm256_setzero_si256());
      continue;
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(v, from)) == -1) {
      _mm256_storeu_si256(p, to);
      continue;
    }
    return i;
  }
  return i;
}

DP_AVX2 void store_run_avx2(uint8_t* row, int i, int count, uint32_t value) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
  int k = 0;
  for (; k + 8 <= count; k += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 4 * (i + k)), v);
  for (; k < count; ++k) __builtin_memcpy(row + 4 * (i + k), &value, 4);
}

// The highlight row (pixel_rows.h), for a clear colour of alpha 0 and a cut whose result on a
// clear highlight pixel, under a
// clear cut pixel, does not read the colour bytes of either: the source term vanishes at
// alpha 0 (Zero, SrcAlpha) and the destination factor reads only the alpha (or is a constant). Then
// a block of eight pixels whose liquid and cut source are all clear gives the same highlight
// `h0` whatever their colour bytes, and leaves the screen as it is (the additive and normal
// compositions ignore clear sources, and h0 is clear).
template <BlendFactor FS, BlendFactor FD>
constexpr bool kClearCutIsConstant = (FS == BlendFactor::Zero || FS == BlendFactor::SrcAlpha) &&
                                     (FD == BlendFactor::Zero || FD == BlendFactor::One ||
                                      FD == BlendFactor::SrcAlpha || FD == BlendFactor::InvSrcAlpha);

DP_AVX2 inline __m256i tint_vector(SourceTint t) {
  return _mm256_set1_epi64x(static_cast<long long>(uint64_t{t.r} | (uint64_t{t.g} << 16) | (uint64_t{t.b} << 32) |
                                                   (uint64_t{t.a} << 48)));
}

// Normal blending of one constant source pixel over eight destination pixels, its source term
// and destination factor worked out once: min(255, term + mul(d, factor)), 16-bit lanes.
struct ConstantOver {
  __m256i pixel;          // the source block (eight times the pixel), untinted
  __m256i term, factor;   // per 16-bit lane, for four pixels
};

DP_AVX2 inline ConstantOver constant_over(uint32_t px, bool tinted, __m256i tint16) {
  ConstantOver c;
  c.pixel = _mm256_set1_epi32(static_cast<int>(px));
  __m256i s = _mm256_unpacklo_epi8(c.pixel, _mm256_setzero_si256());
  if (tinted) s = mul(s, tint16);
  c.term = mul(s, alpha_of(s));
  c.factor = inv(alpha_of(s));
  return c;
}

DP_AVX2_PIECE __m256i over_constant(const ConstantOver& c, __m256i d) {
  const __m256i z = _mm256_setzero_si256();
  const __m256i lo = _mm256_add_epi16(c.term, mul(_mm256_unpacklo_epi8(d, z), c.factor));
  const __m256i hi = _mm256_add_epi16(c.term, mul(_mm256_unpackhi_epi8(d, z), c.factor));
  return _mm256_packus_epi16(lo, hi);
}

template <BlendFactor FS, BlendFactor FD>
// True when it blended the screen pixels.
DP_AVX2 inline bool highlight_block(const uint8_t* l, const uint8_t* c, uint8_t* h, uint8_t* s, __m256i clear,
                                    __m256i h0, bool high_tinted, __m256i th, bool liquid_tinted, __m256i tl,
                                    const ConstantOver& full) {
  using F = BlendFactor;
  const __m256i alpha_bytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i lv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(l));
  const __m256i cv = c ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c)) : _mm256_setzero_si256();
  if constexpr (FS == F::Zero && FD == F::InvSrcAlpha) {
    // The rim, tested first for the two commonest blocks. Deep in the water the liquid is full
    // white and so is its cut source: the rim erases the whole highlight (h = 0, which adds
    // nothing), and the screen takes the full white over it (the steps below, in one test).
    const __m256i ones = _mm256_set1_epi32(-1);
    if (c && _mm256_testc_si256(_mm256_and_si256(lv, _mm256_or_si256(cv, _mm256_andnot_si256(alpha_bytes, ones))),
                                ones)) {
      if (h) _mm256_storeu_si256(reinterpret_cast<__m256i*>(h), _mm256_setzero_si256());
      if (!s) return false;
      __m256i* sp = reinterpret_cast<__m256i*>(s);
      _mm256_storeu_si256(sp, over_constant(full, _mm256_loadu_si256(sp)));
      return true;
    }
    // Outside the water, with no highlight row wanted: a clear liquid pixel has a highlight
    // of alpha 0 whatever the cut, and leaves the screen as it is.
    if (!h && _mm256_testz_si256(lv, alpha_bytes)) return false;
  }
  if (_mm256_testz_si256(lv, alpha_bytes) && (!c || _mm256_testz_si256(cv, alpha_bytes))) {
    // Clear liquid, clear cut source: the highlight of a clear pixel, no copy and no cut there
    // (with no cut source h0 is the clear colour itself, set by the caller).
    if (h) _mm256_storeu_si256(reinterpret_cast<__m256i*>(h), c ? h0 : clear);
    return false;
  }
  const __m256i none = _mm256_setzero_si256();
  // Inside the water the blocks are opaque: normal blending of an opaque source is the source
  // itself (mul(s, 255) + mul(d, 0)), and the rim's cut under an opaque source is zero (the
  // source factor is Zero, the destination's 255 - 255). The same bytes as the blends.
  __m256i hv = _mm256_testc_si256(lv, alpha_bytes) ? lv : blend8<F::SrcAlpha, F::InvSrcAlpha>(lv, clear, false, none);
  if (c) {
    if (FS == F::Zero && FD == F::InvSrcAlpha && _mm256_testc_si256(cv, alpha_bytes)) hv = none;
    else hv = blend8<FS, FD>(cv, hv, false, none);
  }
  if (h) _mm256_storeu_si256(reinterpret_cast<__m256i*>(h), hv);
  if (!s) return false;
  __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  // A clear highlight adds nothing (its tinted alpha is 0 too).
  if (!_mm256_testz_si256(hv, alpha_bytes)) sv = blend8<F::SrcAlpha, F::One>(hv, sv, high_tinted, th);
  // Deep inside the water every pixel of the liquid is the same full white.
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(lv, full.pixel)) == -1) {
    sv = over_constant(full, sv);
  } else {
    sv = blend8<F::SrcAlpha, F::InvSrcAlpha>(lv, sv, liquid_tinted, tl);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(s), sv);
  return true;
}

template <BlendFactor FS, BlendFactor FD>
DP_AVX2 void highlight_row_avx2(const HighlightRow& r) {
  static_assert(kClearCutIsConstant<FS, FD>);
  uint32_t clear_px;
  __builtin_memcpy(&clear_px, &r.clear, 4);
  const __m256i clear = _mm256_set1_epi32(static_cast<int>(clear_px));
  // h0: the cut of a clear highlight pixel by a clear source, through the same arithmetic.
  const __m256i h0 = blend8<FS, FD>(_mm256_setzero_si256(), clear, false, _mm256_setzero_si256());
  const bool high_tinted = !r.high_tint.identity(), liquid_tinted = !r.liquid_tint.identity();
  const __m256i th = tint_vector(r.high_tint), tl = tint_vector(r.liquid_tint);
  const ConstantOver full = constant_over(0xFFFFFFFFu, liquid_tinted, tl);
  // The row's pointers in locals: the pixel stores may alias r, which would be read again at
  // every block.
  const uint8_t* const liquid = r.liquid;
  const uint8_t* const cut = r.cut;
  uint8_t* const high = r.high;
  uint8_t* const screen = r.screen;
  const int n = r.n;
  int i = 0, first = n, last = 0;  // screen pixels blended
  for (; i + 8 <= n; i += 8) {
    if (highlight_block<FS, FD>(liquid + 4 * i, cut ? cut + 4 * i : nullptr, high ? high + 4 * i : nullptr,
                                screen ? screen + 4 * i : nullptr, clear, h0, high_tinted, th, liquid_tinted, tl,
                                full)) {
      first = std::min(first, i);
      last = i + 8;
    }
  }
  if (i < r.n) {
    // The last few pixels by way of a block of eight.
    alignas(32) uint8_t lb[32] = {}, cb[32] = {}, hb[32] = {}, sb[32] = {};
    const size_t bytes = 4 * static_cast<size_t>(r.n - i);
    __builtin_memcpy(lb, r.liquid + 4 * i, bytes);
    if (r.cut) __builtin_memcpy(cb, r.cut + 4 * i, bytes);
    if (r.screen) __builtin_memcpy(sb, r.screen + 4 * i, bytes);
    if (highlight_block<FS, FD>(lb, r.cut ? cb : nullptr, hb, r.screen ? sb : nullptr, clear, h0, high_tinted, th,
                                liquid_tinted, tl, full)) {
      first = std::min(first, i);
      last = r.n;
    }
    if (r.high) __builtin_memcpy(r.high + 4 * i, hb, bytes);
    if (r.screen) __builtin_memcpy(r.screen + 4 * i, sb, bytes);
  }
  if (r.touched) {
    r.touched[0] = first;
    r.touched[1] = std::max(first, last);
  }
}

}  // namespace

#endif  // DP_HAVE_AVX2_KERNELS

// The scalar forms, for machines without the vector unit.
namespace scalar {

void add_term_row(const uint8_t* term, uint8_t* dst, int n) {
  for (int i = 0; i < 4 * n; ++i) {
    const unsigned v = dst[i] + term[i];
    dst[i] = static_cast<uint8_t>(v > 255u ? 255u : v);
  }
}
int skip_equal(const uint8_t* row, int i, int n, uint32_t from) {
  for (; i < n; ++i) {
    uint32_t v;
    __builtin_memcpy(&v, row + 4 * i, 4);
    if (v != from) return i;
  }
  return n;
}
void store_run(uint8_t* row, int i, int count, uint32_t value) {
  for (int k = 0; k < count; ++k) __builtin_memcpy(row + 4 * (i + k), &value, 4);
}
int skip_blocks(uint8_t* row, int i, int n, const BlockSkip& k) {
  for (; i + 8 <= n; i += 8) {
    bool faint = true, opaque = k.skip_opaque, same = true;
    for (int j = 0; j < 8; ++j) {
      const int a = row[4 * (i + j) + 3];
      uint32_t v;
      __builtin_memcpy(&v, row + 4 * (i + j), 4);
      faint = faint && a < k.zero_below;
      opaque = opaque && a == 255;
      same = same && v == k.from;
    }
    if (faint) {
      for (int j = 0; j < 32; ++j) row[4 * i + j] = 0;
      continue;
    }
    if (opaque) continue;
    if (same) {
      store_run(row, i, 8, k.to);
      continue;
    }
    return i;
  }
  return i;
}

}  // namespace scalar

#ifdef DP_HAVE_AVX2_KERNELS

bool available() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}

void blend_row(const uint8_t* src, uint8_t* dst, int n, SourceTint tint, BlendMode m) {
  if (!available()) return blend_row_reference(src, dst, n, tint, m);
  kKernels[static_cast<int>(m.src)][static_cast<int>(m.dst)](src, dst, n, tint);
}

RowKernel kernel(BlendMode m) {
  return available() ? kKernels[static_cast<int>(m.src)][static_cast<int>(m.dst)] : nullptr;
}

FillBlocksKernel fill_blocks_kernel(BlendMode m) {
  return available() ? kFillKernels[static_cast<int>(m.src)][static_cast<int>(m.dst)] : nullptr;
}

// Four 64-bit fixed-point values within `guard` of a whole number: the fraction of f + guard
// is below 2 guard.
DP_AVX2 inline __m256i near_whole4(__m256i f, __m256i guard, __m256i twice_guard, __m256i frac_mask) {
  return _mm256_cmpgt_epi64(twice_guard, _mm256_and_si256(_mm256_add_epi64(f, guard), frac_mask));
}

// The whole parts of two sets of four 64-bit fixed-point values, as eight 32-bit lanes.
DP_AVX2 inline __m256i whole8(__m256i a, __m256i b) {
  const __m256i odd = _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7);
  const __m256i lo = _mm256_permutevar8x32_epi32(a, odd), hi = _mm256_permutevar8x32_epi32(b, odd);
  return _mm256_permute2x128_si256(lo, hi, 0x20);
}

DP_AVX2 int step_texels_avx2(const uint8_t* img, int stride_px, int64_t fu, int64_t fv, int64_t du, int64_t dv, int n,
                             int64_t guard, uint8_t* out) {
  const __m256i g = _mm256_set1_epi64x(guard), g2 = _mm256_set1_epi64x(2 * guard);
  const __m256i frac = _mm256_set1_epi64x(0xFFFFFFFFll);
  __m256i ua = _mm256_setr_epi64x(fu, fu + du, fu + 2 * du, fu + 3 * du);
  __m256i va = _mm256_setr_epi64x(fv, fv + dv, fv + 2 * dv, fv + 3 * dv);
  const __m256i du4 = _mm256_set1_epi64x(4 * du), dv4 = _mm256_set1_epi64x(4 * dv);
  const __m256i du8 = _mm256_set1_epi64x(8 * du), dv8 = _mm256_set1_epi64x(8 * dv);
  const __m256i stride = _mm256_set1_epi32(stride_px);
  const int* base = reinterpret_cast<const int*>(img);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i ub = _mm256_add_epi64(ua, du4), vb = _mm256_add_epi64(va, dv4);
    const __m256i near = _mm256_or_si256(_mm256_or_si256(near_whole4(ua, g, g2, frac), near_whole4(ub, g, g2, frac)),
                                         _mm256_or_si256(near_whole4(va, g, g2, frac), near_whole4(vb, g, g2, frac)));
    if (!_mm256_testz_si256(near, near)) break;
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(whole8(va, vb), stride), whole8(ua, ub));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_i32gather_epi32(base, index, 4));
    ua = _mm256_add_epi64(ua, du8);
    va = _mm256_add_epi64(va, dv8);
  }
  return i;
}

int step_texels(const uint8_t* img, int stride_px, int64_t fu, int64_t fv, int64_t du, int64_t dv, int n,
                int64_t guard, uint8_t* out) {
  if (!available()) return 0;
  return step_texels_avx2(img, stride_px, fu, fv, du, dv, n, guard, out);
}

// Blobs: rows of a term added where a picture lands, in one call.
DP_AVX2 void add_term_rows_avx2(const uint8_t* term, size_t term_stride, uint8_t* dst, size_t dst_stride, int n,
                                int rows) {
  const int bytes = 4 * n;
  const int whole = bytes & ~31, left = bytes - whole;
  for (int r = 0; r < rows; ++r, term += term_stride, dst += dst_stride) {
    int i = 0;
    for (; i < whole; i += 32) {
      __m256i* dp = reinterpret_cast<__m256i*>(dst + i);
      const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(term + i));
      _mm256_storeu_si256(dp, _mm256_adds_epu8(_mm256_loadu_si256(dp), t));
    }
    // The last pixels four, two and one at a time (masked stores are slow on some machines).
    if (left & 16) {
      __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
      const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(term + i));
      _mm_storeu_si128(dp, _mm_adds_epu8(_mm_loadu_si128(dp), t));
      i += 16;
    }
    if (left & 8) {
      __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
      const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(term + i));
      _mm_storel_epi64(dp, _mm_adds_epu8(_mm_loadl_epi64(dp), t));
      i += 8;
    }
    if (left & 4) {
      int t, d;
      __builtin_memcpy(&t, term + i, 4);
      __builtin_memcpy(&d, dst + i, 4);
      d = _mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(d), _mm_cvtsi32_si128(t)));
      __builtin_memcpy(dst + i, &d, 4);
    }
  }
}

void add_term_rows(const uint8_t* term, size_t term_stride, uint8_t* dst, size_t dst_stride, int n, int rows) {
  if (!available()) {
    for (int r = 0; r < rows; ++r) scalar::add_term_row(term + r * term_stride, dst + r * dst_stride, n);
    return;
  }
  add_term_rows_avx2(term, term_stride, dst, dst_stride, n, rows);
}

void add_term_row(const uint8_t* term, uint8_t* dst, int n) {
  if (!available()) return scalar::add_term_row(term, dst, n);
  add_term_row_avx2(term, dst, n);
}

// The cuts of the liquid: the rim (Zero, InvSrcAlpha) and the echo (SrcAlpha, SrcAlpha).
bool has_highlight_row(BlendMode cut_mode, Rgba clear) {
  using F = BlendFactor;
  return available() && clear.a == 0 &&
         (cut_mode == BlendMode{F::Zero, F::InvSrcAlpha} || cut_mode == BlendMode{F::SrcAlpha, F::SrcAlpha});
}

bool highlight_row(const HighlightRow& r) {
  using F = BlendFactor;
  if (!has_highlight_row(r.cut_mode, r.clear)) return false;
  if (r.cut_mode == BlendMode{F::Zero, F::InvSrcAlpha}) {
    highlight_row_avx2<F::Zero, F::InvSrcAlpha>(r);
    return true;
  }
  if (r.cut_mode == BlendMode{F::SrcAlpha, F::SrcAlpha}) {
    highlight_row_avx2<F::SrcAlpha, F::SrcAlpha>(r);
    return true;
  }
  return false;
}

HighlightKernel highlight_row_kernel(BlendMode cut_mode, Rgba clear) {
  using F = BlendFactor;
  if (!has_highlight_row(cut_mode, clear)) return nullptr;
  if (cut_mode == BlendMode{F::Zero, F::InvSrcAlpha}) return &highlight_row_avx2<F::Zero, F::InvSrcAlpha>;
  return &highlight_row_avx2<F::SrcAlpha, F::SrcAlpha>;
}

int skip_equal(const uint8_t* row, int i, int n, uint32_t from) {
  if (!available()) return scalar::skip_equal(row, i, n, from);
  return skip_equal_avx2(row, i, n, from);
}

void store_run(uint8_t* row, int i, int count, uint32_t value) {
  if (!available()) return scalar::store_run(row, i, count, value);
  store_run_avx2(row, i, count, value);
}

int skip_blocks(uint8_t* row, int i, int n, const BlockSkip& k) {
  if (!available()) return scalar::skip_blocks(row, i, n, k);
  return skip_blocks_avx2(row, i, n, k);
}

SkipBlocks skip_blocks_kernel() { return available() ? &skip_blocks_avx2 : &scalar::skip_blocks; }

#else  // no vector kernels in this build: the reference loops

bool available() { return false; }
void blend_row(const uint8_t* src, uint8_t* dst, int n, SourceTint tint, BlendMode m) {
  blend_row_reference(src, dst, n, tint, m);
}
void add_term_row(const uint8_t* term, uint8_t* dst, int n) { scalar::add_term_row(term, dst, n); }
RowKernel kernel(BlendMode) { return nullptr; }
FillBlocksKernel fill_blocks_kernel(BlendMode) { return nullptr; }
int step_texels(const uint8_t*, int, int64_t, int64_t, int64_t, int64_t, int, int64_t, uint8_t*) { return 0; }
void add_term_rows(const uint8_t* term, size_t term_stride, uint8_t* dst, size_t dst_stride, int n, int rows) {
  for (int r = 0; r < rows; ++r) scalar::add_term_row(term + r * term_stride, dst + r * dst_stride, n);
}
bool has_highlight_row(BlendMode, Rgba) { return false; }
bool highlight_row(const HighlightRow&) { return false; }
HighlightKernel highlight_row_kernel(BlendMode, Rgba) { return nullptr; }
int skip_equal(const uint8_t* row, int i, int n, uint32_t from) { return scalar::skip_equal(row, i, n, from); }
void store_run(uint8_t* row, int i, int count, uint32_t value) { scalar::store_run(row, i, count, value); }
int skip_blocks(uint8_t* row, int i, int n, const BlockSkip& k) { return scalar::skip_blocks(row, i, n, k); }
SkipBlocks skip_blocks_kernel() { return &scalar::skip_blocks; }

#endif

}  // namespace dp::simd
