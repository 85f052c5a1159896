// A view: the rectangle of the room that a viewport shows (view_*), and where on the screen it
// is shown (port_*). A view smaller than its port magnifies.
//
//   screen_x = port_x + (room_x - view_x) * port_w / view_w
//   screen_y = port_y + (room_y - view_y) * port_h / view_h
#pragma once
#include "platform/types.h"

namespace dp {

struct ViewTransform {
  float view_x = 0.f, view_y = 0.f, view_w = 0.f, view_h = 0.f;
  int port_x = 0, port_y = 0, port_w = 0, port_h = 0;

  // The room shown 1:1 over a whole w x h screen.
  static ViewTransform identity(int w, int h) {
    return {0.f, 0.f, static_cast<float>(w), static_cast<float>(h), 0, 0, w, h};
  }
  bool valid() const { return view_w > 0.f && view_h > 0.f && port_w > 0 && port_h > 0; }
  float scale_x() const { return static_cast<float>(port_w) / view_w; }
  float scale_y() const { return static_cast<float>(port_h) / view_h; }
  Vec2 room_to_screen(Vec2 p) const {
    return {port_x + (p.x - view_x) * scale_x(), port_y + (p.y - view_y) * scale_y()};
  }
  Vec2 screen_to_room(Vec2 p) const {
    return {view_x + (p.x - port_x) / scale_x(), view_y + (p.y - port_y) / scale_y()};
  }
  bool port_contains(Vec2 screen) const {
    return screen.x >= port_x && screen.y >= port_y && screen.x < port_x + port_w && screen.y < port_y + port_h;
  }
};

}  // namespace dp
