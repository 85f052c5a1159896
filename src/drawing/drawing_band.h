// Where on the screen the player may draw: two horizontal bands, y_min..y_max and
// y_min1..y_max1, strict at both edges. Most rooms use 0..630 twice; a few rover rooms lower the
// band or bound it by path outlines that are read again at every sample.
#pragma once
#include <optional>
#include <string_view>

namespace dp {

struct Path;

struct DrawingBands {
  float y_min = 0, y_max = 630;
  float y_min1 = 0, y_max1 = 630;
  bool contains(float y) const {
    return (y_min < y && y < y_max) || (y_min1 < y && y < y_max1);
  }
};

// A press only starts drawing above this line, whatever the room's bands.
inline constexpr float kDrawStartLimit = 630.f;

// The fixed bands of a room (the path-bounded rooms start from the default).
DrawingBands bands_for_room(std::string_view room);

// The outline paths that bound the band of a room: A (upper edge), B (lower edge), C and D
// (top and bottom of an obstacle inside the band). None for rooms with fixed bands.
struct BandOutlines {
  int a, b, c, d;
};
std::optional<BandOutlines> band_outlines_for_room(std::string_view room);

// The y of the first point of the path, in path order, whose x is greater than x; 0 when no
// point qualifies or there is no path.
float outline_y_right_of(const Path* path, float x);

// The bands at pointer x from the four outlines: A..B twice when C and D both give 0, else
// A..C and D..B.
DrawingBands bands_from_outlines(const Path* a, const Path* b, const Path* c, const Path* d,
                                 float x);

// Band edges are drawn as dashes except in the path-bounded rooms.
bool room_draws_band_edges(std::string_view room);

}  // namespace dp
