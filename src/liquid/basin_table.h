// Which rooms start with still water, in which outline and between which rows.
#pragma once
#include <optional>
#include <string_view>

namespace dp {

struct Basin {
  int path = -1;      // path asset of the outline
  float y_start = 0;  // first row
  float y_end = 0;    // end row (exclusive)
};

// The first basin of a room; nothing for a room without one.
std::optional<Basin> first_basin(std::string_view room);
// The second basin, filled after the first, in the few rooms that have one.
std::optional<Basin> second_basin(std::string_view room);

}  // namespace dp
