// Levels 11 to 15 of the first page. Each is played twice: doing nothing must not win it, and
// its own hint, drawn as a player draws it, must.
#include "level_fixture.h"

namespace dp::testing {
namespace {

// A geyser on a rock ledge; the line bridges the chasm to the catch box.
TEST(Levels11To15, Level11BridgeOverTheChasm) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_11");
}

// The basin opens to the right; the line turns the waterfall back under the basin.
TEST(Levels11To15, Level12TurnTheStreamBack) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_12");
}

// A go hatch lets a trickle out; led to the red button, it breaks the golden side of the basin.
TEST(Levels11To15, Level13TrickleOpensTheBasin) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_13");
}

// The catch box has a golden lid; water brought to its button breaks it and the line drops in.
TEST(Levels11To15, Level14LidOpensAndTheLineDropsIn) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_14");
}

// The line lies on a pivot and a golden prop; once the water rings the button far to the right,
// the prop breaks and the line tips over into the catch box.
TEST(Levels11To15, Level15SeesawTipsIntoTheBox) {
  expect_level_is_won_only_by_its_hint("room_Drizzlepot_15");
}

}  // namespace
}  // namespace dp::testing
