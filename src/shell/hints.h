// Solution hints: the dotted solution line of a level, and the finger that shows the gesture.
#pragma once
#include <optional>
#include <string_view>

#include "platform/entity.h"

namespace dp {

struct Path;

// The path asset holding a main level's solution, read from the room name (positions counted
// from 1): with "room_Drizzlepot_" the level number is at positions 17-18; otherwise it is at
// 18-19 and the series character at 16 adds 20 ('7'), 40 ('8') or 60 ('9'). The index is the
// number minus 1 plus the series offset, so level N uses path N - 1. Rooms that are not main
// levels, and names without two digits where the number belongs, give -1.
int hint_path_index(std::string_view room_name);

// The colour of dot i of a room's hint; none for a dot that is skipped. Two levels are solved
// with two strokes: their second stroke is yellow, and the jump between the strokes is not drawn.
std::optional<Rgb> hint_dot_colour(std::string_view room_name, int dot);

// draw_help_line: created by the hint button; while the button's enable_help is 1 it draws the
// hint as dots over everything else, in the draw-end pass.
class HintDrawer : public Entity {
 public:
  void on_create() override;
  void on_draw(int) override {}
  void on_draw_end(int view) override;
  int path_index() const { return path_index_; }
  const Path* path() const { return path_; }

 private:
  int path_index_ = -1;
  const Path* path_ = nullptr;
};

// finger: shows the hint at once, traces path00, rests 20 frames at its end, points at the go
// button for 40 frames, then hides for good.
class FingerGuide : public Entity {
 public:
  // The rest timer arms the pointing one from its handler. The engine counts the timers of an
  // entity down in increasing number within a frame, so a timer armed from a higher-numbered
  // one's handler is first counted in the next frame, as a timer armed anywhere else.
  static constexpr int kPointTimer = 0;
  static constexpr int kRestTimer = 1;
  static constexpr int kRestFrames = 20;
  static constexpr int kPointFrames = 40;
  static constexpr float kSpeed = 10;  // px per frame along path00

  void on_create() override;
  void on_step() override;
  void on_timer(int timer) override;
  int end_of_path = 0;

 private:
  bool has_path_ = false;
};

}  // namespace dp
