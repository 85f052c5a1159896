// The first page, levels 1 to 20: one row per level for the plays every level must pass
// (level_plays.cpp), and a go pressed with a line of one point, which bursts the go walls but
// builds nothing.
#include "levels/level_table.h"
#include "support/game/hint_replay.h"

namespace dp::testing {
namespace {

Path ramp(Vec2 from, Vec2 to) { return straight_path(from, to); }
Path line(std::vector<Vec2> points) { return Path{.points = std::move(points)}; }

// The first two levels teach the ramp itself: the straight line is their answer.
const LevelCase kPageOne[] = {
    {"room_Drizzlepot_01", "a ramp from the chimney's lip to the catch box", {}, {}},
    {"room_Drizzlepot_02", "the ramp arches over the stone pillar", {}, {}},
    {"room_Drizzlepot_03", "the spill drops down a slot: the line runs under the stone block",
     ramp({300, 352}, {560, 533}), {}, true},
    // The post's lowest stone stays: the leg stands in the socket between it and the wall. Without
    // it the water in the slot pushed the leg aside at go as often as not, and the tap drained
    // down the slot past the ramp.
    {"room_Drizzlepot_04", "the tap's post bursts at go: the ramp stands on a leg of its own",
     ramp({420, 425}, {728, 440}), {}},
    {"room_Drizzlepot_05", "a bridge drawn above the red zone drops onto the lip and the box",
     ramp({610, 385}, {925, 530}), {}, true},
    {"room_Drizzlepot_06", "a bridge from the sill over the stone wall",
     ramp({700, 378}, {900, 520}), {}, true},
    {"room_Drizzlepot_07", "a ramp resting on the stone under the drain",
     ramp({640, 405}, {915, 525}), {}},
    // The drain pours onto the lid; a ramp under the drain carries the whole stream to the
    // button, so the lid breaks with nothing left to fall in.
    {"room_Drizzlepot_08",
     "the lid's runoff led down to its button: the lid breaks, the stream falls in",
     ramp({620, 470}, {490, 500}), ramp({580, 470}, {210, 603})},
    {"room_Drizzlepot_09", "a cup under the tap fills and spills over into the box",
     ramp({250, 565}, {445, 530}), {}},
    // The box starts above the tap, so the ramp a player first tries leads the stream from
    // the tap to the pit's far side; half a net tips the box off.
    {"room_Drizzlepot_10",
     "go drops the box off its shelf: a net across the pit catches it under the tap",
     ramp({250, 480}, {456, 600}), ramp({26, 604}, {240, 604})},
    {"room_Drizzlepot_11",
     "the box stands above the ledge: a dam at its end lifts the water to a spout",
     ramp({455, 465}, {650, 430}), {}},
    {"room_Drizzlepot_12", "the waterfall turned back under the basin",
     ramp({800, 362}, {475, 515}), {}},
    // The burst from the basin's foot runs along the sill into the stone wall; only a line
    // curled up at the wall throws it over. A flat line across the gap leaves it at the wall.
    {"room_Drizzlepot_13", "a kicker drawn on the sill throws the burst over the wall",
     ramp({780, 390}, {1102, 580}), ramp({780, 404}, {874, 404}), true},
    // The pot holds under twenty drops, far too few for the box: its button must open the basin.
    // The button stands on a stone plinth, so the pot's splash rolling along the floor stops at
    // its foot (when the button lay on the floor, one such drop rang it by the luck of the
    // rounding), and the stone the line rests on stands clear of the pot's drain, so no water
    // pools on it to be flung onto the plinth; a ramp that drops the trickle on the floor short
    // of the plinth loses the same way.
    {"room_Drizzlepot_14",
     "the pot's trickle rings the button that opens the big basin's gold side",
     ramp({160, 464}, {1092, 500}), ramp({160, 464}, {340, 600})},
    {"room_Drizzlepot_15", "the line on the pivot tips into the box once the button rings",
     ramp({680, 335}, {365, 515}), ramp({135, 345}, {560, 400}), true},
    // Water led onto the roof short of its gap runs back off the roof's slope.
    {"room_Drizzlepot_16", "a roof over the box, one gap at its ridge: the line must reach the gap",
     ramp({632, 360}, {900, 600}), ramp({560, 378}, {720, 478}), true},
    {"room_Drizzlepot_17", "a pole stood by the window: the flood knocks it over the pit into a bridge",
     ramp({640, 440}, {905, 525}), {}, true},
    {"room_Drizzlepot_18", "a line over the hole lets the trough fill up to the button",
     ramp({610, 450}, {280, 530}), ramp({562, 490}, {630, 490})},
    // A ramp from the high window alone leaves the low one open, and the chimney empties
    // through it.
    {"room_Drizzlepot_19",
     "a gate dropped into the slot shuts the low window: the water rises to the high one",
     ramp({520, 560}, {905, 525}), ramp({600, 380}, {880, 480}), true},
    // The same chimney with both windows on the box's side: the ramp alone loses the same way.
    {"room_Drizzlepot_20",
     "one line, two jobs: its foot shuts the low window, its arm leads the high one to the box",
     ramp({600, 445}, {905, 525}), ramp({600, 400}, {884, 484}), true},
};

INSTANTIATE_TEST_SUITE_P(PageOne, LevelPlays, ::testing::ValuesIn(kPageOne), level_case_name);

// A single tap in the drawing band makes a line of one point, so go bursts every go wall but
// builds nothing: the water must still find no way into the box.
class PageOneGoWithALineOfOnePoint : public ::testing::TestWithParam<LevelCase> {};

TEST_P(PageOneGoWithALineOfOnePoint, DoesNotWin) {
  Harness h(GetParam().room);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  const Path tap = line({{1200, 100}});  // top right: clear of every wall and zone here
  const LevelRun run =
      run_level(*h.game, hint_drawing_script(tap, kEarlyDrawFrame, nullptr), kLevelFrames, true);
  note_margin(run);
  EXPECT_EQ(run.line_points, 1);
  EXPECT_EQ(h.game->count("wall_blow"), 0) << "go did not fire";
  EXPECT_LT(run.completed_frame, 0) << "won at frame " << run.completed_frame;
}

INSTANTIATE_TEST_SUITE_P(PageOne, PageOneGoWithALineOfOnePoint, ::testing::ValuesIn(kPageOne),
                         level_case_name);

}  // namespace
}  // namespace dp::testing
