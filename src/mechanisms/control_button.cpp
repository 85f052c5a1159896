/*
 * Breaks the level's button-breakable walls on the first left press, using the frame as the record
 * of that press.
 */
#include "mechanisms/control_button.h"

#include "mechanisms/walls.h"
#include "platform/game.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {
constexpr float kWallBlastSize = 8;
}  // namespace

void ControlButton::on_create() {
  frame = 0;
  // Animation must stay stopped: a frame that advanced by itself would read as already pressed in
  // on_press.
  anim_speed = 0;
}

void ControlButton::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  Game& g = game();
  hold();
  if (frame != 0) return;
  frame = 1;
  if (g.count(kButtonBreakableWallKind) == 0) return;
  for (Entity* w : g.all(kButtonBreakableWallKind)) {
    g.render().add_explosion(w->x(), w->y(), kWallBlastSize, colors::red);
    w->destroy();
  }
  for (Entity* pin : g.all(kRectPin2Kind)) pin->destroy();
}

}  // namespace dp
