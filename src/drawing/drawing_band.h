// Where on the screen the player may draw: two horizontal bands, y_min..y_max and
// y_min1..y_max1, strict at both edges. Most rooms use 0..630 twice; a room file may set its
// own band or bound it by path outlines that are read again at every sample:
//
//   "drawing_band": {"y": [90, 640]}                      both bands 90..640
//   "drawing_band": {"y": [0, 300], "y1": [400, 630]}     two bands
//   "drawing_band": {"outlines": {"upper": 160, "lower": 161,
//                                 "obstacle_top": 162, "obstacle_bottom": 163}}
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dp {

struct Path;
struct RoomLayout;
class Content;
class RoomReview;

inline constexpr const char* kDrawingBandKey = "drawing_band";

struct DrawingBands {
  float y_min = 0, y_max = 630;
  float y_min1 = 0, y_max1 = 630;
  bool contains(float y) const {
    return (y_min < y && y < y_max) || (y_min1 < y && y < y_max1);
  }
};

// A press only starts drawing above this line, whatever the room's bands.
inline constexpr float kDrawStartLimit = 630.f;

// The outline paths that bound a band: upper edge, lower edge, and the top and bottom of an
// obstacle inside the band.
struct BandOutlines {
  std::string upper, lower, obstacle_top, obstacle_bottom;
};

struct RoomDrawingBand {
  DrawingBands fixed;                    // the bands, or where path-bounded ones start
  std::optional<BandOutlines> outlines;  // set: the bands follow these paths at the pointer
  // The band edges are drawn as dashes, except where outlines bound the band.
  bool draws_edges() const { return !outlines.has_value(); }
};

// The room's band: its "drawing_band", or 0..630 twice. The content check has seen the value.
RoomDrawingBand drawing_band_of(const RoomLayout& room);
// Reads a "drawing_band" value; false with the reason when it is not one.
bool read_drawing_band(const nlohmann::json& j, RoomDrawingBand* out, std::string* why);
// The content check of the key: its shape, and every outline path there.
void check_drawing_band(const RoomReview& review, const nlohmann::json& value, int line);

// The y of the first point of the path, in path order, whose x is greater than x; 0 when no
// point qualifies or there is no path.
float outline_y_right_of(const Path* path, float x);

// The bands at pointer x from the four outlines: A..B twice when C and D both give 0, else
// A..C and D..B.
DrawingBands bands_from_outlines(const Path* a, const Path* b, const Path* c, const Path* d,
                                 float x);
DrawingBands bands_from_outlines(const Content& content, const BandOutlines& o, float x);

}  // namespace dp
