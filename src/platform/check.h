// Invariant checks of the engine and the game: DP_ASSERT(condition, "what must hold").
//
// In builds with DP_CHECKS (the sanitizer build type turns it on) a failed check prints the
// file, the line, the condition and what must hold, then aborts, so the sanitizer run of the
// tests stops at the first broken handle, index or count. In other builds the condition is
// not evaluated: checks cost nothing in the game as shipped, so they must have no side effects.
#pragma once
#include <cstdio>
#include <cstdlib>

namespace dp {

[[noreturn]] inline void invariant_failed(const char* condition, const char* what, const char* file,
                                          int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, what, condition);
  std::fflush(stderr);
  std::abort();
}

// Whether DP_ASSERT checks in this build.
inline constexpr bool kChecksOn =
#if defined(DP_CHECKS) && DP_CHECKS
    true;
#else
    false;
#endif

}  // namespace dp

#if defined(DP_CHECKS) && DP_CHECKS
#define DP_ASSERT(condition, what) \
  ((condition) ? static_cast<void>(0) : ::dp::invariant_failed(#condition, what, __FILE__, __LINE__))
#else
// Still parsed and type-checked, never evaluated.
#define DP_ASSERT(condition, what) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
