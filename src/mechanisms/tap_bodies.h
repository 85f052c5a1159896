// Bodies that wait in the air until tapped: physics off until the first press on them, then
// they fall and collide like any body. Further presses change nothing.
#pragma once

#include "platform/entity.h"

namespace dp {

inline constexpr const char* kLightBallKind = "light_ball";
inline constexpr const char* kJarKind = "Jar";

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
