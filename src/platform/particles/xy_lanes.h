// The x and y of one thing (a particle's place or velocity, a pair's d or gradient) kept side
// by side in memory, taken as one value: one load, one operation, one store for both. Its two
// lanes take exactly the operations the two numbers would take one by one, so the results are
// the same bits either way.
#pragma once
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace dp::particles {

#ifdef __SSE2__
using Two = __m128;  // x, y and two lanes left at zero
inline Two load2(const float* p) {
  double d;
  std::memcpy(&d, p, sizeof d);
  return _mm_castpd_ps(_mm_set_sd(d));
}
inline void store2(float* p, Two v) {
  const double d = _mm_cvtsd_f64(_mm_castps_pd(v));
  std::memcpy(p, &d, sizeof d);
}
inline Two add2(Two a, Two b) { return _mm_add_ps(a, b); }
inline Two sub2(Two a, Two b) { return _mm_sub_ps(a, b); }
inline Two scale2(float k, Two v) { return _mm_mul_ps(_mm_set1_ps(k), v); }
inline Two zero2() { return _mm_setzero_ps(); }
#else
struct Two {
  float x, y;
};
inline Two load2(const float* p) { return {p[0], p[1]}; }
inline void store2(float* p, Two v) {
  p[0] = v.x;
  p[1] = v.y;
}
inline Two add2(Two a, Two b) { return {a.x + b.x, a.y + b.y}; }
inline Two sub2(Two a, Two b) { return {a.x - b.x, a.y - b.y}; }
inline Two scale2(float k, Two v) { return {k * v.x, k * v.y}; }
inline Two zero2() { return {0.f, 0.f}; }
#endif

}  // namespace dp::particles
