#include "drawing/drawing_band.h"

#include <array>

#include "platform/content.h"

namespace dp {

DrawingBands bands_for_room(std::string_view room) {
  auto both = [](float lo, float hi) { return DrawingBands{lo, hi, lo, hi}; };
  static constexpr std::array<std::string_view, 4> kLowBandRooms = {
      "room_space_robot_09", "room_space_robot_10", "room_space_robot_18", "room_ice_planet_20"};
  for (std::string_view r : kLowBandRooms)
    if (room == r) return both(0, 400);
  static constexpr std::array<std::string_view, 5> kMidBandRooms = {
      "room_space_robot_12", "room_space_robot_13", "room_space_robot_14",
      "room_space_robot_15", "room_space_robot_16"};
  for (std::string_view r : kMidBandRooms)
    if (room == r) return both(90, 640);
  return both(0, 630);
}

std::optional<BandOutlines> band_outlines_for_room(std::string_view room) {
  if (room == "room_space_robot_21") return BandOutlines{160, 161, 162, 163};
  if (room == "room_space_robot_20") return BandOutlines{158, 164, 165, 166};
  return std::nullopt;
}

float outline_y_right_of(const Path* path, float x) {
  if (!path) return 0;
  for (Vec2 p : path->points)
    if (p.x > x) return p.y;
  return 0;
}

DrawingBands bands_from_outlines(const Path* a, const Path* b, const Path* c, const Path* d,
                                 float x) {
  const float ya = outline_y_right_of(a, x), yb = outline_y_right_of(b, x);
  const float yc = outline_y_right_of(c, x), yd = outline_y_right_of(d, x);
  if (yc == 0 && yd == 0) return {ya, yb, ya, yb};
  return {ya, yc, yd, yb};
}

bool room_draws_band_edges(std::string_view room) {
  return !band_outlines_for_room(room).has_value();
}

}  // namespace dp
