/*
 * Turns a room's "basins" value into Basin records and reports what is wrong with it. One reader,
 * read_basins, serves both the running game and the content checks, so they accept the same shape.
 * The checks go further for rooms with a filling controller: they load each outline and try the
 * fill itself.
 */
#include "liquid/basins.h"

#include <nlohmann/json.hpp>

#include "liquid/row_fill.h"
#include "platform/content.h"
#include "platform/content_check.h"
#include "platform/content_values.h"

namespace dp {

// Stops at the first fault, with the reason in why and the basins before it still in out. An empty
// list is valid and gives no basins.
bool read_basins(const nlohmann::json& j, std::vector<Basin>* out, std::string* why) {
  out->clear();
  if (!j.is_array()) {
    *why = "\"basins\" is a list of {\"path\": N, \"rows\": [first, end]}";
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& b = j[i];
    const std::string which = "basin " + std::to_string(i + 1);
    if (!b.is_object() || !b.contains("path") || !b.contains("rows")) {
      *why = which + " needs \"path\" and \"rows\"";
      return false;
    }
    // Both required keys are known to be present here, so this loop only catches extra ones, such
    // as a stray "depth".
    for (const auto& [key, value] : b.items()) {
      if (key != "path" && key != "rows") {
        *why = which + " has no \"" + key + "\"; a basin takes \"path\" and \"rows\"";
        return false;
      }
    }
    Basin basin;
    if (!read_path_name(b["path"], &basin.path, why)) {
      *why = which + ": " + *why;
      return false;
    }
    const nlohmann::json& rows = b["rows"];
    if (!rows.is_array() || rows.size() != 2 || !rows[0].is_number() || !rows[1].is_number()) {
      *why = which + ": \"rows\" is [first row, end row], found " + rows.dump();
      return false;
    }
    double first = 0, end = 0;
    // The second row is read only if the first passes, so why describes the first row that failed.
    if (!number_within(rows[0], -bounds::kCoordinate, bounds::kCoordinate, &first, why) ||
        !number_within(rows[1], -bounds::kCoordinate, bounds::kCoordinate, &end, why)) {
      *why = which + ": \"rows\": " + *why;
      return false;
    }
    basin.y_start = static_cast<float>(first);
    basin.y_end = static_cast<float>(end);
    // Compared after the conversion to float, so two rows that round to the same value are refused
    // too. [310, 485] passes, [310, 310] does not.
    if (!(basin.y_start < basin.y_end)) {
      *why = which + ": the first row must lie above the end row, found " + rows.dump();
      return false;
    }
    out->push_back(std::move(basin));
  }
  return true;
}

std::vector<Basin> basins_of(const RoomLayout& room) {
  std::vector<Basin> basins;
  std::string why;
  // A room without the key yields an empty list, the same as "basins": []. The reason for a failed
  // read is dropped here.
  if (const nlohmann::json* j = room.fact(kBasinsKey)) read_basins(*j, &basins, &why);
  return basins;
}

void check_basins_key(const RoomReview& review, const nlohmann::json& value, int line) {
  std::vector<Basin> basins;
  std::string why;
  if (!read_basins(value, &basins, &why)) review.fault(line, why);
}

void check_room_fills_basins(const RoomReview& review, const InstanceDef& controller) {
  const RoomLayout& room = review.room;
  // Only a missing key is a fault; an empty list gets past this and leaves the loop below nothing
  // to check.
  if (!room.fact(kBasinsKey)) {
    review.fault(controller.line, controller.kind + " fills the room's basins, and the room gives no \"basins\""
                                                    " (\"basins\": [] for water that starts dry)");
    return;
  }
  std::vector<Basin> basins;
  std::string why;
  if (!read_basins(*room.fact(kBasinsKey), &basins, &why)) return;  // said by the key's check
  const int line = room.line_of(kBasinsKey);
  for (size_t i = 0; i < basins.size(); ++i) {
    const Basin& b = basins[i];
    const std::string which = "basin " + std::to_string(i + 1);
    const Path* outline = review.content.path(b.path);
    if (!outline) {
      review.fault(line, which + ": its outline " + RoomReview::path_file(b.path) + " is missing");
      // Goes on to the next basin, so one pass reports the faults of them all.
      continue;
    }
    // Runs the row fill on the outline and looks only at whether it yields anything, which catches
    // a wrong direction as well as rows that miss the outline.
    if (fill_basin_rows(outline->points, b.y_start, b.y_end).empty())
      review.fault(line, which + " fills no water: " + RoomReview::path_file(b.path) +
                             " must go down its left side and up its right side across the rows");
  }
}

}  // namespace dp
