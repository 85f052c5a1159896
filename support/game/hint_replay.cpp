/*
 * Turns a hint path into timed mouse input and plays such input into a running game. Script frames
 * count from the start of the run, not from the game's own frame number, so run_level converts
 * between the two. After each frame it reads the game's state as JSON to follow the catch box
 * counts and the win.
 */
#include "support/game/hint_replay.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "drawing/drawn_line.h"
#include "platform/game.h"
#include "shell/hints.h"

namespace dp {

const Path* hint_path_for_room(const Game& game, const std::string& room) {
  const RoomLayout* layout = game.content().layout(room);
  return layout ? hint_path(game.content(), *layout) : nullptr;
}

std::vector<ScriptedEvent> hint_drawing_script(const Path& path, long press_frame,
                                               long* go_frame, long go_at) {
  std::vector<ScriptedEvent> script;
  auto add = [&](long frame, InputEvent::Type type, Vec2 at) {
    ScriptedEvent e;
    e.frame = frame;
    e.event.type = type;
    e.event.screen = at;
    script.push_back(e);
  };
  // An empty path gives an empty script, and *go_frame is left as it was.
  if (path.points.empty()) return script;
  add(press_frame, InputEvent::Type::Press, path.points[0]);
  // The first sample after the press comes with the next multiple of the period.
  long sample = (press_frame / kRecorderPeriod + 1) * kRecorderPeriod;
  // With three points and the press in frame 10, the moves fall in frames 14 and 19 for samples at
  // 15 and 20. The release then comes in frame 21, just after the last sample, and go in frame 23.
  for (size_t i = 1; i < path.points.size(); ++i, sample += kRecorderPeriod)
    add(sample - 1, InputEvent::Type::Move, path.points[i]);
  long release = sample - kRecorderPeriod + 1;
  add(release, InputEvent::Type::Release, path.points.back());
  const long go = std::max(release + 2, go_at);
  add(go, InputEvent::Type::Press, {kGoButtonX, kGoButtonY});
  add(go + 1, InputEvent::Type::Release, {kGoButtonX, kGoButtonY});
  if (go_frame) *go_frame = go;
  return script;
}

Path straight_path(Vec2 from, Vec2 to, float spacing) {
  Path path;
  const float length = std::hypot(to.x - from.x, to.y - from.y);
  // Rounding up keeps the gaps within `spacing`: 30 px at 12 gives 3 steps of 10 px. Equal ends
  // still give one step, so two points.
  const int steps = std::max(1, static_cast<int>(std::ceil(length / spacing)));
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    path.points.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  return path;
}

LevelRun run_level(Game& game, const std::vector<ScriptedEvent>& script, long frames,
                   bool stop_when_won, const std::function<void(long)>& after_frame) {
  LevelRun run;
  size_t next = 0;
  long start = game.frame();
  while (game.frame() - start < frames && !game.ended()) {
    long frame = game.frame() + 1;
    // Events are queued before the frame that handles them. The loop stops at the first event not
    // yet due, so the script must be sorted by frame.
    while (next < script.size() && script[next].frame <= frame - start)
      game.input().queue(script[next++].event);
    game.run_frame();
    nlohmann::json s = nlohmann::json::parse(game.state_json());
    int cnt = 0;
    for (const auto& l : s["liquid"]) cnt = std::max(cnt, l.value("cnt", 0));
    run.final_count = cnt;
    run.best_count = std::max(run.best_count, cnt);
    run.line_points = game.state<DrawnLine>().point_count();
    if (after_frame) after_frame(game.frame() - start);
    // Records the first winning frame only; after_frame has already seen it when the run stops
    // here.
    if (run.completed_frame < 0 && s["level_completed"].is_number() &&
        s["level_completed"].get<int>() == 1) {
      run.completed_frame = game.frame() - start;
      if (stop_when_won) break;
    }
  }
  return run;
}

}  // namespace dp
