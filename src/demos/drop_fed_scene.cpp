/*
 * Carries the cycle common to the fed scenes: set up the liquid and vessel, release particles on a
 * timer, measure them in the rules phase and draw. The particle list links the steps: the timer
 * extends it, on_rules reads it back for the derived scene, and on_draw hands it to the renderer.
 * A derived scene must call set_up on creation, since drawing uses the renderer made there.
 */
#include "demos/drop_fed_scene.h"

#include <nlohmann/json.hpp>

#include "liquid/render_configs.h"
#include "liquid/room_liquid.h"
#include "platform/game.h"
#include "platform/particles/particle_system.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {
constexpr const char* kReadoutFont = "smal_num";

// Dark halo behind light colours, light halo behind dark ones (the purple of the third vessel).
Rgb halo_for(Rgb c) {
  const float luma = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  // Purple (128, 0, 128) gives 38.3 + 14.6 = 52.9 and gets the white halo; pure red (255, 0, 0)
  // gives 76.2 and gets the black one.
  return luma > 60 ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
}
}  // namespace

void DropFedScene::set_up(const char* controller_kind, const char* vessel_kind, const std::vector<Chain>& chains,
                          const DropFeed& feed) {
  feed_ = feed;
  // The controller kind must have both liquid settings and a render configuration, as both results
  // are dereferenced at once.
  settings_ = *liquid_settings_of(controller_kind);
  LiquidRenderConfig config = *liquid_render_config_of(controller_kind);
  // Adjusts the local copies, so it has to come before the renderer is built from config and the
  // settings reach the particle system.
  apply_room_liquid(game().room(), &settings_, &config);
  renderer_ = std::make_unique<LiquidRenderer>(config);
  renderer_->keep_canvases(false);  // only the liquid renderer reads them
  renderer_->create_canvases(game().render());
  apply_liquid_settings(game().particles(), settings_);
  bind_vessel_chains(game(), vessel_kind, chains);
  set_timer(kFeedTimer, 1);
}

void DropFedScene::on_timer(int timer) {
  if (timer != kFeedTimer) return;
  list.create(game().particles(), NewParticle{settings_.flags, feed_.at, feed_.velocity, colors::white, 1.f, 1});
  // Tested after the creation: with a maximum of 800, a count of 800 still arms the timer, and the
  // 801st particle ends the feed.
  if (list.iCnt() <= feed_.maximum) set_timer(kFeedTimer, feed_.every);
}

void DropFedScene::on_rules() {
  const int n = list.iCnt();
  // begin_measure needs particle 0, so an empty list is not measured and the derived scene keeps
  // its earlier values.
  if (n == 0) return;
  const particles::ParticleSystem& world = game().particles();
  begin_measure(list.read(world, 0));
  for (int i = 0; i < n; ++i) measure(i, list.read(world, i));
}

void DropFedScene::on_draw(int view) {
  if (!renderer_->runs_in_view(view)) return;
  renderer_->render(liquid_scene(game(), &list));
  draw_readouts();
}

void DropFedScene::print_text(float x, float y, const std::string& text, Rgb colour) const {
  const Font* font = game().font(kReadoutFont);
  if (!font) return;
  Renderer& r = game().render();
  const Rgb halo = halo_for(colour);
  // The halo is 24 faint copies, one at each offset of up to 2 px except the centre; the text
  // itself goes on last, over them.
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (dx != 0 || dy != 0) r.draw_text(font, x + dx, y + dy, text, halo, 0.55f);
  r.draw_text(font, x, y, text, colour);
}

void DropFedScene::print(float x, float y, double value, Rgb colour) const {
  print_text(x, y, Renderer::format_number(value), colour);
}

void DropFedScene::report_state(nlohmann::json& state) const {
  nlohmann::json values = {{"kind", kind().name}, {"iCnt", list.iCnt()}};
  report_values(values);
  // push_back turns a missing "liquid" entry into an array, so several controllers can report side
  // by side.
  state["liquid"].push_back(values);
}

}  // namespace dp
