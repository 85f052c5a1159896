#include "liquid/static_water.h"

#include <nlohmann/json.hpp>

#include "liquid/catch_zone.h"
#include "liquid/render_configs.h"
#include "liquid/room_liquid.h"
#include "liquid/row_fill.h"
#include "mechanisms/travel_gauges.h"
#include "platform/game.h"
#include "platform/particles/particle_system.h"

namespace dp {

namespace {
// At most ten seconds of the water's own time (a basin of the first page rests after about
// four).
constexpr int kSettleSteps = 600;

LiquidRenderConfig render_config_in(const Game& game, LiquidSettings* settings) {
  LiquidRenderConfig c = *liquid_render_config_of(kStaticWaterKind);
  apply_room_liquid(game.room(), settings, &c);
  return c;
}

}  // namespace

StaticWater::StaticWater() : settings(*liquid_settings_of(kStaticWaterKind)) {}

void StaticWater::on_create() {
  // The walls, buttons and motorised walls of the level exist already.
  inst_lamp = create_direction_lamp(game());
  assign_step_bars(game());
  enable_shift_bar = shift_bar_shown(game().room_name());
  blow = BlowLists::collect(game());
  blow_button_arr_Shift = collect_shift_buttons(game());
  iCntShift = static_cast<int>(blow_button_arr_Shift.size());

  renderer_ = std::make_unique<LiquidRenderer>(render_config_in(game(), &settings));
  renderer_->keep_canvases(false);  // only the liquid renderer reads them
  renderer_->create_canvases(game().render());
  apply_liquid_settings(game().particles(), settings);

  basins = basins_of(game().room());
  for (const Basin& b : basins) fill_basin(b);
  // The rows are laid twice as dense as water stands: let the water find its volume and come
  // to rest before the first frame, so the player sees still water at its true height.
  if (list.iCnt() > 0) game().particles().settle(kSettleSteps);
}

void StaticWater::fill_basin(const Basin& basin) {
  const Path* path = game().content().path(basin.path);
  if (!path) return;
  for (Vec2 at : fill_basin_rows(path->points, basin.y_start, basin.y_end))
    list.create(game().particles(), NewParticle{settings.flags, at, {0, 0}, colors::white, 1.f, 1});
}

void StaticWater::on_rules() { count_frame(game().frame()); }

void StaticWater::on_draw(int view) {
  if (enable_shift_bar) draw_travel_gauges(game());
  if (!renderer_->runs_in_view(view)) return;
  renderer_->render(liquid_scene(game()));
}

// Each button test runs only while such an entity exists. A button set off is removed at once,
// so a second particle on it finds nothing.
void StaticWater::count_now() {
  Game& g = game();
  const CatchZone zone(g);
  const particles::ParticleSystem& world = g.particles();
  const int n = list.iCnt();
  for (int i = 0; i < n; ++i) {
    const ParticleReadBack p = list.read(world, i);
    const Vec2 at{p.x, p.y};
    zone.count(at, list.color_id[static_cast<size_t>(i)], cnt);
    if (!blow.blow_button_arr.empty()) {
      if (Entity* button = g.at_point(kBlowButtonKind, at)) blow.set_off(g, *button);
    }
    if (!blow_button_arr_Shift.empty()) {
      if (Entity* button = g.at_point(kShiftButtonKind, at))
        set_off_shift_button(g, *button, blow_button_arr_Shift, ShiftTrigger::Liquid);
    }
  }
}

void StaticWater::report_state(nlohmann::json& state) const {
  state["liquid"].push_back({{"kind", kind().name}, {"cnt", cnt}, {"iCnt", list.iCnt()}});
}

}  // namespace dp
