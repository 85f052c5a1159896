#include "shell/completion.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "drawing/drawn_line.h"
#include "liquid/drop_emitters.h"
#include "liquid/liquid_count.h"
#include "liquid/static_water.h"
#include "platform/audio.h"
#include "platform/game.h"
#include "platform/render/renderer.h"
#include "liquid/catch_box.h"
#include "shell/capture_tools.h"
#include "shell/level_pages.h"
#include "shell/level_records.h"
#include "shell/picture_shrink.h"
#include "shell/room_order.h"
#include "shell/shell_content.h"

namespace dp {

namespace {

constexpr Rgb kRed = colors::red;
constexpr Rgb kTextShadow{12, 20, 28};
constexpr Vec2 kCountAt{100, 26};
constexpr Vec2 kCompletedWithBasinAt{350, 64};
constexpr Vec2 kCompletedWithGeyserAt{400, 64};
constexpr Vec2 kDropsAt{1100, 680};
constexpr Vec2 kPointsAt{1100, 710};
constexpr Vec2 kArrowAt{1200, 700};
constexpr Vec2 kCongratulationAt{300, 250};

}  // namespace

LiquidCount* CompletionMonitor::water() const { return dynamic_cast<LiquidCount*>(game().first(kStaticWaterKind)); }

LiquidCount* CompletionMonitor::geyser() const { return dynamic_cast<LiquidCount*>(game().first(kGeyserDropsKind)); }

// Only the levels of the room order have a record (a test or tool room outside it has none).
bool CompletionMonitor::keeps_record() const {
  const int level = game().room_index();
  return is_main_level(game().room_name()) && level >= 1 && level <= kLevelCount;
}

void CompletionMonitor::on_create() {
  level_completed = 0;
  best_count = 0;
  stored_best_ = keeps_record() ? read_level_record(game(), game().room_index()).best : 0;
}

// Where the confetti comes from: the top of the catch box, or the middle of the screen in a
// level without one.
Vec2 CompletionMonitor::catch_box_top() const {
  if (const Entity* box = game().first(kCatchBoxKind)) {
    Vec2 at = box->pos();
    at.y -= 40;
    return at;
  }
  return {static_cast<float>(game().room().width) / 2, static_cast<float>(game().room().height) / 2};
}

void CompletionMonitor::celebrate() {
  Game& g = game();
  celebration.burst(catch_box_top(), static_cast<uint64_t>(g.room_index()) * 7919u + 17u);
  if (!keeps_record()) return;
  remember_level_record(g, g.room_index(), LevelRecord{best_count, true});
  stored_best_ = std::max(stored_best_, best_count);
  thumbnail_due_ = !std::filesystem::exists(g.data_path(level_thumbnail_file(g.room_index() - 1)));
}

// The level page shows the level as the player first won it: the screen of the winning frame,
// taken before the texts and the confetti are drawn over it, shrunk to a thumbnail. A later
// win keeps the first picture; a picture that cannot be written is simply not there (the page
// then shows the number alone).
void CompletionMonitor::capture_thumbnail() {
  Game& g = game();
  const Surface& screen = g.render().screen_pixels();
  Surface small = shrink_picture(screen, centred_crop(screen.width(), screen.height(), kThumbnailW, kThumbnailH),
                                 kThumbnailW, kThumbnailH);
  // The screen is shown without its alpha (water pixels hold less than 255 there).
  uint8_t* p = small.data();
  for (size_t i = 0, n = static_cast<size_t>(small.width()) * static_cast<size_t>(small.height()); i < n; ++i)
    p[4 * i + 3] = 255;
  if (!small.save_png(g.data_path(level_thumbnail_file(g.room_index() - 1))))
    std::fprintf(stderr, "could not write the thumbnail of level %d\n", g.room_index());
}

// The basin's water counts where there is one, else the geyser's drops.
void CompletionMonitor::on_rules() {
  Game& g = game();
  if (!is_main_level(g.room_name())) return;
  LiquidCount* water = this->water();
  LiquidCount* source = water ? water : geyser();
  if (!source) return;
  source->count_frame(g.frame());
  best_count = std::max(best_count, source->catch_count());
  if (source->catch_count() >= kCompletionCount) level_completed = 1;
  if (level_completed == 1 && g.count(kNextRoomArrowKind) == 0) {
    if (g.globals().sound_on == 1) g.audio().play(kLevelEndSound);
    g.create(kNextRoomArrowKind, kArrowAt.x, kArrowAt.y);
    celebrate();
  }
}

// The visit ends (the room is left or restarted): a better count than the stored one is kept.
// The win itself was written at once.
void CompletionMonitor::on_room_end() {
  Game& g = game();
  if (!keeps_record() || best_count <= stored_best_) return;
  remember_level_record(g, g.room_index(), LevelRecord{best_count, level_completed == 1});
}

void CompletionMonitor::on_draw_end(int view) {
  Game& g = game();
  if (view != 0 || !is_main_level(g.room_name())) return;
  const LiquidCount* water = this->water();
  const LiquidCount* geyser = this->geyser();
  const LiquidCount* source = water ? water : geyser;
  if (!source) return;
  Renderer& r = g.render();
  if (thumbnail_due_) {
    thumbnail_due_ = false;
    capture_thumbnail();
  }
  if (celebration.active()) celebration.draw(r);
  r.set_blend(BlendMode::normal());
  r.draw_number(g.font(kBigNumbers), kCountAt.x, kCountAt.y, source->catch_count(), colors::white);
  if (level_completed == 1) {
    const Vec2 at = water ? kCompletedWithBasinAt : kCompletedWithGeyserAt;
    // A dark shadow keeps the red text readable over walls and water.
    r.draw_text(g.font(kBigNumbers), at.x + 2, at.y + 2, "LEVEL COMPLETED !!", kTextShadow, 0.8f);
    r.draw_text(g.font(kBigNumbers), at.x, at.y, "LEVEL COMPLETED !!", kRed);
    return;
  }
  // The drops come from the emitter where there is one, else from the basin.
  const LiquidCount* drops = geyser ? geyser : water;
  const Font* small = g.font(kSmallNumbers);
  r.draw_text(small, kDropsAt.x, kDropsAt.y, "Drops = " + std::to_string(drops->released_count()), colors::white);
  r.draw_text(small, kPointsAt.x, kPointsAt.y,
              "Points = " + std::to_string(g.state<DrawnLine>().point_count()) + "/199", colors::white);
}

void CompletionMonitor::report_state(nlohmann::json& state) const { state["level_completed"] = level_completed; }

// The room being left is still current here: its index decides whether the progress moves.
void NextRoomArrow::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  Game& g = game();
  if (g.globals().sound_on == 1) g.audio().play(kClickSound);
  if (g.room_name() == kClosingRoom) return;
  g.goto_next_room();
  Globals& globals = g.globals();
  if (g.room_index() == globals.progress_counter) {
    globals.progress_counter += 1;
    g.write_progress(globals.progress_counter);
  }
}

