#include "liquid/drop_emitters.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "liquid/catch_box.h"
#include "liquid/render_configs.h"
#include "platform/game.h"
#include "platform/kind.h"
#include "platform/particles/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_bank.h"

namespace dp {

namespace {
constexpr Vec2 kCaveDropVelocity{-0.5f, 300};
}

void DropEmitter::set_up(const char* kind, const LiquidSettings& s, int first_drop_after) {
  settings_ = s;
  renderer_ = std::make_unique<LiquidRenderer>(*liquid_render_config_of(kind, game().room_name()));
  renderer_->create_canvases(game().render());
  apply_liquid_settings(game().particles(), settings_);
  set_timer(kFirstGeyserTimer, first_drop_after);
  if (mouths.size() > 1) set_timer(kSecondGeyserTimer, first_drop_after);
  if (period > 0) set_timer(kRhythmTimer, period);
}

void DropEmitter::emit(size_t m) {
  const Mouth& mouth = mouths[m];
  list.create(game().particles(),
              NewParticle{settings_.flags, mouth.at, mouth.velocity, colors::white, 1.f, mouth.category});
}

void DropEmitter::on_timer(int timer) {
  if (timer == kFirstGeyserTimer || timer == kSecondGeyserTimer) {
    const size_t m = timer == kFirstGeyserTimer ? 0 : 1;
    if (geyser_enable == 0 || m >= mouths.size()) return;  // resting: the timer stays stopped
    emit(m);
    if (list.iCnt() <= max_water_drops) set_timer(timer, interval);
    return;
  }
  if (timer == kRhythmTimer) {
    if (geyser_enable == 1) {
      geyser_enable = 0;
    } else {
      geyser_enable = 1;
      set_timer(kFirstGeyserTimer, interval);
      if (mouths.size() > 1) set_timer(kSecondGeyserTimer, interval);
    }
    if (period > 0) set_timer(kRhythmTimer, period);
  }
}

// The per-particle source reads every drop back once a frame; counting, where it is wanted,
// happens in the same loop, after the read and before the blob is drawn.
void DropEmitter::render_liquid(bool count_catch_box) {
  Game& g = game();
  std::vector<Entity*> zones;
  const bool counting = count_catch_box && g.count("liquid_small_box_base") > 0;
  if (counting) zones = g.all("rect_move");
  ParticleVisitor visit;
  if (counting) {
    visit = [&](int i, const ParticleReadBack& p) {
      bool inside = false;
      for (const Entity* z : zones) inside = inside || z->hit_point({p.x, p.y});
      count_particle(inside, list.color_id[static_cast<size_t>(i)], cnt);
      return 0;
    };
  }
  renderer_->render(liquid_scene(g, &list, std::move(visit)));
}

void DropEmitter::report_state(nlohmann::json& state) const {
  state["liquid"].push_back({{"kind", kind().name}, {"cnt", cnt}, {"iCnt", list.iCnt()}});
}

void GeyserEmitter::apply_room(const GeyserRoom& r, int first_category) {
  geyser_force = r.geyser_force;
  geyser_angle = r.geyser_angle;
  geyser_angle1 = r.geyser_angle1;
  geyser_enable = r.spouting ? 1 : 0;
  period = r.period;
  max_water_drops = kMaxWaterDrops;
  mouths = {Mouth{r.mouth, {geyser_angle, geyser_force}, first_category}};
  if (r.second_geyser) mouths.push_back(Mouth{kSecondMouth, {geyser_angle1, geyser_force}, 1});
}

void GeyserDrops::on_create() {
  apply_room(geyser_room(game().room_name()), 1);
  set_up("gayser_drop_cntrl", *liquid_settings_of("gayser_drop_cntrl"), interval);
}

void GeyserDrops::on_draw(int view) {
  if (!renderer_->runs_in_view(view)) return;
  render_liquid(true);
}

void GeyserWindDrops::on_create() {
  const GeyserRoom r = geyser_wind_room(game().room_name());
  // The first geyser's drops are of category 2, the second's of category 1.
  apply_room(r, 2);
  set_up("gayser_drop_plus_wind_cntrl", *liquid_settings_of("gayser_drop_plus_wind_cntrl"), interval);
  if (r.fan) {
    fan_enable = 1;
    set_timer(kWindTimer, 2);
  }
}

void GeyserWindDrops::on_draw(int view) {
  if (!renderer_->runs_in_view(view)) return;
  renderer_->render(liquid_scene(game()));
}

void CaveDrops::on_create() {
  interval = interval_;
  mouths = {Mouth{mouth_, kCaveDropVelocity, 1}};
  set_up(kind_, *liquid_settings_of(kind_), interval_);
}

void CaveDrops::on_draw(int view) {
  if (!renderer_->runs_in_view(view)) return;
  render_liquid(false);
}

void register_drop_emitter_kinds(KindRegistry& kinds) {
  kinds.add_class<GeyserDrops>("gayser_drop_cntrl");
  kinds.add_class<GeyserWindDrops>("gayser_drop_plus_wind_cntrl");
  kinds.add("cave_drop_cntrl", {}, [] { return std::make_unique<CaveDrops>("cave_drop_cntrl", Vec2{555, 236}, 4); });
  kinds.add("cave_well_cntrl", {}, [] { return std::make_unique<CaveDrops>("cave_well_cntrl", Vec2{560, 250}, 3); });
}

}  // namespace dp
