#include "liquid/static_water.h"

#include <nlohmann/json.hpp>

#include "liquid/basin_table.h"
#include "liquid/catch_box.h"
#include "liquid/render_configs.h"
#include "liquid/row_fill.h"
#include "mechanisms/travel_gauges.h"
#include "platform/game.h"
#include "platform/particles/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_bank.h"

namespace dp {

namespace {
constexpr const char* kKind = "static_water_cntrl";
}

StaticWater::StaticWater()
    : settings(*liquid_settings_of(kKind)), renderer_(*liquid_render_config_of(kKind)) {}

void StaticWater::on_create() {
  // The walls, buttons and motorised walls of the level exist already.
  inst_lamp = create_direction_lamp(game());
  assign_step_bars(game());
  enable_shift_bar = shift_bar_shown(game().room_name()) ? 1 : 0;
  blow = BlowLists::collect(game());
  blow_button_arr_Shift = collect_shift_buttons(game());
  iCntShift = static_cast<int>(blow_button_arr_Shift.size());

  renderer_.create_canvases(game().render());
  apply_liquid_settings(game().particles(), settings);

  if (auto b = first_basin(game().room_name())) {
    bath_path = b->path;
    y_start = b->y_start;
    y_end = b->y_end;
  }
  if (auto b = second_basin(game().room_name())) {
    bath_path1 = b->path;
    y_start1 = b->y_start;
    y_end1 = b->y_end;
  }
  if (bath_path >= 0) fill_basin(bath_path, y_start, y_end);
  if (bath_path1 >= 0) fill_basin(bath_path1, y_start1, y_end1);
}

void StaticWater::fill_basin(int path_number, float from, float to) {
  const Path* path = game().content().path(path_number);
  if (!path) return;
  for (Vec2 at : fill_basin_rows(path->points, from, to))
    list.create(game().particles(), NewParticle{settings.flags, at, {0, 0}, colors::white, 1.f, 1});
}

void StaticWater::on_draw(int view) {
  if (enable_shift_bar == 1) draw_travel_gauges(game());
  if (!renderer_.runs_in_view(view)) return;
  renderer_.render(liquid_scene(game()));
  count_and_trigger();
}

// Per particle: the catch box count, then the blow buttons and the shift buttons, each only
// while such an entity exists. A button set off is removed at once, so a second particle on it
// finds nothing.
void StaticWater::count_and_trigger() {
  Game& g = game();
  const bool counting = g.count("liquid_small_box_base") > 0;
  const std::vector<Entity*> zones = g.all("rect_move");
  const particles::ParticleSystem& world = g.particles();
  const int n = list.iCnt();
  for (int i = 0; i < n; ++i) {
    const ParticleReadBack p = list.read(world, i);
    const Vec2 at{p.x, p.y};
    if (counting) {
      bool inside = false;
      for (const Entity* z : zones) inside = inside || (z->alive() && z->hit_point(at));
      count_particle(inside, list.color_id[static_cast<size_t>(i)], cnt);
    }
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
