// The control button: pressed once, it breaks every `blow_by_button` wall of the level and
// removes their pins. It shows frame 0 while armed and frame 1 once used, for good.
#pragma once
#include "platform/kind.h"

#include "mechanisms/room_control.h"

namespace dp {

DP_KIND_NAME(kControlButtonKind, "cntrl_button");

class ControlButton : public RoomControl {
 public:
  void on_create() override;
  void on_press(MouseButton b) override;
};

}  // namespace dp
