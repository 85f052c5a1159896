#include "shell/completion.h"

#include <string>

#include <nlohmann/json.hpp>

#include "liquid/liquid_count.h"
#include "platform/audio.h"
#include "platform/game.h"
#include "platform/render/renderer.h"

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

const LiquidCount* count_of(const Game& g, const char* kind) {
  return dynamic_cast<const LiquidCount*>(g.first(kind));
}

}  // namespace

void CompletionMonitor::on_draw(int view) {
  Game& g = game();
  if (view != 0 || !Game::is_main_level(g.room_name())) return;
  const LiquidCount* water = count_of(g, "static_water_cntrl");
  const LiquidCount* geyser = count_of(g, "gayser_drop_cntrl");
  const LiquidCount* source = water ? water : geyser;
  if (!source) return;
  Renderer& r = g.render();
  const int cnt = source->catch_count();
  r.draw_number(g.font("big_num"), kCountAt.x, kCountAt.y, cnt, colors::white);
  if (cnt >= kCompletionCount || level_completed == 1) {
    const Vec2 at = water ? kCompletedWithBasinAt : kCompletedWithGeyserAt;
    r.draw_text(g.font("big_num"), at.x, at.y, "LEVEL COMPLETED !!", kRed);
    if (g.count("arrow_next_room") == 0) {
      if (g.globals().sound_on == 1) g.audio().play("sound_level_end");
      g.create("arrow_next_room", kArrowAt.x, kArrowAt.y);
    }
    level_completed = 1;
    return;
  }
  // The drops come from the emitter where there is one, else from the basin.
  const LiquidCount* drops = geyser ? geyser : water;
  const Font* small = g.font("smal_num");
  r.draw_text(small, kDropsAt.x, kDropsAt.y, "Drops = " + std::to_string(drops->released_count()), colors::white);
  r.draw_text(small, kPointsAt.x, kPointsAt.y, "Points = " + std::to_string(g.globals().max_cnt) + "/199",
              colors::white);
}

void CompletionMonitor::report_state(nlohmann::json& state) const { state["level_completed"] = level_completed; }

// The room being left is still current here: its index decides whether the progress moves.
void NextRoomArrow::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  Game& g = game();
  if (g.globals().sound_on == 1) g.audio().play("sound_bip");
  if (g.room_name() == "room_last") return;
  g.goto_next_room();
  Globals& globals = g.globals();
  if (g.room_index() == globals.progress_counter) {
    globals.progress_counter += 1;
    g.write_progress(globals.progress_counter);
  }
}

void FirstLevelArrow::on_press(MouseButton b) {
  if (b == MouseButton::Left) game().goto_room("room_Drizzlepot_01");
}

void Congratulation::on_draw(int /*view*/) {
  Game& g = game();
  g.render().set_blend(BlendMode::normal());
  g.render().draw_text(g.font("big_num"), kCongratulationAt.x, kCongratulationAt.y, "CONGRATULATION !!", kRed, 1.f);
}

}  // namespace dp
