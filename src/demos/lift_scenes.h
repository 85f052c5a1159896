// The two scenes of flasks on a lift: `liquid_lab_cntrl` fills the conical `lab_flask`,
// `aqua_cntrl` the `globe_flask`; their lifts (flask_lifts.h) raise and tilt them.
//
// Both measure the level of all their particles (the top of the water, or of the stream while
// it falls). The lab scene also counts, once each, the particles that reach the floor area
// right of the lift (y > 550, 620 < x < 830): a particle counted stays counted, even if it
// splashes out again. The level line goes across the screen once the feed's last particle but
// one has come.
#pragma once

#include "demos/drop_fed_scene.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kLabFlaskSceneKind, "liquid_lab_cntrl");
DP_KIND_NAME(kGlobeFlaskSceneKind, "aqua_cntrl");

class FlaskLift;

struct PourArea {
  float min_y, x0, x1;  // y > min_y, x0 < x < x1
  bool holds(float x, float y) const { return y > min_y && x > x0 && x < x1; }
};
inline constexpr PourArea kPourArea{550, 620, 830};

class LiftScene : public DropFedScene {
 public:
  const Level& level() const { return level_; }
  bool level_line_shown() const { return iCnt() >= feed().maximum; }

 protected:
  void begin_measure(const ParticleReadBack& first) override { level_.start(first.y); }
  void measure(int, const ParticleReadBack& p) override { level_.see(p.y); }
  void draw_level_line() const;
  void report_values(nlohmann::json& values) const override;

  Level level_;
};

class LabFlaskScene : public LiftScene {
 public:
  void on_create() override;

  int base_part_count = 0;  // the world's particles when the scene was set up
  int cnt = 0;              // particles seen in the pour area, each once
  int cnt_density = 0;      // nothing in this scene changes it

 protected:
  void measure(int index, const ParticleReadBack& p) override;
  void draw_readouts() override;
  void report_values(nlohmann::json& values) const override;
};

class GlobeFlaskScene : public LiftScene {
 public:
  void on_create() override;

 protected:
  void draw_readouts() override;
  const FlaskLift* lift() const;
};

}  // namespace dp
