// The wall eraser: while the pointer is held after a press above y 630, every removable wall
// the pointer passes over is wiped away with its pin, one wall a frame.
#pragma once

#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kWallEraserKind, "remove_by_mouse_cntrl");

// `remove_by_mouse_cntrl`. The drawn line's `remove_enable` is on while it is armed.
class WallEraser : public Entity {
 public:
  void on_create() override;
  void on_global_press(MouseButton b) override;
  void on_global_release(MouseButton b) override;
  // Once per frame, after every body has moved: the magnifier, the marker and the wiping.
  void on_end_step() override;
  EntityId itarget = kNoEntity;

 private:
  void wipe_under_pointer();
};

}  // namespace dp
