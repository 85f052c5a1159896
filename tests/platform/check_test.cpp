// The invariant checks: on in the sanitizer build, where a broken one stops the program with
// its place and what must hold; off elsewhere, where the condition is not even evaluated.
#include <gtest/gtest.h>

#include "platform/check.h"
#include "platform/entity.h"

namespace dp::testing {
namespace {

TEST(Invariants, CheckedOnlyWhereTheChecksAreOn) {
  int evaluated = 0;
  DP_ASSERT(++evaluated > 0, "counts its evaluations");
  EXPECT_EQ(evaluated, kChecksOn ? 1 : 0);
  if (!kChecksOn) GTEST_SKIP() << "the checks are off in this build";
  EXPECT_DEATH(DP_ASSERT(evaluated == 2, "two evaluations"), "invariant broken: two evaluations");
}

// A timer number beyond the entity's timers is a fault of the code that asks for it.
TEST(Invariants, AnEntityTimerOutOfRangeStopsTheChecksBuild) {
  if (!kChecksOn) GTEST_SKIP() << "the checks are off in this build";
  Entity e;
  EXPECT_DEATH(e.set_timer(kTimerCount, 5), "a timer number names one of the entity's timers");
}

}  // namespace
}  // namespace dp::testing
