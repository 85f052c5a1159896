// Levels 16 to 20: each is won by its own hint, and neither doing nothing nor bursting the go
// walls without a line wins one.
#include <string>

#include "levels/level_fixture.h"

namespace dp::testing {
namespace {

// The drain at the basin's left corner bursts at go; a ramp from the stone ledge takes its
// trickle to the red button, and the button breaks the basin's gold dam above the catch box.
TEST(LevelsSixteenToTwenty, Level16RampTheDrainToTheButton) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_16");
}

// No line may be drawn over the pit: a pole stood on the lip is knocked over by the flood
// that go lets out, and lands as a bridge to the pier.
TEST(LevelsSixteenToTwenty, Level17FloodTipsThePoleIntoABridge) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_17");
}

// The deep basin's drain falls straight through a hole in the trough: a line laid over the
// hole lets the trough fill up to the button, which drops the gold trapdoor over the box.
TEST(LevelsSixteenToTwenty, Level18PlugTheHoleSoTheTroughReachesTheButton) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_18");
}

// The chimney stores the geyser; go bursts its window and a slide from the ledge, leaning on
// the catch box's wall, carries the water in.
TEST(LevelsSixteenToTwenty, Level19SlideFromTheChimneyWindowOntoTheBox) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_19");
}

// Go drops the catch box from its shelf onto the red button, the button opens the chimney's
// gold window, and a slide over the post takes the water to where the box has landed.
TEST(LevelsSixteenToTwenty, Level20BoxDropsOnItsButtonAndOpensTheChimney) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_20");
}

// A single tap in the drawing band makes a line of one point, so go bursts every go wall but
// builds nothing: the water must still find no way into the box.
class GoWithALineOfOnePoint : public ::testing::TestWithParam<const char*> {};

TEST_P(GoWithALineOfOnePoint, DoesNotWin) {
  Harness h(GetParam());
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  const Path tap{.points = {{1200, 100}}};  // top right: clear of every wall and zone here
  LevelRun run = run_level(*h.game, hint_drawing_script(tap, 6, nullptr), kLevelFrames, true);
  EXPECT_EQ(run.line_points, 1);
  EXPECT_EQ(h.game->count("wall_blow"), 0) << "go did not fire";
  EXPECT_LT(run.completed_frame, 0) << "won at frame " << run.completed_frame;
}

INSTANTIATE_TEST_SUITE_P(LevelsSixteenToTwenty, GoWithALineOfOnePoint,
                         ::testing::Values("room_Drizzlepot_16", "room_Drizzlepot_17",
                                           "room_Drizzlepot_18", "room_Drizzlepot_19",
                                           "room_Drizzlepot_20"),
                         [](const auto& info) {  // "Level16" for "room_Drizzlepot_16"
                           return "Level" + std::string(info.param).substr(16);
                         });

}  // namespace
}  // namespace dp::testing
