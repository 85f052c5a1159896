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
};

INSTANTIATE_TEST_SUITE_P(PageTwo, LevelPlays, ::testing::ValuesIn(kPageTwo), level_case_name);

}  // namespace
}  // namespace dp::testing
