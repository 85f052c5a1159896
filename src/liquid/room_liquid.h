// Where a room departs from its liquid controllers' defaults (their rows in
// liquid/particle_settings.cpp and liquid/render_configs.cpp). The room file may give
//
//   "liquid": {"density": 3, "max_count": 20000, "radius": 8, "damping": 1,
//              "gravity_scale": 0.5, "tint": [0, 0, 255], "alpha": 0.7}
//
// (every key optional), and every liquid controller of the room takes it. A room wider than a
// controller's canvas widens the canvas to the room, so the water shows from end to end.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/types.h"

namespace dp {

struct RoomLayout;
class RoomReview;
struct LiquidSettings;
struct LiquidRenderConfig;

inline constexpr const char* kLiquidKey = "liquid";

struct LiquidDepartures {
  std::optional<float> radius, gravity_scale, density, damping, alpha;
  std::optional<int> max_count;
  std::optional<Rgb> tint;
};

bool read_liquid_departures(const nlohmann::json& j, LiquidDepartures* out, std::string* why);
void check_liquid_key(const RoomReview& review, const nlohmann::json& value, int line);

// A controller's settings and render configuration in the room.
void apply_room_liquid(const RoomLayout& room, LiquidSettings* settings, LiquidRenderConfig* render);

}  // namespace dp
