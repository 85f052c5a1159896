// The plays of level_table.h, run for every row of every page's table.
#include "levels/level_table.h"

#include <cstdio>

namespace dp::testing {

// Each call plays in a Harness of its own, so no water or line carries over between plays. The
// checks are EXPECT with an early return because ASSERT needs a void function; a room that fails
// to start or has no hint records a failure and gives back a default LevelRun.
LevelRun play_line(const std::string& room, const Path* line, long press_frame, long go_at,
                   bool may_be_refused) {
  Harness h(room);
  EXPECT_TRUE(h.game->ok()) << h.game->error();
  if (!h.game->ok()) return {};
  if (!line) line = hint_path_for_room(*h.game, room);
  EXPECT_NE(line, nullptr) << "no hint path";
  if (!line) return {};
  long go = -1;
  const auto script = hint_drawing_script(*line, press_frame, &go, go_at);
  // The run is counted from the go frame the script reports, not from the press: go at 1200 gives
  // 1200 + 1800 = 3000 frames.
  LevelRun run = run_level(*h.game, script, go + kLevelFrames, true);
  note_margin(run);
  // A row marked as refused must really lose points, so a stale flag in the table fails here.
  if (may_be_refused) {
    EXPECT_LT(run.line_points, line->count()) << "the line was drawn whole";
  } else {
    EXPECT_EQ(run.line_points, line->count())
        << "the recorder kept a different number of points than the line holds";
  }
  return run;
}

void note_margin(const LevelRun& run) {
  // Null outside a running test, so this may only be called from within one.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::printf("margin %s.%s: %s frame %ld, best count %d, count at the end %d\n",
              test->test_suite_name(), test->name(), run.completed_frame >= 0 ? "won at" : "not won,",
              run.completed_frame, run.best_count, run.final_count);
}

std::string level_case_name(const ::testing::TestParamInfo<LevelCase>& info) {
  // sizeof counts the closing null, hence the - 1. "_07" loses its underscore, "7_03" keeps its
  // own; a name shorter than the prefix makes substr throw.
  std::string name = std::string(info.param.room).substr(sizeof("room_Drizzlepot") - 1);
  if (!name.empty() && name[0] == '_') name.erase(0, 1);
  return "Level" + name;
}

TEST_P(LevelPlays, IsNotWonByNothing) {
  Harness h(GetParam().room);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  const LevelRun idle = run_level(*h.game, {}, kLevelFrames, true);
  note_margin(idle);
  EXPECT_LT(idle.completed_frame, 0) << "won with no line, best count " << idle.best_count;
}

TEST_P(LevelPlays, IsWonByItsHintDrawnEarly) {
  const LevelRun run = play_line(GetParam().room, nullptr, kEarlyDrawFrame);
  EXPECT_GE(run.completed_frame, 0) << GetParam().idea << ": best count " << run.best_count;
}

TEST_P(LevelPlays, IsWonByItsHintDrawnLate) {
  const LevelRun run = play_line(GetParam().room, nullptr, kLateDrawFrame, kLateGoFrame);
  // Fails both for no win (negative) and for a win before go was pressed.
  EXPECT_GE(run.completed_frame, kLateGoFrame)
      << GetParam().idea << ": best count " << run.best_count;
}

TEST_P(LevelPlays, IsNotWonByTheNaiveRamp) {
  const LevelCase& c = GetParam();
  // An empty path is not null, so without the skip it would be played as a line of no points
  // rather than as the hint.
  if (c.naive_ramp.points.empty()) GTEST_SKIP() << "this level has no naive ramp";
  const LevelRun run =
      play_line(c.room, &c.naive_ramp, kEarlyDrawFrame, -1, c.naive_ramp_refused);
  EXPECT_LT(run.completed_frame, 0) << "the naive ramp won, best count " << run.best_count;
}

TEST_P(LevelPlays, IsNotWonByALineThatSkipsItsIdea) {
  const LevelCase& c = GetParam();
  if (c.skips_idea.points.empty()) GTEST_SKIP() << "this level has no line that skips its idea";
  // Refusal is not allowed here, so the line must lose while drawn whole.
  const LevelRun run = play_line(c.room, &c.skips_idea, kEarlyDrawFrame);
  EXPECT_LT(run.completed_frame, 0) << "won without its idea, best count " << run.best_count;
}

// No table yet in this binary must not fail the suite.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelPlays);

}  // namespace dp::testing
