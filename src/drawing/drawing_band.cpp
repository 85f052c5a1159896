/*
 * Turns a room's "drawing_band" value into the bands where drawing is allowed, and works out bands
 * from path outlines for a given x. The content check and the room lookup both go through
 * read_drawing_band, so they accept the same forms. Fixed bands are ready once read. Outline bands
 * need a second step, in which bands_from_outlines takes one height from each named path and
 * combines the four into two bands.
 */
#include "drawing/drawing_band.h"

#include <nlohmann/json.hpp>

#include "platform/content.h"
#include "platform/content_check.h"
#include "platform/content_values.h"

namespace dp {

namespace {

bool read_range(const nlohmann::json& j, float* lo, float* hi, std::string* why) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
    *why = "a band is [y_min, y_max], found " + j.dump();
    return false;
  }
  double a = 0, b = 0;
  if (!number_within(j[0], -bounds::kCoordinate, bounds::kCoordinate, &a, why) ||
      !number_within(j[1], -bounds::kCoordinate, bounds::kCoordinate, &b, why)) {
    *why = "a band is [y_min, y_max]: " + *why;
    return false;
  }
  *lo = static_cast<float>(a);
  *hi = static_cast<float>(b);
  // Compared after narrowing to float, so two numbers that round to the same float, such as 100
  // and 100.000001, are refused as an empty band.
  if (!(*lo < *hi)) {
    *why = "a band's y_min must be less than its y_max, found " + j.dump();
    return false;
  }
  return true;
}

}  // namespace

// An empty object is accepted and leaves the default bands. After a false return out may be partly
// filled: a good "y" is already stored when a bad "y1" is found.
bool read_drawing_band(const nlohmann::json& j, RoomDrawingBand* out, std::string* why) {
  *out = {};
  if (!j.is_object()) {
    *why = "\"drawing_band\" is an object with \"y\" (and \"y1\") or \"outlines\"";
    return false;
  }
  for (const auto& [key, value] : j.items()) {
    if (key != "y" && key != "y1" && key != "outlines") {
      *why = "\"drawing_band\" has no \"" + key + "\"; it takes \"y\", \"y1\" or \"outlines\"";
      return false;
    }
  }
  if (j.contains("outlines") && (j.contains("y") || j.contains("y1"))) {
    *why = "\"drawing_band\" takes either fixed bands (\"y\", \"y1\") or \"outlines\", not both";
    return false;
  }
  if (j.contains("y1") && !j.contains("y")) {
    *why = "\"drawing_band\" gives a second band \"y1\" without the first, \"y\"";
    return false;
  }
  if (j.contains("y")) {
    DrawingBands& b = out->fixed;
    if (!read_range(j["y"], &b.y_min, &b.y_max, why)) return false;
    // Without this copy the second band would keep its default 0..630, and a room with "y": [90,
    // 640] would still accept a point at y 50.
    b.y_min1 = b.y_min;
    b.y_max1 = b.y_max;
    if (j.contains("y1") && !read_range(j["y1"], &b.y_min1, &b.y_max1, why)) return false;
  }
  if (j.contains("outlines")) {
    const nlohmann::json& o = j["outlines"];
    // Collected in a local first, so out->outlines is set only when all four names have been read.
    BandOutlines outlines;
    const std::pair<const char*, std::string*> parts[] = {{"upper", &outlines.upper},
                                                          {"lower", &outlines.lower},
                                                          {"obstacle_top", &outlines.obstacle_top},
                                                          {"obstacle_bottom", &outlines.obstacle_bottom}};
    if (!o.is_object()) {
      *why = "\"outlines\" names the paths \"upper\", \"lower\", \"obstacle_top\" and \"obstacle_bottom\"";
      return false;
    }
    for (const auto& [name, into] : parts) {
      if (!o.contains(name)) {
        *why = std::string("\"outlines\" needs the path \"") + name + "\"";
        return false;
      }
      if (!read_path_name(o[name], into, why)) {
        *why = std::string("\"outlines\" \"") + name + "\": " + *why;
        return false;
      }
    }
    out->outlines = outlines;
  }
  return true;
}

RoomDrawingBand drawing_band_of(const RoomLayout& room) {
  RoomDrawingBand band;
  std::string why;
  if (const nlohmann::json* j = room.fact(kDrawingBandKey)) read_drawing_band(*j, &band, &why);
  return band;
}

void check_drawing_band(const RoomReview& review, const nlohmann::json& value, int line) {
  RoomDrawingBand band;
  std::string why;
  if (!read_drawing_band(value, &band, &why)) {
    review.fault(line, why);
    return;
  }
  if (!band.outlines) return;
  const BandOutlines& o = *band.outlines;
  // Each missing path gets its own fault, so one run of the check names them all.
  for (const std::string* p : {&o.upper, &o.lower, &o.obstacle_top, &o.obstacle_bottom})
    if (!review.content.path(*p))
      review.fault(line, "the drawing band's outline " + RoomReview::path_file(*p) + " is missing");
}

// Takes the point's own y without interpolating. For points (0, 100), (50, 120) and (100, 140), an
// x of 50 gives 140, because a point at exactly x does not count.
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
  // Two zeros mean no obstacle at this x. Otherwise heights of 100, 600, 300 and 400 for a, b, c
  // and d give the bands 100..300 and 400..600. To the right of all four paths both bands are
  // 0..0, which contains nothing.
  if (yc == 0 && yd == 0) return {ya, yb, ya, yb};
  return {ya, yc, yd, yb};
}

DrawingBands bands_from_outlines(const Content& content, const BandOutlines& o, float x) {
  return bands_from_outlines(content.path(o.upper), content.path(o.lower), content.path(o.obstacle_top),
                             content.path(o.obstacle_bottom), x);
}

}  // namespace dp
