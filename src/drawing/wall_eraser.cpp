/*
 * Arms on a left press, disarms on its release, and in between removes the wall found under the
 * pointer at the end of each step. The armed flag sits in the shared DrawnLine state, and the
 * marker entity follows the pointer.
 */
#include "drawing/wall_eraser.h"

#include "drawing/drawing_band.h"
#include "drawing/drawn_line.h"
#include "drawing/line_recorder.h"
#include "drawing/magnifier.h"
#include "mechanisms/walls.h"
#include "platform/game.h"

namespace dp {

namespace {
constexpr Vec2 kPinOffset{16, 16};  // a removable wall's pin from its origin
}  // namespace

void WallEraser::on_create() {
  Entity* t = game().create(kPointerMarkerKind, 0, 0);
  itarget = t ? t->id() : kNoEntity;
  game().state<DrawnLine>().remove_enable = false;
}

void WallEraser::on_global_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  DrawnLine& line = game().state<DrawnLine>();
  if (!line.remove_enable && game().pointer(0).y < kDrawStartLimit) line.remove_enable = true;
}

void WallEraser::on_global_release(MouseButton b) {
  if (b == MouseButton::Left) game().state<DrawnLine>().remove_enable = false;
}

// The wall under the pointer goes, and with it the pin found at its pin's place.
void WallEraser::wipe_under_pointer() {
  const Vec2 p = game().pointer(0);
  Entity* wall = game().at_point(kRemovableWallKind, p);
  if (!wall) return;
  // The pin is looked up from the wall's position, so this comes before the wall is destroyed. A
  // wall at (100, 200) has its pin sought at (116, 216).
  if (Entity* pin = game().at_point(kRectPinKind, wall->pos() + kPinOffset)) pin->destroy();
  wall->destroy();
}

void WallEraser::on_end_step() {
  // Steered before the armed test, so the magnifier follows the pointer even when nothing is being
  // wiped.
  steer_magnifier(game());
  if (!game().state<DrawnLine>().remove_enable) return;
  const Vec2 p = game().pointer(0);
  if (p.y < kDrawStartLimit) {
    if (Entity* t = game().find(itarget)) t->move_to(p);
  }
  wipe_under_pointer();
}

}  // namespace dp
