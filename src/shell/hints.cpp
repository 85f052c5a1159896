#include "shell/hints.h"

#include <string>

#include "platform/game.h"
#include "platform/render/renderer.h"
#include "shell/level_bar.h"

namespace dp {

namespace {

// The two characters at 1-based positions `first` and `first` + 1 as a number; -1 when they
// are missing or not digits.
int two_digits_at(std::string_view s, size_t first) {
  if (s.size() < first + 1) return -1;
  const char a = s[first - 1], b = s[first];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

struct TwoStrokeHint {
  const char* room;
  int last_white;    // dots 0..last_white are white
  int first_yellow;  // dots first_yellow.. are yellow; those between are skipped
};
constexpr TwoStrokeHint kTwoStrokeHints[] = {
    {"room_Drizzlepot8_13", 31, 34},
    {"room_Drizzlepot9_18", 34, 35},
};

constexpr float kDotRadius = 4;

}  // namespace

int hint_path_index(std::string_view name) {
  // Rover screens carry the level bar too, but their names hold no level number: a name such
  // as room_space_robot_21 would otherwise show level 21's solution. They show a hint only
  // when the content has one named for the room (see HintDrawer).
  if (!Game::is_main_level(name)) return -1;
  if (name.find("room_Drizzlepot_") != std::string_view::npos) {
    const int n = two_digits_at(name, 17);
    return n < 0 ? -1 : n - 1;
  }
  const int n = two_digits_at(name, 18);
  if (n < 0) return -1;
  const char series = name.size() >= 16 ? name[15] : '\0';
  const int offset = series == '7' ? 20 : series == '8' ? 40 : series == '9' ? 60 : 0;
  return n - 1 + offset;
}

std::optional<Rgb> hint_dot_colour(std::string_view room_name, int dot) {
  for (const TwoStrokeHint& h : kTwoStrokeHints) {
    if (room_name != h.room) continue;
    if (dot <= h.last_white) return colors::white;
    if (dot >= h.first_yellow) return colors::yellow;
    return std::nullopt;
  }
  return colors::white;
}

// --- draw_help_line --------------------------------------------------------------------------

void HintDrawer::on_create() {
  const Content& c = game().content();
  path_index_ = hint_path_index(game().room_name());
  path_ = path_index_ >= 0 ? c.path(path_index_) : c.path("hint_" + game().room_name());
}

void HintDrawer::on_draw_end(int) {
  if (!path_) return;
  const auto* help = game().first_as<HintButton>("help");
  if (!help || help->enable_help != 1) return;
  Renderer& r = game().render();
  const std::string& room = game().room_name();
  for (int i = 0; i < path_->count(); ++i) {
    const std::optional<Rgb> colour = hint_dot_colour(room, i);
    if (!colour) continue;
    const Vec2 p = path_->points[static_cast<size_t>(i)];
    r.fill_circle(p.x, p.y, kDotRadius, *colour, 1.f);
  }
}

// --- finger ----------------------------------------------------------------------------------

void FingerGuide::on_create() {
  Game& g = game();
  if (auto* help = g.first_as<HintButton>("help")) help->enable_help = 1;
  const Path* path = g.content().path("path00");
  has_path_ = path && !path->points.empty();
  start_path(path, kSpeed);
  end_of_path = 0;
}

// Without path00 the finger has nothing to trace and rests where it stands before pointing.
void FingerGuide::on_step() {
  if (end_of_path == 0 && (path_finished() || !has_path_)) {
    set_timer(kRestTimer, kRestFrames);
    end_of_path = 1;
  }
}

void FingerGuide::on_timer(int timer) {
  if (timer == kRestTimer) {
    if (Entity* go = game().first("phy_fixture_create")) move_to(go->pos());
    set_angle(90);
    set_timer(kPointTimer, kPointFrames);
  } else if (timer == kPointTimer) {
    visible = false;
  }
}

}  // namespace dp
