/*
 * Feeds the two lifted flasks and measures the water in them. LiftScene keeps one level over all
 * the particles, and the lab scene extends that measuring with a count of poured particles. The
 * lifts run on their own timers; only the globe scene looks its lift up, to print its speed and
 * height.
 */
#include "demos/lift_scenes.h"

#include <nlohmann/json.hpp>

#include "demos/flask_lifts.h"
#include "platform/game.h"
#include "platform/particles/particle_system.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {
// 151 particles, one every 3 frames from frame 1, so the last comes at frame 1 + 150 * 3 = 451.
constexpr DropFeed kLabFeed{{400, 50}, {-0.5f, 70}, 3, 150};
// 201 particles, the last at frame 601, before the globe lift's climb at 800.
constexpr DropFeed kGlobeFeed{{550, 30}, {0, 70}, 3, 200};
constexpr float kLineWidth = 2;
constexpr float kScreenWidth = 1024;
}  // namespace

void LiftScene::draw_level_line() const {
  if (!level_line_shown()) return;
  game().render().draw_line(0, level_.y(), kScreenWidth, level_.y(), kLineWidth, colors::red);
}

void LiftScene::report_values(nlohmann::json& values) const { values["level"] = level_.y(); }

void LabFlaskScene::on_create() {
  // Taken before the feed's first particle, which comes a frame later at the earliest.
  base_part_count = game().particles().count();
  set_up(kLabFlaskSceneKind, kLabFlaskKind, lab_flask_chains(), kLabFeed);
}

void LabFlaskScene::measure(int index, const ParticleReadBack& p) {
  // The level must still see every particle, including those already counted.
  LiftScene::measure(index, p);
  uint8_t& counted = list.color_id[static_cast<size_t>(index)];
  // The flag is never cleared here, which is what makes the count once per particle.
  if (counted == 0 && kPourArea.holds(p.x, p.y)) {
    counted = 1;
    ++cnt;
  }
}

void LabFlaskScene::draw_readouts() {
  draw_level_line();
  print(kReadoutX, 32, base_part_count, colors::red);
  print(kReadoutX, 52, cnt, colors::red);
  print(kReadoutX, 82, cnt_density, colors::red);
}

void LabFlaskScene::report_values(nlohmann::json& values) const {
  LiftScene::report_values(values);
  values["cnt"] = cnt;
  values["base_part_count"] = base_part_count;
}

void GlobeFlaskScene::on_create() { set_up(kGlobeFlaskSceneKind, kGlobeFlaskKind, globe_flask_chains(), kGlobeFeed); }

const FlaskLift* GlobeFlaskScene::lift() const { return game().first_as<FlaskLift>(kGlobeLiftKind); }

void GlobeFlaskScene::draw_readouts() {
  draw_level_line();
  print(kReadoutX, 32, iCnt(), colors::red);
  print(kReadoutX, 52, level_.y(), colors::red);
  // Without a lift both values print as 0.
  const FlaskLift* l = lift();
  print(kReadoutX, 82, l ? l->motor_speed : 0.0, colors::red);
  print(kReadoutX, 100, l ? l->platform_y() : 0.0, colors::red);
}

}  // namespace dp
