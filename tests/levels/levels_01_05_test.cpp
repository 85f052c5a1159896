// Levels 1 to 5: each is won by its own hint and not by doing nothing.
#include "levels/level_fixture.h"

namespace dp::testing {
namespace {

// A ramp from the chimney's low lip to the catch box.
TEST(LevelsOneToFive, Level01RampFromTheLip) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_01");
}

// A stone pillar stands between the lip and the box: the ramp bends over it and rests on it.
TEST(LevelsOneToFive, Level02OverThePillar) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_02");
}

// Orange stones top the chimney's right side: the water spills left until go bursts them.
TEST(LevelsOneToFive, Level03LipOpensAtGo) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_03");
}

// The tap's orange post bursts at go, so the ramp stands on a leg of its own.
TEST(LevelsOneToFive, Level04RampOnItsOwnLeg) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_04");
}

// No line may pass the red zone between the tower and the box: a bridge drawn above it drops
// onto the lip and the box wall, hooked behind the lip so the stream does not push it off.
TEST(LevelsOneToFive, Level05BridgeDroppedOverTheZone) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_05");
}

}  // namespace
}  // namespace dp::testing
