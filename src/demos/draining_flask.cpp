/*
 * Runs a flask that fills, loses its lid and drains, while two zones count the particles inside
 * them. The lid and snapshot timers are the scene's own and the feed timer belongs to the base
 * class. Measuring updates the live counts each frame; the snapshot timer copies them for display.
 */
#include "demos/draining_flask.h"

#include <nlohmann/json.hpp>

#include "demos/demo_state.h"
#include "platform/game.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {
constexpr DropFeed kFeed{{760, 225}, {-0.5f, 300}, 1, 600};
constexpr float kLidMarkWidth = 6;

// One zone's count kept by its per-particle flags.
void keep_count(const CountZone& zone, const ParticleReadBack& p, uint8_t& flag, int& count) {
  // Only a change of side touches the count, so a particle resting in the zone adds one once, and
  // the count always equals the number of set flags.
  const bool inside = zone.holds(p.x, p.y);
  if (inside && flag == 0) {
    flag = 1;
    ++count;
  } else if (!inside && flag == 1) {
    flag = 0;
    --count;
  }
}

void outline(Renderer& r, const CountZone& z) { r.outline_rect(z.x0, z.y0, z.x1, z.y1, colors::white); }
}  // namespace

void DrainingFlaskScene::on_create() {
  set_up(kDrainingFlaskSceneKind, kLiddedFlaskKind, lidded_flask_chains(), kFeed);
  set_timer(kLidTimer, kLidGoesAt);
  set_timer(kSnapshotTimer, 1);
}

void DrainingFlaskScene::on_timer(int timer) {
  if (timer == kLidTimer) {
    // Index 2 is the third chain that set_up bound, so the order of lidded_flask_chains() decides
    // what is removed here.
    game().physics().remove_fixture(game().state<DemoState>().fixture_bind[2]);
    jar_closed = 0;
    return;
  }
  if (timer == kSnapshotTimer) {
    cnt_average = cnt;
    cnt_average1 = cnt1;
    // The timer re-arms itself, giving snapshots at frames 1, 51, 101 and so on. Each is the count
    // at that moment, not a mean.
    set_timer(kSnapshotTimer, kSnapshotEvery);
    return;
  }
  // The feed timer is handled in the base class; without this call no water would come.
  DropFedScene::on_timer(timer);
}

void DrainingFlaskScene::measure(int index, const ParticleReadBack& p) {
  const size_t i = static_cast<size_t>(index);
  // Grown before it is indexed; new entries are 0, meaning outside zone B.
  if (color_id1.size() < list.color_id.size()) color_id1.resize(list.color_id.size(), 0);
  keep_count(kZoneA, p, list.color_id[i], cnt);
  keep_count(kZoneB, p, color_id1[i], cnt1);
}

void DrainingFlaskScene::draw_readouts() {
  Renderer& r = game().render();
  if (jar_closed == 1) r.draw_line(540, 320, 540, 445, kLidMarkWidth, colors::red);
  outline(r, kZoneA);
  outline(r, kZoneB);
  print(kReadoutX, 32, iCnt(), colors::red);
  print(kReadoutX, 52, cnt, colors::red);
  print(kReadoutX, 72, cnt1, colors::red);
  // Each snapshot is printed above its own zone: x 775 lies within zone B, x 200 within zone A.
  print(775, 52, cnt_average1, colors::red);
  print(200, 52, cnt_average, colors::red);
}

void DrainingFlaskScene::report_values(nlohmann::json& values) const {
  values["cnt"] = cnt;
  values["cnt1"] = cnt1;
  values["cnt_average"] = cnt_average;
  values["cnt_average1"] = cnt_average1;
  values["jar_closed"] = jar_closed;
}

}  // namespace dp
