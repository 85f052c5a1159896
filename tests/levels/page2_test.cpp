// Levels 21 to 40, the second page: the mechanisms come in one at a time (go walls, blow
// buttons, sliding and rising walls, automatic walls, the control stick), then combine.
// Every row is played by the plays of level_table.h.
#include <algorithm>
#include <cmath>
#include <string>

#include "levels/level_table.h"

namespace dp::testing {
namespace {

// A straight line from `a` to `b` drawn as a player draws it: a point every 12 px or so.
Path straight(Vec2 a, Vec2 b) {
  Path p;
  const float len = std::hypot(b.x - a.x, b.y - a.y);
  const int steps = std::max(1, static_cast<int>(len / 12.f));
  for (int k = 0; k <= steps; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(steps);
    p.points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
  }
  return p;
}

const LevelCase kPageTwo[] = {
    // The first level of the page breathes: its hint is the straight ramp itself.
    {"room_Drizzlepot7_01", "go bursts the basin's corner: catch the fall and lead it to the box",
     {}, {}},
    {"room_Drizzlepot7_02", "the roofed box's door is a red gate: bring the water to its button",
     straight({400, 334}, {830, 452}), straight({380, 326}, {1000, 380})},
    {"room_Drizzlepot7_03", "the blue button slides the bridge over a gap no line may cross",
     straight({420, 340}, {780, 443}), straight({340, 362}, {530, 560})},
    {"room_Drizzlepot7_04", "pass above the funnel's rim: its button slides a lid over the throat",
     straight({420, 340}, {800, 437}), straight({340, 362}, {850, 442})},
    {"room_Drizzlepot7_05",
     "the bridge over the gap comes and goes by itself: keep the water till then",
     straight({420, 340}, {790, 440}), straight({340, 362}, {530, 560})},
    {"room_Drizzlepot7_06", "split the fall: one slope to the lid's button, one onto the lid",
     straight({330, 360}, {560, 470}), {}},
    {"room_Drizzlepot7_07", "the door sinks at the touch of the button at the ledge's upper end",
     straight({400, 334}, {830, 452}), straight({380, 326}, {1000, 380})},
    {"room_Drizzlepot7_08",
     "a stream on the stick's arm turns it like a mill, and the turning opens the slide",
     straight({900, 270}, {672, 434}), straight({964, 290}, {560, 330})},
    {"room_Drizzlepot7_09",
     "split the fall: the red button frees the box, the blue one brings the bridge",
     straight({470, 336}, {790, 420}), straight({478, 338}, {610, 420})},
    {"room_Drizzlepot7_10",
     "the mill is locked by red bars: split the fall between their buttons and the stick",
     straight({900, 270}, {672, 434}), straight({1000, 300}, {690, 320})},
    // levels 31 to 40 follow
    {"room_Drizzlepot7_11", "go drops the heavy ball: catch it and roll it onto the red button",
     straight({800, 330}, {900, 560}), straight({480, 470}, {650, 626})},
    {"room_Drizzlepot7_12", "start on the ball: the tap drops it into the drain as a plug",
     straight({440, 330}, {850, 400}), straight({640, 476}, {440, 330})},
    {"room_Drizzlepot7_13", "wipe the bricks out of the shaft, or go drops them into the box",
     straight({500, 286}, {676, 286}), straight({700, 332}, {876, 332})},
    {"room_Drizzlepot7_14", "one ramp rolls the ball onto the slide button, then carries the water",
     straight({720, 300}, {866, 508}), straight({300, 321}, {866, 508})},
    {"room_Drizzlepot7_15", "the shuttle knocks away a line in its track: dive under it",
     straight({408, 326}, {870, 508}), {}},
    {"room_Drizzlepot7_16", "spend the small basin on the far button that opens the big one",
     straight({404, 316}, {940, 490}), {}},
    {"room_Drizzlepot7_17", "start on the brick: wiped away, it frees the ball that bursts the lid",
     straight({440, 286}, {810, 476}), Path{{{440, 286}, {810, 476}, {842, 476}, {846, 520}}}},
    {"room_Drizzlepot7_18", "plug the drain so the small basin's trickle reaches the slide button",
     straight({440, 330}, {860, 470}), straight({640, 476}, {440, 330})},
    {"room_Drizzlepot7_19",
     "the go spill is a trickle: lead it to the ledge's button and the well's floor lifts the rest",
     straight({600, 350}, {1000, 516}), straight({600, 350}, {840, 482})},
    {"room_Drizzlepot7_20", "one stroke: tap the plug in, ramp up to the basin, wipe the chock",
     straight({440, 330}, {850, 400}),
     Path{{{731, 476}, {640, 476}, {470, 372}, {440, 330}}}},
};

INSTANTIATE_TEST_SUITE_P(PageTwo, LevelPlays, ::testing::ValuesIn(kPageTwo), level_case_name);

// The next-level arrow crosses the page boundaries: from level 20 into the second page, from
// level 40 into level 41's room, and from level 80 into the closing room, raising the stored
// progress each time so the title room takes the player on from there.
TEST(PageTwoArrow, LeadsAcrossThePagesAndIntoTheClosingRoom) {
  struct Case {
    const char* room;
    const char* stored;
    const char* next;
    int progress_after;
  };
  for (const Case& c : {Case{"room_Drizzlepot_20", "20", "room_Drizzlepot7_01", 21},
                        Case{"room_Drizzlepot7_20", "40", "room_Drizzlepot8_01", 41},
                        Case{"room_Drizzlepot9_20", "80", "room_last", 81}}) {
    SCOPED_TRACE(c.room);
    Harness h(c.room, c.stored);
    ASSERT_TRUE(h.game->ok()) << h.game->error();
    h.game->globals().progress_counter = std::stoi(c.stored);  // as the title room reads it
    h.game->create("arrow_next_room", 1200, 700);
    h.click(1200, 700);
    h.run(1);
    EXPECT_EQ(h.game->room_name(), c.next);
    EXPECT_EQ(h.game->globals().progress_counter, c.progress_after);
    EXPECT_EQ(h.game->read_progress(-1), c.progress_after);
  }
}

}  // namespace
}  // namespace dp::testing
