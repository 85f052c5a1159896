// Draws a level's hint line as a player would: pressed at its first point, dragged through
// its points at the recorder's pace, released, then the go button pressed. Used by the level
// tool and the level tests to prove that every hint wins its level.
#pragma once
#include <functional>
#include <vector>

#include "platform/content.h"
#include "platform/input.h"

namespace dp {

class Game;

inline constexpr int kRecorderPeriod = 5;  // frames between two samples of the line recorder
inline constexpr float kGoButtonX = 450, kGoButtonY = 700;

// The hint path of a room (path N-1 of level N, or the one its file names), or nullptr.
const Path* hint_path_for_room(const Game& game, const std::string& room_name);

// Input that draws `path` with the press in frame `press_frame` and then presses go; the
// recorder samples every 5 frames from its creation in frame 0, so each point is reached one
// frame before a sample. Go is pressed two frames after the release, or in frame `go_at` when
// that comes later (a player who looks at the line before letting the water go). `*go_frame`
// gets the frame of the go press.
std::vector<ScriptedEvent> hint_drawing_script(const Path& path, long press_frame,
                                               long* go_frame, long go_at = -1);

// A straight line from `from` to `to` as a player drags it: points `spacing` px apart, the
// last one on `to`. The level tests and the level tool draw their naive ramps with it.
Path straight_path(Vec2 from, Vec2 to, float spacing = 12);

struct LevelRun {
  long completed_frame = -1;  // -1: not won
  int best_count = 0;         // highest catch box count seen
  int final_count = 0;
  int line_points = 0;        // points the recorder kept
};

// Runs the current room for `frames` frames with `script` fed in, stopping early once the level
// is won when `stop_when_won`. `after_frame`, when set, is called after each frame with the
// frame's number counted from the start of the run (the level tool takes pictures there).
LevelRun run_level(Game& game, const std::vector<ScriptedEvent>& script, long frames,
                   bool stop_when_won,
                   const std::function<void(long)>& after_frame = {});

}  // namespace dp
