#include "platform/particles/pair_kernels.h"

#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DP_HAVE_AVX2_PAIRS 1
// AVX2 alone, without FMA: a fused multiply-add would round differently from the portable form.
#define DP_AVX2 __attribute__((target("avx2")))
#endif

namespace dp::particles {

namespace {

bool g_wide_allowed = true;

// The portable forms, which also finish what the wide forms leave (a count that is not a
// multiple of eight). Written without branches, so that the compiler can vectorise them with
// the processor's baseline vectors (the build gives this file the flags that allows).
//
// Kernel::w and Kernel::grad of one pair from its d, as the wide forms work them out.
inline void weigh_one(float& dx, float& dy, const Kernel& k, float& w, float& g) {
  float r2 = dx * dx + dy * dy;
  const bool same = r2 < 1e-12f;  // two particles on one spot: push them apart vertically
  dx = same ? 0.f : dx;
  dy = same ? 1e-3f : dy;
  r2 = same ? 1e-6f : r2;
  const float r = std::sqrt(r2);
  const float e = 1.f - r * k.inv_h;
  const float e2 = e * e;
  const float wv = k.w_scale * e2 * e2 * (1.f + 4.f * (1.f - e));
  const float gv = k.g_scale * e * e * e;
  w = e <= 0.f ? 0.f : wv;
  g = e > 0.f ? gv : 0.f;
}

// The densities of pairs [begin, end), added as pair_weights() says; `run` carries the run
// that is still open from one call to the next.
struct OpenRun {
  int32_t a = -1;
  float sum = 0;
};
inline void add_densities(const int32_t* __restrict a, const int32_t* __restrict b,
                          const float* __restrict w, int begin, int end, float* __restrict rho,
                          OpenRun& run) {
  for (int p = begin; p < end; ++p) {
    if (a[p] != run.a) {
      if (run.a >= 0) rho[run.a] += run.sum;
      run.a = a[p];
      run.sum = 0;
    }
    run.sum += w[p];
    rho[b[p]] += w[p];
  }
}
inline void close_run(float* rho, OpenRun& run) {
  if (run.a >= 0) rho[run.a] += run.sum;
  run.a = -1;
}

// The wall pairs' densities of pairs [begin, end). A particle's wall pairs mostly follow one
// another: its density stays in a register while they do (run.sum), taking the same additions
// in the same order as in memory.
inline void add_wall_densities(const int32_t* __restrict a, const float* __restrict w, int begin,
                               int end, float* __restrict rho, OpenRun& run) {
  for (int p = begin; p < end; ++p) {
    if (a[p] != run.a) {
      if (run.a >= 0) rho[run.a] = run.sum;
      run.a = a[p];
      run.sum = rho[run.a];
    }
    run.sum += w[p];
  }
}
inline void close_wall_run(float* rho, OpenRun& run) {
  if (run.a >= 0) rho[run.a] = run.sum;
  run.a = -1;
}

void pair_weights_portable(const int32_t* __restrict a, const int32_t* __restrict b,
                           const float* __restrict xy, const uint8_t* __restrict kind,
                           uint8_t no_density, int begin, int count, const Kernel& kernel,
                           float* __restrict w, float* __restrict gxy) {
  const Kernel k = kernel;
  for (int p = begin; p < count; ++p) {
    float dx = xy[2 * b[p]] - xy[2 * a[p]], dy = xy[2 * b[p] + 1] - xy[2 * a[p] + 1], wv, gv;
    weigh_one(dx, dy, k, wv, gv);
    const bool on = !(kind[p] & no_density);
    w[p] = on ? wv : 0.f;
    gv = on ? gv : 0.f;
    gxy[2 * p] = gv * dx;
    gxy[2 * p + 1] = gv * dy;
  }
}

void wall_weights_portable(const int32_t* __restrict a, const float* __restrict xy,
                           const float* __restrict sxy, const float* __restrict psi_of,
                           int begin, int count, const Kernel& kernel, float* __restrict w,
                           float* __restrict gxy) {
  const Kernel k = kernel;
  for (int p = begin; p < count; ++p) {
    float dx = sxy[2 * p] - xy[2 * a[p]], dy = sxy[2 * p + 1] - xy[2 * a[p] + 1], wv, gv;
    weigh_one(dx, dy, k, wv, gv);
    const float psi = psi_of[p];
    const float g = psi * gv;
    w[p] = psi * wv;
    gxy[2 * p] = g * dx;
    gxy[2 * p + 1] = g * dy;
  }
}

void sample_weights_portable(int begin, int count, const Kernel& kernel, float* __restrict w) {
  const Kernel k = kernel;
  for (int p = begin; p < count; ++p) {
    const float r2 = w[p];
    const float e = 1.f - std::sqrt(r2) * k.inv_h;
    const float e2 = e * e;
    const float wv = k.w_scale * e2 * e2 * (1.f + 4.f * (1.f - e));
    w[p] = (r2 < k.h2) & !(e <= 0.f) ? wv : 0.f;
  }
}

#ifdef DP_HAVE_AVX2_PAIRS

// Eight kind bytes as eight lanes, each all ones where it has any of the bits of `mask`.
DP_AVX2 inline __m256 kind_has(const uint8_t* kind, uint8_t mask) {
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kind));
  const __m256i lanes = _mm256_cvtepu8_epi32(bytes);
  const __m256i hit = _mm256_and_si256(lanes, _mm256_set1_epi32(mask));
  return _mm256_castsi256_ps(
      _mm256_xor_si256(_mm256_cmpeq_epi32(hit, _mm256_setzero_si256()), _mm256_set1_epi32(-1)));
}

