// The bodies of a drawn line: the anchor that becomes the line's rigid body, and one small
// point body per recorded point. Both wait inert (physics off) until the go button.
#pragma once

#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kLineAnchorKind, "point");
DP_KIND_NAME(kLinePointKind, "phy_point");

// `point`: created at the line's first point, hidden.
class LineAnchor : public Entity {
 public:
  void on_create() override;
};

// `phy_point`: frame 0 normally, frame 1 (red) when rejected or when the line is disabled.
// A point turned red shakes sideways for a moment, so the player sees which part was refused.
class LinePoint : public Entity {
 public:
  static constexpr int kNormalFrame = 0;
  static constexpr int kRejectedFrame = 1;
  static constexpr int kShakeFrames = 24;
  void on_create() override;
  void on_step() override;
  void on_draw(int view) override;
  void mark_rejected() {
    frame = kRejectedFrame;
    shake_frames_left = kShakeFrames;
  }
  // How far the picture is drawn beside the body now (pixels, sideways), 0 once still.
  float shake_offset() const;
  int shake_frames_left = 0;
};

}  // namespace dp
