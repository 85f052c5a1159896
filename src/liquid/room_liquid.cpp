/*
 * Reads a room's "liquid" object into optional values and lays those over a controller's defaults.
 * One parser serves both uses: the check reports its reason as a fault at the given line, while
 * applying drops the reason and keeps the defaults. Applying comes after both records are filled
 * from their tables, and before the settings go to the world and the renderer copies its
 * configuration.
 */
#include "liquid/room_liquid.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "liquid/liquid_renderer.h"
#include "liquid/particle_settings.h"
#include "platform/content.h"
#include "platform/content_check.h"

namespace dp {

// Stops at the first fault and then sets `why`. Keys read before it stay in `out`, so `out` counts
// only when the result is true.
bool read_liquid_departures(const nlohmann::json& j, LiquidDepartures* out, std::string* why) {
  *out = {};
  if (!j.is_object()) {
    *why = "\"liquid\" is an object of settings";
    return false;
  }
  for (const auto& [key, value] : j.items()) {
    auto fail = [&](const std::string& what) {
      *why = "\"liquid\" \"" + key + "\": " + what + ", found " + value.dump();
      return false;
    };
    // A number within [lo, hi] (lo itself excluded when `open_lo`).
    auto number = [&](std::optional<float>* into, double lo, double hi, bool open_lo, const char* what) {
      double v = 0;
      std::string ignored;
      // Both bounds are allowed unless `open_lo` is set: damping 0 passes, density 0 is refused.
      if (!read_number(value, &v, &ignored) || v < lo || (open_lo && v == lo) || v > hi) return fail(what);
      *into = static_cast<float>(v);
      return true;
    };
    // Bounds within which the solver stays finite and its grid of neighbours stays small.
    bool ok = true;
    if (key == "radius") ok = number(&out->radius, 0.5, 1000, false, "expected a number from 0.5 to 1000");
    else if (key == "density") ok = number(&out->density, 0, 1e6, true, "expected a number above 0, at most 1000000");
    else if (key == "gravity_scale") ok = number(&out->gravity_scale, -1000, 1000, false, "expected a number from -1000 to 1000");
    else if (key == "damping") ok = number(&out->damping, 0, 1e4, false, "expected a number from 0 to 10000");
    else if (key == "alpha") ok = number(&out->alpha, 0, 1, false, "expected a number from 0 to 1");
    else if (key == "max_count") {
      // The type is tested first because `get` throws on a string; 20000.0 is refused too, being
      // held as a float.
      if (!value.is_number_integer() || value.get<long>() < 1 || value.get<long>() > 100000)
        return fail("expected a whole number from 1 to 100000");
      out->max_count = value.get<int>();
    } else if (key == "tint") {
      if (!value.is_array() || value.size() != 3) return fail("expected [r, g, b]");
      uint8_t c[3];
      for (size_t i = 0; i < 3; ++i) {
        const nlohmann::json& ch = value[i];
        if (!ch.is_number_integer() || ch.get<int>() < 0 || ch.get<int>() > 255)
          return fail("colour channels are whole numbers from 0 to 255");
        c[i] = static_cast<uint8_t>(ch.get<int>());
      }
      out->tint = Rgb{c[0], c[1], c[2]};
    } else {
      *why = "\"liquid\" has no \"" + key +
             "\"; it takes radius, max_count, gravity_scale, density, damping, tint and alpha";
      return false;
    }
    if (!ok) return false;
  }
  return true;
}

void check_liquid_key(const RoomReview& review, const nlohmann::json& value, int line) {
  LiquidDepartures d;
  std::string why;
  if (!read_liquid_departures(value, &d, &why)) review.fault(line, why);
}

void apply_room_liquid(const RoomLayout& room, LiquidSettings* s, LiquidRenderConfig* r) {
  // Comes before the early returns, so a room without the key is widened too. It never narrows:
  // 1280 stays 1280 in a 1024 room and becomes 2000 in a 2000 one.
  r->canvas_w = std::max(r->canvas_w, room.width);
  const nlohmann::json* j = room.fact(kLiquidKey);
  if (!j) return;
  LiquidDepartures d;
  std::string why;
  // One bad key discards the whole object, including keys that were read well.
  if (!read_liquid_departures(*j, &d, &why)) return;
  if (d.radius) s->radius = *d.radius;
  if (d.max_count) s->max_count = *d.max_count;
  if (d.gravity_scale) s->gravity_scale = *d.gravity_scale;
  if (d.density) s->density = *d.density;
  if (d.damping) s->damping = *d.damping;
  // Every layer takes the same tint and alpha, the foam layer included; the highlight's own tint
  // and alpha stay.
  for (LiquidLayer& layer : r->layers) {
    if (d.tint) layer.tint = *d.tint;
    if (d.alpha) layer.alpha = *d.alpha;
  }
}

}  // namespace dp
