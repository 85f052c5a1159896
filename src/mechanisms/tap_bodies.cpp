/*
 * Switches physics on at a left press; other buttons leave the body waiting.
 */
#include "mechanisms/tap_bodies.h"

namespace dp {

void TapToDrop::on_press(MouseButton b) {
  if (b == MouseButton::Left) set_physics(true);
}

}  // namespace dp
