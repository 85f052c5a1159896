#include "mechanisms/room_control.h"

#include "platform/game.h"

namespace dp {

void RoomControl::hold() {
  held_ = true;
  game().globals().control_button_pressed = 1;
}

void RoomControl::on_global_release(MouseButton b) {
  if (b != MouseButton::Left || !held_) return;
  held_ = false;
  game().globals().control_button_pressed = 0;
}

}  // namespace dp
