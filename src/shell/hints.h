// Solution hints: the dotted solution line of a level, and the finger that shows the gesture.
//
// A main level's hint is the path of its number (hint_path_index). A room file may add, under
// "hint":
//   "first_stroke_end": 31, "second_stroke_start": 34   a solution of two strokes: dots 0 to
//                                                       31 white, 34 on yellow, none between
//   "path": 12 or "path": "name"                        the hint of a room that is not a
//                                                       numbered level (a rover screen)
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

struct Path;
struct RoomLayout;
class Content;
class RoomReview;

DP_KIND_NAME(kHintDrawerKind, "draw_help_line");
DP_KIND_NAME(kFingerKind, "finger");

inline constexpr const char* kHintKey = "hint";

// The path asset holding a main level's solution, read from the room name (positions counted
// from 1): with "room_Drizzlepot_" the level number is at positions 17-18; otherwise it is at
// 18-19 and the series character at 16 adds 20 ('7'), 40 ('8') or 60 ('9'). The index is the
// number minus 1 plus the series offset, so level N uses path N - 1. Rooms that are not main
// levels, and names without two digits where the number belongs, give -1.
int hint_path_index(std::string_view room_name);

struct RoomHint {
  std::string path;  // empty: the room has no hint
  // Two strokes: dots 0 .. first_stroke_end white, second_stroke_start .. yellow.
  std::optional<int> first_stroke_end, second_stroke_start;
  // The colour of dot i; none for a dot between the strokes, which is not drawn.
  std::optional<Rgb> dot_colour(int dot) const;
  // The fewest points the path needs: two for a line, and a dot of the second stroke.
  int least_points() const { return second_stroke_start ? *second_stroke_start + 1 : 2; }
};

bool read_room_hint(const nlohmann::json& j, RoomHint* out, std::string* why);
// The hint of a room: its number's path for a main level, else the path its file names, with
// the strokes its file gives.
RoomHint hint_of(const RoomLayout& room);
const Path* hint_path(const Content& content, const RoomLayout& room);

void check_hint_key(const RoomReview& review, const nlohmann::json& value, int line);
// Every room that shows the hint button has its hint path, long enough for its strokes.
void check_room_hint(const RoomReview& review);

// draw_help_line: created by the hint button; while the button's enable_help is 1 it draws the
// hint as dots over everything else, in the draw-end pass.
class HintDrawer : public Entity {
 public:
  void on_create() override;
  void on_draw(int) override {}
  void on_draw_end(int view) override;
  int path_index() const { return path_index_; }
  const Path* path() const { return path_; }
  const RoomHint& hint() const { return hint_; }

 private:
  int path_index_ = -1;
  RoomHint hint_;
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
