// A slow player must not be punished for thinking: each hint of levels 1 to 20, drawn from the
// tenth second and let go at the twentieth, still wins within 30 s of the go press. By then the
// geysers and taps have run for 20 s and the basins have stood that long.
#include <string>

#include "levels/level_fixture.h"

namespace dp::testing {
namespace {

constexpr long kLateDrawFrame = 600;
constexpr long kLateGoFrame = 1200;

class HintDrawnLate : public ::testing::TestWithParam<int> {};

TEST_P(HintDrawnLate, StillWins) {
  const std::string room = "room_Drizzlepot_" + std::string(GetParam() < 10 ? "0" : "") +
                           std::to_string(GetParam());
  Harness h(room);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  const Path* hint = hint_path_for_room(*h.game, room);
  ASSERT_NE(hint, nullptr);
  long go = -1;
  const auto script = hint_drawing_script(*hint, kLateDrawFrame, &go, kLateGoFrame);
  ASSERT_EQ(go, kLateGoFrame) << "the hint takes too long to draw";
  const LevelRun run = run_level(*h.game, script, kLateGoFrame + kLevelFrames, true);
  EXPECT_EQ(run.line_points, static_cast<int>(hint->points.size()));
  EXPECT_GE(run.completed_frame, kLateGoFrame)
      << "not won after a late go: best count " << run.best_count;
}

INSTANTIATE_TEST_SUITE_P(LevelsOneToTwenty, HintDrawnLate, ::testing::Range(1, 21),
                         [](const auto& info) {  // "Level07"
                           return "Level" + std::string(info.param < 10 ? "0" : "") +
                                  std::to_string(info.param);
                         });

}  // namespace
}  // namespace dp::testing
