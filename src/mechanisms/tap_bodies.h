// Bodies that wait in the air until tapped: physics off until the first press on them, then
// they fall and collide like any body. Further presses change nothing.
#pragma once

#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kLightBallKind, "light_ball");
DP_KIND_NAME(kJarKind, "Jar");

// `light_ball`.
class TapToDrop : public Entity {
 public:
  void on_create() override { set_physics(false); }
  void on_press(MouseButton b) override;
};

// `Jar`: falls from the start where its layout says so (field "awake" 1, as in the gas
// pressure scene), otherwise waits for a tap.
class Jar : public TapToDrop {
 public:
  void on_create() override { set_physics(field("awake", 0) == 1); }
};

}  // namespace dp