// Kernel::w and Kernel::grad of eight pairs from their d (dx, dy), as the portable forms
// work them out: two on one spot are taken 1e-3 px apart vertically; W = ws e^4 (1 + 4 (1 - e)),
// 0 where e = 1 - r / h <= 0 (not where e is NaN); g = gs e^3 where e > 0, else 0.
struct Weights8 {
  __m256 w, g, dx, dy;
};
DP_AVX2 inline Weights8 weigh8(__m256 dx, __m256 dy, const Kernel& k) {
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.f);
  __m256 r2 = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy));
  const __m256 same = _mm256_cmp_ps(r2, _mm256_set1_ps(1e-12f), _CMP_LT_OQ);
  dx = _mm256_blendv_ps(dx, zero, same);
  dy = _mm256_blendv_ps(dy, _mm256_set1_ps(1e-3f), same);
  r2 = _mm256_blendv_ps(r2, _mm256_set1_ps(1e-6f), same);
  const __m256 r = _mm256_sqrt_ps(r2);
  const __m256 e = _mm256_sub_ps(one, _mm256_mul_ps(r, _mm256_set1_ps(k.inv_h)));
  const __m256 e2 = _mm256_mul_ps(e, e);
  const __m256 w = _mm256_mul_ps(
      _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(k.w_scale), e2), e2),
      _mm256_add_ps(one, _mm256_mul_ps(_mm256_set1_ps(4.f), _mm256_sub_ps(one, e))));
  const __m256 g = _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(k.g_scale), e), e), e);
  return {_mm256_and_ps(w, _mm256_cmp_ps(e, zero, _CMP_NLE_UQ)),
          _mm256_and_ps(g, _mm256_cmp_ps(e, zero, _CMP_GT_OQ)), dx, dy};
}

// The places of particles idx[0..4) as x0 y0 x1 y1 | x2 y2 x3 y3.
DP_AVX2 inline __m256 load4(const float* xy, const int32_t* idx) {
  auto at = [xy](int32_t i) { return reinterpret_cast<const __m64*>(xy + 2 * i); };
  const __m128 lo = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), at(idx[0])), at(idx[1]));
  const __m128 hi = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), at(idx[2])), at(idx[3]));
  return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// Eight pairs' x, y, x, y, ... in two vectors, as eight x and eight y; and back.
DP_AVX2 inline void split8(__m256 lo, __m256 hi, __m256& x, __m256& y) {
  // x0 x1 x4 x5 | x2 x3 x6 x7 (and the same of y), put back in order.
  x = _mm256_castpd_ps(
      _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(lo, hi, 0x88)), 0xD8));
  y = _mm256_castpd_ps(
      _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(lo, hi, 0xDD)), 0xD8));
}
DP_AVX2 inline void join8(float* xy, __m256 x, __m256 y) {
  // x0 y0 x1 y1 x4 y4 x5 y5 and x2 y2 x3 y3 x6 y6 x7 y7, put back in order.
  const __m256 a = _mm256_unpacklo_ps(x, y), b = _mm256_unpackhi_ps(x, y);
  _mm256_storeu_ps(xy, _mm256_permute2f128_ps(a, b, 0x20));
  _mm256_storeu_ps(xy + 8, _mm256_permute2f128_ps(a, b, 0x31));
}

