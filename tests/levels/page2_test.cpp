// Levels 21 to 40, the second page: the mechanisms come in one at a time (go walls, blow
// buttons, sliding and rising walls, automatic walls, the control stick), then combine.
// Every row is played by the plays of level_table.h.
#include <algorithm>
#include <cmath>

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
    {"room_Drizzlepot7_01", "go bursts the basin's floor: catch the fall and lead it to the box",
     {}, {}},
    {"room_Drizzlepot7_02", "the water must touch the red button that blows the lid off the box",
     {}, {}},
    {"room_Drizzlepot7_03", "", {}, {}},
    {"room_Drizzlepot7_04", "", {}, {}},
    {"room_Drizzlepot7_05", "", {}, {}},
    {"room_Drizzlepot7_06", "", {}, {}},
    {"room_Drizzlepot7_07", "", {}, {}},
    {"room_Drizzlepot7_08", "", {}, {}},
    {"room_Drizzlepot7_09", "", {}, {}},
    {"room_Drizzlepot7_10", "", {}, {}},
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
     straight({440, 286}, {810, 476}), {}},
    {"room_Drizzlepot7_18", "plug the drain so the small basin's trickle reaches the slide button",
     straight({440, 330}, {860, 470}), straight({640, 476}, {440, 330})},
    {"room_Drizzlepot7_19", "the deep well's hatch opens behind the shuttle: lead the water under it",
     straight({576, 420}, {846, 508}), {}},
    {"room_Drizzlepot7_20", "one stroke: tap the plug in, ramp up to the basin, wipe the chock",
     straight({440, 330}, {850, 400}),
     Path{{{731, 476}, {640, 476}, {470, 372}, {440, 330}}}},
};

INSTANTIATE_TEST_SUITE_P(PageTwo, LevelPlays, ::testing::ValuesIn(kPageTwo), level_case_name);

}  // namespace
}  // namespace dp::testing
