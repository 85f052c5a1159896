// `water_tank_cntrl`: a closed flask filled from inside, whose lid (the chain across its side
// neck) goes at frame 1000; the water above the neck then drains out into the tray beside it.
//
// Two counting zones (strict bounds) keep how many particles lie in each now: zone A beside
// the flask, where the drained water gathers, and zone B inside the bulb. Each particle has one
// flag per zone: entering adds one and sets the flag, leaving subtracts one and clears it. The
// snapshots of both counts are taken every 50 frames from the first frame on.
#pragma once
#include <vector>

#include "demos/drop_fed_scene.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kDrainingFlaskSceneKind, "water_tank_cntrl");
DP_KIND_NAME(kLiddedFlaskKind, "flask_vessel");

inline constexpr int kLidTimer = 1;
inline constexpr int kSnapshotTimer = 2;
inline constexpr int kLidGoesAt = 1000;
inline constexpr int kSnapshotEvery = 50;

struct CountZone {
  float x0, y0, x1, y1;  // strict bounds
  bool holds(float x, float y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
};
inline constexpr CountZone kZoneA{115, 280, 315, 480};
inline constexpr CountZone kZoneB{670, 280, 870, 480};

class DrainingFlaskScene : public DropFedScene {
 public:
  void on_create() override;
  void on_timer(int timer) override;

  int jar_closed = 1;
  int cnt = 0;   // particles in zone A now
  int cnt1 = 0;  // particles in zone B now
  int cnt_average = 0;
  int cnt_average1 = 0;
  std::vector<uint8_t> color_id1;  // per particle: inside zone B (color_id of the list: zone A)

 protected:
  void begin_measure(const ParticleReadBack&) override {}
  void measure(int index, const ParticleReadBack& p) override;
  void draw_readouts() override;
  void report_values(nlohmann::json& values) const override;
};

}  // namespace dp