// pair_weights_portable() eight lanes at a time; returns where it stopped.
DP_AVX2 int pair_weights_avx2(const int32_t* a, const int32_t* b, const float* xy,
                              const uint8_t* kind, uint8_t no_density, int count,
                              const Kernel& k, float* w, float* gxy, float* rho,
                              OpenRun& run) {
  int p = 0;
  for (; p + 8 <= count; p += 8) {
    __m256 dx, dy;
    split8(_mm256_sub_ps(load4(xy, b + p), load4(xy, a + p)),
           _mm256_sub_ps(load4(xy, b + p + 4), load4(xy, a + p + 4)), dx, dy);
    const Weights8 q = weigh8(dx, dy, k);
    const __m256 off = kind_has(kind + p, no_density);
    const __m256 g = _mm256_andnot_ps(off, q.g);
    _mm256_storeu_ps(w + p, _mm256_andnot_ps(off, q.w));
    join8(gxy + 2 * p, _mm256_mul_ps(g, q.dx), _mm256_mul_ps(g, q.dy));
    add_densities(a, b, w, p, p + 8, rho, run);
  }
  return p;
}

DP_AVX2 int wall_weights_avx2(const int32_t* a, const float* xy, const float* sxy,
                              const float* psi_of, int count, const Kernel& k, float* w,
                              float* gxy, float* rho, OpenRun& run) {
  int p = 0;
  for (; p + 8 <= count; p += 8) {
    __m256 dx, dy;
    split8(_mm256_sub_ps(_mm256_loadu_ps(sxy + 2 * p), load4(xy, a + p)),
           _mm256_sub_ps(_mm256_loadu_ps(sxy + 2 * p + 8), load4(xy, a + p + 4)), dx, dy);
    const Weights8 q = weigh8(dx, dy, k);
    const __m256 psi = _mm256_loadu_ps(psi_of + p);
    const __m256 g = _mm256_mul_ps(psi, q.g);
    _mm256_storeu_ps(w + p, _mm256_mul_ps(psi, q.w));
    join8(gxy + 2 * p, _mm256_mul_ps(g, q.dx), _mm256_mul_ps(g, q.dy));
    add_wall_densities(a, w, p, p + 8, rho, run);
  }
  return p;
}

DP_AVX2 int sample_weights_avx2(int count, const Kernel& k, float* w) {
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.f);
  int p = 0;
  for (; p + 8 <= count; p += 8) {
    const __m256 r2 = _mm256_loadu_ps(w + p);
    const __m256 e =
        _mm256_sub_ps(one, _mm256_mul_ps(_mm256_sqrt_ps(r2), _mm256_set1_ps(k.inv_h)));
    const __m256 e2 = _mm256_mul_ps(e, e);
    const __m256 wv = _mm256_mul_ps(
        _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(k.w_scale), e2), e2),
        _mm256_add_ps(one, _mm256_mul_ps(_mm256_set1_ps(4.f), _mm256_sub_ps(one, e))));
    const __m256 on = _mm256_and_ps(_mm256_cmp_ps(r2, _mm256_set1_ps(k.h2), _CMP_LT_OQ),
                                    _mm256_cmp_ps(e, zero, _CMP_NLE_UQ));
    _mm256_storeu_ps(w + p, _mm256_and_ps(wv, on));
  }
  return p;
}

bool cpu_has_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}

#endif

}  // namespace

bool wide_pair_kernels() {
#ifdef DP_HAVE_AVX2_PAIRS
  return g_wide_allowed && cpu_has_avx2();
#else
  return false;
#endif
}

void set_wide_pair_kernels(bool on) { g_wide_allowed = on; }

void pair_weights(const int32_t* a, const int32_t* b, const float* xy, const uint8_t* kind,
                  uint8_t no_density, int count, const Kernel& k, float* w, float* gxy,
                  float* rho) {
  int done = 0;
  OpenRun run;
#ifdef DP_HAVE_AVX2_PAIRS
  if (wide_pair_kernels())
    done = pair_weights_avx2(a, b, xy, kind, no_density, count, k, w, gxy, rho, run);
#endif
  // (The kernels apart from the sums, so that the compiler can vectorise them.)
  pair_weights_portable(a, b, xy, kind, no_density, done, count, k, w, gxy);
  add_densities(a, b, w, done, count, rho, run);
  close_run(rho, run);
}

void wall_weights(const int32_t* a, const float* xy, const float* sxy, const float* psi,
                  int count, const Kernel& k, float* w, float* gxy, float* rho) {
  int done = 0;
  OpenRun run;
#ifdef DP_HAVE_AVX2_PAIRS
  if (wide_pair_kernels()) done = wall_weights_avx2(a, xy, sxy, psi, count, k, w, gxy, rho, run);
#endif
  wall_weights_portable(a, xy, sxy, psi, done, count, k, w, gxy);
  add_wall_densities(a, w, done, count, rho, run);
  close_wall_run(rho, run);
}

void sample_weights(int count, const Kernel& k, float* w) {
  int done = 0;
#ifdef DP_HAVE_AVX2_PAIRS
  if (wide_pair_kernels()) done = sample_weights_avx2(count, k, w);
#endif
  sample_weights_portable(done, count, k, w);
}

}  // namespace dp::particles