// A slow breath, a tenth larger at its fullest, about once a second.
float NextRoomArrow::pulse_scale() const {
  return 1.f + 0.1f * (0.5f - 0.5f * std::cos(static_cast<float>(age) * 6.2831853f / 56.f));
}

void NextRoomArrow::on_draw(int) {
  if (!sprite || !visible) return;
  const float s = pulse_scale();
  game().render().draw_sprite(*sprite, static_cast<int>(frame), x(), y(), xscale * s, yscale * s, angle(), tint,
                              alpha);
}

void FirstLevelArrow::on_press(MouseButton b) {
  if (b == MouseButton::Left) game().goto_room(kFirstLevelRoom);
}

void Congratulation::on_create() {
  age_ = 0;
  celebration.burst({640, 300}, 81);
}

// A new burst every three seconds, from one side of the text or the other.
void Congratulation::on_step() {
  celebration.step();
  if (++age_ % 180 == 0) celebration.burst({age_ % 360 == 0 ? 420.f : 860.f, 320}, static_cast<uint64_t>(age_));
}

void Congratulation::on_draw(int /*view*/) {
  Game& g = game();
  celebration.draw(g.render());
  g.render().set_blend(BlendMode::normal());
  g.render().draw_text(g.font(kBigNumbers), kCongratulationAt.x, kCongratulationAt.y, "CONGRATULATION !!", kRed, 1.f);
  // What it is for, and what the arrow back does.
  const Font* small = g.font(kSmallNumbers);
  g.render().draw_text(small, kCongratulationAt.x, kCongratulationAt.y + 52, "Every level is won.", colors::white, 1.f);
  if (const Entity* back = g.first(kFirstLevelArrowKind); back && small) {
    const std::string label = "Back to level 1";
    g.render().draw_text(small, back->x() - static_cast<float>(small->text_width(label)) / 2, back->y() + 48, label,
                         colors::white, 1.f);
  }
}

}  // namespace dp
