/*
 * Feeds water into the left end of four joined tubes and tracks the highest particle in each.
 * Every frame the base class passes particle 0 to begin_measure, then the whole list to measure.
 * Both write levels_, which the drawing and the report only read.
 */
#include "demos/connected_vessels.h"

#include <nlohmann/json.hpp>

#include "platform/game.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {
constexpr DropFeed kFeed{{180, 50}, {-0.5f, 300}, 1, 800};
constexpr float kLineWidth = 2;
}  // namespace

void ConnectedVesselsScene::on_create() {
  set_up(kConnectedVesselsSceneKind, kConnectedVesselsKind, connected_vessels_chains(), kFeed);
}

void ConnectedVesselsScene::begin_measure(const ParticleReadBack& first) {
  for (Level& l : levels_) l.start(first.y);
}

void ConnectedVesselsScene::measure(int, const ParticleReadBack& p) {
  // Neighbouring ranges share an edge and the bounds are strict, so a particle at exactly x = 320
  // counts for neither tube.
  for (size_t t = 0; t < kTubes.size(); ++t)
    if (p.x > kTubes[t].x0 && p.x < kTubes[t].x1) levels_[t].see(p.y);
}

void ConnectedVesselsScene::draw_readouts() {
  // The level lines first: the numbers stay legible where a line runs under them.
  if (level_lines_shown()) {
    Renderer& r = game().render();
    for (size_t t = 0; t < kTubes.size(); ++t) {
      const float y = levels_[t].y();
      r.draw_line(kTubes[t].line_x0, y, kTubes[t].x1, y, kLineWidth, kTubes[t].colour);
    }
  }
  print(kReadoutX, 32, iCnt(), colors::red);
  // Rows are 20 px apart, which puts the four levels at y 72, 92, 112 and 132.
  for (size_t t = 0; t < kTubes.size(); ++t)
    print(kReadoutX, 72 + 20.f * static_cast<float>(t), levels_[t].y(), kTubes[t].colour);
}

void ConnectedVesselsScene::report_values(nlohmann::json& values) const {
  nlohmann::json levels = nlohmann::json::array();
  for (const Level& l : levels_) levels.push_back(l.y());
  values["levels"] = levels;
}

}  // namespace dp
