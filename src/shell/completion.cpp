#include "shell/completion.h"

#include <string>

#include <nlohmann/json.hpp>

#include "drawing/drawn_line.h"
#include "liquid/drop_emitters.h"
#include "liquid/liquid_count.h"
#include "liquid/static_water.h"
#include "platform/audio.h"
#include "platform/game.h"
#include "platform/render/renderer.h"
#include "shell/room_order.h"
#include "shell/shell_content.h"

namespace dp {

namespace {

constexpr Rgb kRed = colors::red;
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

// The basin's water counts where there is one, else the geyser's drops.
void CompletionMonitor::on_rules() {
  Game& g = game();
  if (!is_main_level(g.room_name())) return;
  LiquidCount* water = this->water();
  LiquidCount* source = water ? water : geyser();
  if (!source) return;
  source->count_frame(g.frame());
  if (source->catch_count() >= kCompletionCount) level_completed = 1;
  if (level_completed == 1 && g.count(kNextRoomArrowKind) == 0) {
    if (g.globals().sound_on == 1) g.audio().play(kLevelEndSound);
    g.create(kNextRoomArrowKind, kArrowAt.x, kArrowAt.y);
  }
}

void CompletionMonitor::on_draw(int view) {
  Game& g = game();
  if (view != 0 || !is_main_level(g.room_name())) return;
  const LiquidCount* water = this->water();
  const LiquidCount* geyser = this->geyser();
  const LiquidCount* source = water ? water : geyser;
  if (!source) return;
  Renderer& r = g.render();
  r.draw_number(g.font(kBigNumbers), kCountAt.x, kCountAt.y, source->catch_count(), colors::white);
  if (level_completed == 1) {
    const Vec2 at = water ? kCompletedWithBasinAt : kCompletedWithGeyserAt;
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

void FirstLevelArrow::on_press(MouseButton b) {
  if (b == MouseButton::Left) game().goto_room(kFirstLevelRoom);
}

void Congratulation::on_draw(int /*view*/) {
  Game& g = game();
  g.render().set_blend(BlendMode::normal());
  g.render().draw_text(g.font(kBigNumbers), kCongratulationAt.x, kCongratulationAt.y, "CONGRATULATION !!", kRed, 1.f);
}

}  // namespace dp
