/*
 * Shows or hides the second viewport from the pointer's place, then lays out its port from the
 * first viewport's port and its view from the pointer in room coordinates. A hidden magnifier
 * returns early and keeps its old rectangles.
 */
#include "drawing/magnifier.h"

#include <algorithm>

#include "drawing/drawing_band.h"
#include "platform/game.h"

namespace dp {

namespace {
constexpr int kMagnifierPortW = 300, kMagnifierPortH = 200, kMagnifierMargin = 20;
constexpr float kMagnification = 2.f;
}  // namespace

void steer_magnifier(Game& game, const DrawingBands* bands) {
  const Vec2 p = game.pointer(0);
  Viewport& main = game.view(0);
  Viewport& mag = game.view(1);
  mag.visible = !(p.y > kDrawStartLimit);
  if (bands) {
    const bool in_room = p.x >= 0 && p.x < static_cast<float>(game.room().width) && p.y >= 0;
    mag.visible = mag.visible && in_room && bands->contains(p.y) && game.input().held(MouseButton::Left);
  }
  if (!mag.visible) return;
  mag.port_w = kMagnifierPortW;
  mag.port_h = kMagnifierPortH;
  mag.port_x = main.port_x + main.port_w - kMagnifierPortW - kMagnifierMargin;
  mag.port_y = main.port_y + kMagnifierMargin;
  mag.view_w = kMagnifierPortW / kMagnification;
  mag.view_h = kMagnifierPortH / kMagnification;
  const float room_w = static_cast<float>(game.room().width);
  const float room_h = static_cast<float>(game.room().height);
  // The lower bound on the upper limit keeps clamp valid in a room smaller than the 150 x 100
  // view. In a room 800 wide, a pointer at x 790 gives 715, held to 650.
  mag.view_x = std::clamp(p.x - mag.view_w / 2, 0.f, std::max(0.f, room_w - mag.view_w));
  mag.view_y = std::clamp(p.y - mag.view_h / 2, 0.f, std::max(0.f, room_h - mag.view_h));
}

}  // namespace dp
