// `connect_vesles_cntrl`: communicating vessels. Water dropped into the left tube runs along
// the channel under the cups and rises in all four tubes; once the feed has stopped, the four
// surfaces stand at one height whatever each tube's shape.
//
// Each tube's level is the top of the particles whose x lies in its range (strict bounds); a
// tube without particles keeps the y of particle 0. Read-outs: the count in red, the four
// levels in red, yellow, purple and white; once the count has reached 800, each level is also
// drawn as a line in its tube's colour across its range.
#pragma once
#include <array>

#include "demos/drop_fed_scene.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kConnectedVesselsSceneKind, "connect_vesles_cntrl");
DP_KIND_NAME(kConnectedVesselsKind, "connected_vessels");

struct TubeRange {
  float x0, x1;  // strict: x0 < x < x1
  Rgb colour;
  float line_x0;  // where its level line starts (the first tube's reaches further left)
};

inline constexpr Rgb kPurple{128, 0, 128};
inline constexpr std::array<TubeRange, 4> kTubes{{
    {-1e9f, 320, colors::red, 70},
    {320, 520, colors::yellow, 320},
    {520, 760, kPurple, 520},
    {760, 930, colors::white, 760},
}};
inline constexpr int kLevelLinesAt = 800;

class ConnectedVesselsScene : public DropFedScene {
 public:
  void on_create() override;
  const std::array<Level, 4>& levels() const { return levels_; }
  bool level_lines_shown() const { return iCnt() >= kLevelLinesAt; }

 protected:
  void begin_measure(const ParticleReadBack& first) override;
  void measure(int index, const ParticleReadBack& p) override;
  void draw_readouts() override;
  void report_values(nlohmann::json& values) const override;

 private:
  std::array<Level, 4> levels_;
};

}  // namespace dp
