// The basins a room's still water starts in: outlines from path assets, filled row by row
// between two rows (liquid/row_fill.h). The room file gives them, the first basin first:
//
//   "basins": [{"path": 145, "rows": [310, 485]}]
//
// "rows" are the first row and the end row (the end itself is not filled). A room whose water
// controller starts dry says so with "basins": [].
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace dp {

struct InstanceDef;
struct RoomLayout;
class RoomReview;

inline constexpr const char* kBasinsKey = "basins";

struct Basin {
  std::string path;   // path asset of the outline
  float y_start = 0;  // first row
  float y_end = 0;    // end row (exclusive)
};

bool read_basins(const nlohmann::json& j, std::vector<Basin>* out, std::string* why);
// The room's basins; none when it gives none. The content check has seen the value.
std::vector<Basin> basins_of(const RoomLayout& room);

// The content check of the key's shape.
void check_basins_key(const RoomReview& review, const nlohmann::json& value, int line);
// What a controller that fills basins needs of its room: the "basins" key, every outline
// there, and water in every basin (an outline traced the wrong way round fills nothing).
void check_room_fills_basins(const RoomReview& review, const InstanceDef& controller);

}  // namespace dp
