// Plays a main level headless: once with no line, once with its own hint drawn as a player
// draws it and go pressed. A level is good when the first run is not won within 1800 frames
// and the second is.
#pragma once
#include <gtest/gtest.h>

#include "harness.h"
#include "support/game/hint_replay.h"

namespace dp::testing {

inline constexpr long kLevelFrames = 1800;

inline void expect_level_is_won_only_by_its_hint(const std::string& room) {
  SCOPED_TRACE(room);
  {
    Harness h(room);
    ASSERT_TRUE(h.game->ok()) << h.game->error();
    EXPECT_EQ(h.game->room_name(), room);
    LevelRun idle = run_level(*h.game, {}, kLevelFrames, true);
    EXPECT_LT(idle.completed_frame, 0) << "won with no line, best count " << idle.best_count;
  }
  Harness h(room);
  const Path* hint = hint_path_for_room(*h.game, room);
  ASSERT_NE(hint, nullptr) << "no hint path";
  long go = -1;
  auto script = hint_drawing_script(*hint, 6, &go);
  LevelRun played = run_level(*h.game, script, kLevelFrames, true);
  EXPECT_GE(played.completed_frame, 0)
      << "not won by its hint: best count " << played.best_count << ", line points "
      << played.line_points;
  EXPECT_EQ(played.line_points, static_cast<int>(hint->points.size()))
      << "the recorder kept a different number of points than the hint holds";
}

}  // namespace dp::testing
