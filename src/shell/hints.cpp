/*
 * Turns a room's name and its optional "hint" key into a RoomHint, checks it during room review,
 * and draws it in play. hint_path_index gets the path number from the name, read_room_hint parses
 * the JSON, and hint_of joins the two for both check_room_hint and HintDrawer. HintDrawer looks
 * its path up once at creation, then asks the HintButton's enable_help in each draw-end pass
 * whether to show it. FingerGuide switches that flag on when created, then goes through its own
 * stages: trace, rest, point, hide.
 */
#include "shell/hints.h"

#include <string>

#include <nlohmann/json.hpp>

#include "drawing/line_builder.h"
#include "platform/content_check.h"
#include "platform/game.h"
#include "platform/render/renderer.h"
#include "shell/level_bar.h"
#include "shell/room_order.h"

namespace dp {

namespace {

// The two characters at 1-based positions `first` and `first` + 1 as a number; -1 when they
// are missing or not digits.
int two_digits_at(std::string_view s, size_t first) {
  // The second digit sits at index first, so the name needs at least first + 1 characters: 18 of
  // them for position 17.
  if (s.size() < first + 1) return -1;
  const char a = s[first - 1], b = s[first];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

constexpr float kDotRadius = 4;
constexpr const char* kFingerPath = "path00";

}  // namespace

int hint_path_index(std::string_view name) {
  // Rover screens carry the level bar too, but their names hold no level number: a name such
  // as room_space_robot_21 would otherwise show level 21's solution. They show a hint only
  // when their room file names its path ("hint": {"path": ...}).
  if (!is_main_level(name)) return -1;
  // This prefix is 16 characters long, which puts the digits at 17 and 18: room_Drizzlepot_05
  // gives 5 and so path 4.
  if (name.find("room_Drizzlepot_") != std::string_view::npos) {
    const int n = two_digits_at(name, 17);
    return n < 0 ? -1 : n - 1;
  }
  const int n = two_digits_at(name, 18);
  if (n < 0) return -1;
  const char series = name.size() >= 16 ? name[15] : '\0';
  // With '8' at position 16 and the digits 03, the result is 3 - 1 + 40 = 42. Any other series
  // character adds nothing.
  const int offset = series == '7' ? 20 : series == '8' ? 40 : series == '9' ? 60 : 0;
  return n - 1 + offset;
}

// Once first_stroke_end is set, second_stroke_start is read too, so a hint must carry both or
// neither.
std::optional<Rgb> RoomHint::dot_colour(int dot) const {
  if (!first_stroke_end) return colors::white;
  if (dot <= *first_stroke_end) return colors::white;
  if (dot >= *second_stroke_start) return colors::yellow;
  return std::nullopt;
}

bool read_room_hint(const nlohmann::json& j, RoomHint* out, std::string* why) {
  *out = {};
  if (!j.is_object()) {
    *why = "\"hint\" is an object";
    return false;
  }
  for (const auto& [key, value] : j.items()) {
    if (key == "path") {
      if (!read_path_name(value, &out->path, why)) return false;
    } else if (key == "first_stroke_end" || key == "second_stroke_start") {
      // Both 0 and 1,000,000 pass. A value such as 3.0 is refused, because the test looks at the
      // JSON type and not at the amount.
      if (!value.is_number_integer() || value.get<long>() < 0 || value.get<long>() > 1'000'000) {
        *why = "\"" + key + "\" is the number of a dot of the hint, found " + value.dump();
        return false;
      }
      (key == "first_stroke_end" ? out->first_stroke_end : out->second_stroke_start) = value.get<int>();
    } else {
      *why = "\"hint\" has no \"" + key + "\"; it takes \"path\", \"first_stroke_end\" and \"second_stroke_start\"";
      return false;
    }
  }
  // The pair can be judged only after the loop, when both keys have had their chance to be read.
  if (out->first_stroke_end.has_value() != out->second_stroke_start.has_value()) {
    *why = "a hint of two strokes gives both \"first_stroke_end\" and \"second_stroke_start\"";
    return false;
  }
  if (out->first_stroke_end && !(*out->first_stroke_end < *out->second_stroke_start)) {
    *why = "the second stroke must start after the first ends";
    return false;
  }
  return true;
}

RoomHint hint_of(const RoomLayout& room) {
  RoomHint hint;
  std::string why;
  if (const nlohmann::json* j = room.fact(kHintKey)) read_room_hint(*j, &hint, &why);
  const int index = hint_path_index(room.name);
  // A numbered level's own path replaces one named in its file, while the strokes read above stay.
  // Other rooms keep the file's path, or an empty one for no hint.
  if (index >= 0) hint.path = std::to_string(index);
  return hint;
}

const Path* hint_path(const Content& content, const RoomLayout& room) {
  const RoomHint hint = hint_of(room);
  return hint.path.empty() ? nullptr : content.path(hint.path);
}

void check_hint_key(const RoomReview& review, const nlohmann::json& value, int line) {
  RoomHint hint;
  std::string why;
  if (!read_room_hint(value, &hint, &why)) {
    review.fault(line, why);
    return;
  }
  // hint_of would override a path given for a main level, so the key is reported instead of being
  // silently ignored.
  const int index = hint_path_index(review.room.name);
  if (!hint.path.empty() && index >= 0)
    review.fault(line, "a main level's hint is the path of its number (" + RoomReview::path_file(std::to_string(index)) +
                           "): leave out \"path\"");
}

void check_room_hint(const RoomReview& review) {
  const RoomLayout& room = review.room;
  // The hint button comes with the level bar, which the restart button builds.
  const std::vector<const InstanceDef*> bars = review.instances_of(kReplayKind);
  if (bars.empty()) return;
  const RoomHint hint = hint_of(room);
  if (hint.path.empty()) return;  // a room with the bar and no hint: the button shows nothing
  // A main level can have a hint without a "hint" key; the fault then points at the first restart
  // button's line.
  const int line = room.fact(kHintKey) ? room.line_of(kHintKey) : bars.front()->line;
  const Path* path = review.content.path(hint.path);
  if (!path) {
    review.fault(line, "the room's hint " + RoomReview::path_file(hint.path) + " is missing");
    return;
  }
  // Dots count from 0, so a second stroke starting at 34 needs 35 points.
  if (path->count() < hint.least_points())
    review.fault(line, "the room's hint " + RoomReview::path_file(hint.path) + " has " + std::to_string(path->count()) +
                           " points, too few: it needs " + std::to_string(hint.least_points()) +
                           (hint.second_stroke_start ? " for its second stroke" : " to be a line"));
}

// --- draw_help_line --------------------------------------------------------------------------

void HintDrawer::on_create() {
  hint_ = hint_of(game().room());
  path_index_ = hint_path_index(game().room_name());
  path_ = hint_.path.empty() ? nullptr : game().content().path(hint_.path);
}

void HintDrawer::on_draw_end(int) {
  // The test is on path_, not path_index_: a room whose file names its path has index -1 and still
  // draws.
  if (!path_) return;
  const auto* help = game().first_as<HintButton>(kHintButtonKind);
  if (!help || help->enable_help != 1) return;
  Renderer& r = game().render();
  for (int i = 0; i < path_->count(); ++i) {
    const std::optional<Rgb> colour = hint_.dot_colour(i);
    if (!colour) continue;
    const Vec2 p = path_->points[static_cast<size_t>(i)];
    r.fill_circle(p.x, p.y, kDotRadius, *colour, 1.f);
  }
}

// --- finger ----------------------------------------------------------------------------------

void FingerGuide::on_create() {
  Game& g = game();
  if (auto* help = g.first_as<HintButton>(kHintButtonKind)) help->enable_help = 1;
  const Path* path = g.content().path(kFingerPath);
  // A path without points counts as no path, so on_step goes straight to the rest.
  has_path_ = path && !path->points.empty();
  start_path(path, kSpeed);
  end_of_path = 0;
}

// Without path00 the finger has nothing to trace and rests where it stands before pointing.
void FingerGuide::on_step() {
  // end_of_path lets this run once; without it the rest timer would be set anew on each later
  // step.
  if (end_of_path == 0 && (path_finished() || !has_path_)) {
    set_timer(kRestTimer, kRestFrames);
    end_of_path = 1;
  }
}

void FingerGuide::on_timer(int timer) {
  if (timer == kRestTimer) {
    // With no go button in the room the finger stays where it stopped, but still turns and later
    // hides.
    if (Entity* go = game().first(kGoButtonKind)) move_to(go->pos());
    set_angle(90);
    set_timer(kPointTimer, kPointFrames);
  } else if (timer == kPointTimer) {
    visible = false;
  }
}

}  // namespace dp
