#include "mechanisms/room_control.h"

#include "platform/game.h"

namespace dp {

void RoomControl::hold() {
  held_ = true;
  game().input().hold_on_control();
}

// The input itself lets go of the control at every left release.
void RoomControl::on_global_release(MouseButton b) {
  if (b == MouseButton::Left) held_ = false;
}

}  // namespace dp
