// Levels 6 to 10: each is lost when left alone and won by its own hint line.
#include "levels/level_fixture.h"

namespace dp::testing {
namespace {

// The go button breaks the orange dam down to its stone sill; the flood is stopped by the stone
// wall in front of the box unless a bridge from the sill's ledge leads it over the wall.
TEST(Levels06To10, Level06BridgeOverTheWall) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_06");
}

// The go button opens the drain in the basin floor; the falling water needs a ramp that rests
// on the stone and on the box.
TEST(Levels06To10, Level07RampFromTheStone) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_07");
}

// The drain falls between the red button and the lidded box: the stream must be split, half to
// the button that breaks the lid and half into the box.
TEST(Levels06To10, Level08SplitTheStream) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_08");
}

// The tap pours below the rim of the box: a cup under it fills up and spills over into the box.
TEST(Levels06To10, Level09CupThatSpillsOver) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_09");
}

// Nothing may be drawn where the tap pours: a bridge drawn above falls onto the two stones.
TEST(Levels06To10, Level10BridgeDroppedIntoPlace) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_10");
}

}  // namespace
}  // namespace dp::testing
