// What the level tests share: the headless harness, the hint replay, and how long a level is
// played (half a minute at the game's rate).
#pragma once
#include <gtest/gtest.h>

#include "harness.h"
#include "support/game/hint_replay.h"

namespace dp::testing {

inline constexpr long kLevelFrames = 1800;

}  // namespace dp::testing
