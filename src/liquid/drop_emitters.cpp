/*
 * Releases liquid one drop at a time on timers and keeps the drops in a list. Each on_create fills
 * in the mouths and rhythm first and then calls set_up, which builds the renderer and starts the
 * timers from them. From then on an emission timer re-arms itself after its drop while the limit
 * allows, and the rhythm timer flips geyser_enable and starts emission again after a rest.
 */
#include "liquid/drop_emitters.h"

#include <nlohmann/json.hpp>

#include "liquid/catch_zone.h"
#include "liquid/render_configs.h"
#include "liquid/room_liquid.h"
#include "platform/game.h"
#include "platform/particles/particle_system.h"

namespace dp {

namespace {
constexpr Vec2 kCaveDropVelocity{-0.5f, 300};
}

void DropEmitter::set_up(const char* kind, int first_drop_after) {
  settings_ = *liquid_settings_of(kind);
  LiquidRenderConfig config = *liquid_render_config_of(kind);
  // Takes both records by pointer, so it has to come before the renderer is built from the config
  // and before the settings reach the particle world.
  apply_room_liquid(game().room(), &settings_, &config);
  renderer_ = std::make_unique<LiquidRenderer>(config);
  renderer_->keep_canvases(false);  // only the liquid renderer reads them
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
    // The test follows the emission, so a limit of 0 still lets a drop out: the count is then 1
    // and the timer stays stopped.
    if (list.iCnt() <= max_water_drops) set_timer(timer, interval);
    return;
  }
  if (timer == kRhythmTimer) {
    if (geyser_enable == 1) {
      geyser_enable = 0;
    } else {
      geyser_enable = 1;
      // Emission timers that ran out during the rest were not re-armed, so the switch back to
      // spouting has to start them.
      set_timer(kFirstGeyserTimer, interval);
      if (mouths.size() > 1) set_timer(kSecondGeyserTimer, interval);
    }
    if (period > 0) set_timer(kRhythmTimer, period);
  }
}

void DropEmitter::report_state(nlohmann::json& state) const {
  state["liquid"].push_back({{"kind", kind().name}, {"cnt", cnt}, {"iCnt", list.iCnt()}});
}

// The two geysers of a room are the first two mouths: each has a timer of its own.
void GeyserEmitter::apply_room(const GeyserRoom& r, int first_category) {
  geyser_enable = r.spouting ? 1 : 0;
  period = r.period;
  max_water_drops = r.max_drops;
  mouths.clear();
  for (size_t i = 0; i < r.mouths.size() && i < 2; ++i)
    mouths.push_back(Mouth{r.mouths[i].at, r.mouths[i].velocity, i == 0 ? first_category : 1});
}

void GeyserDrops::on_create() {
  apply_room(geyser_room_of(game().room()), 1);
  set_up(kGeyserDropsKind, interval);
}

void GeyserDrops::on_rules() { count_frame(game().frame()); }

void GeyserDrops::count_now() {
  // Built anew for each count, since it holds plain pointers to the zones as they stand at this
  // moment.
  const CatchZone zone(game());
  if (!zone.counting()) return;
  const particles::ParticleSystem& world = game().particles();
  const int n = list.iCnt();
  for (int i = 0; i < n; ++i) {
    const ParticleReadBack p = list.read(world, i);
    zone.count({p.x, p.y}, list.color_id[static_cast<size_t>(i)], cnt);
  }
}

void GeyserDrops::on_draw(int view) {
  if (!renderer_->runs_in_view(view)) return;
  renderer_->render(liquid_scene(game(), &list));
}

void GeyserWindDrops::on_create() {
  const GeyserRoom r = geyser_room_of(game().room());
  // The first geyser's drops are of category 2, the second's of category 1.
  apply_room(r, 2);
  set_up(kGeyserWindDropsKind, interval);
  if (r.fan) {
    fan_enable = 1;
    set_timer(kWindTimer, 2);
  }
}

void GeyserWindDrops::on_draw(int view) {
  if (!renderer_->runs_in_view(view)) return;
  // No particle list goes with this scene, and the renderer gathers nothing from a per-particle
  // source without one, so these drops show only with a whole-set config.
  renderer_->render(liquid_scene(game()));
}

void CaveDrops::on_create() {
  interval = interval_;
  // set_up looks at the number of mouths to start the timers, so they must be in place first.
  // period stays 0, so no rhythm timer runs.
  mouths = {Mouth{mouth_, kCaveDropVelocity, 1}};
  set_up(kind_, interval_);
}

void CaveDrops::on_draw(int view) {
  if (!renderer_->runs_in_view(view)) return;
  renderer_->render(liquid_scene(game(), &list));
}

}  // namespace dp
