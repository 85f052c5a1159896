// One table row per main level, and the plays every level must pass (level_plays.cpp):
//  - left alone, it is not won within 1800 frames;
//  - its hint drawn from frame 60 wins, and so does the hint drawn from frame 600 with go
//    pressed at frame 1200 (a player who takes their time);
//  - the naive ramp (a straight line from where the water comes out to the catch box) loses:
//    drawn whole and the water misses, or, where it crosses a wall or a no-draw zone, the
//    recorder refuses it (`naive_ramp_refused`) and what is left of it does not win either;
//  - a line that skips the level's idea loses, where the level has such a line.
// A page's test file holds its table and instantiates `LevelPlays` over it:
//   INSTANTIATE_TEST_SUITE_P(PageOne, LevelPlays, ::testing::ValuesIn(kPageOne),
//                            level_case_name);
#pragma once
#include <ostream>
#include <string>

#include "levels/level_fixture.h"

namespace dp::testing {

struct LevelCase {
  const char* room;  // "room_Drizzlepot_07"
  const char* idea;  // the level's idea in one line (shown when a play fails)
  Path naive_ramp;   // straight from the water's source to the box; empty: the level has none
  Path skips_idea;   // a line that wins only if the idea can be bypassed; empty: none
  bool naive_ramp_refused = false;  // the straight ramp crosses something no line may cross
};

// A failing play names its level, not the bytes of its row.
inline void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.room; }

inline constexpr long kEarlyDrawFrame = 60;
inline constexpr long kLateDrawFrame = 600;
inline constexpr long kLateGoFrame = 1200;

class LevelPlays : public ::testing::TestWithParam<LevelCase> {};

// Plays `line` (the room's hint when null) drawn from `press_frame`, go pressed when the
// drawing ends or at `go_at` when that is later, for 1800 frames after go. The recorder must
// keep every point of the line unless `may_be_refused`.
LevelRun play_line(const std::string& room, const Path* line, long press_frame,
                   long go_at = -1, bool may_be_refused = false);

// One line on stdout with how the play ended (won at which frame, the best and the last count
// of the catch box), so a run of the suite shows how near each level is to flipping, e.g.
// under DP_PERTURB_WATER (support/game/headless.h).
void note_margin(const LevelRun& run);

// "Level07" for "room_Drizzlepot_07", "Level7_03" for "room_Drizzlepot7_03".
std::string level_case_name(const ::testing::TestParamInfo<LevelCase>& info);

}  // namespace dp::testing
