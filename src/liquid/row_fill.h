// The row fill of a basin: where still water stands at level start, inside an outline.
#pragma once
#include <vector>

#include "platform/types.h"

namespace dp {

inline constexpr float kRowSpacing = 8;       // rows stand 8 px apart
inline constexpr float kParticleSpacing = 16; // particles stand 16 px apart in a row
inline constexpr float kOutlineMargin = 16;   // and keep 16 px from the outline's points

// The particle positions, row by row, of a basin traced through `outline` (down its left side,
// up its right side), with rows y = y_start, y_start + 8, ... while y < y_end.
//
// For each row the segments p(i-1) -> p(i), i = 1 .. N-1, are walked in path order (the
// closing segment from the last point back to the first is not used):
//   - a segment that goes down through the row, p(i).y >= y >= p(i-1).y, sets
//     x_start = p(i).x + 16;
//   - then one that goes up through it, p(i-1).y >= y >= p(i).y, sets x_end = p(i).x - 16 and
//     emits a run at x_start + 16k for k = 0, 1, ... while k < n = (x_end - x_start) / 16.
// Both use the x of the segment's end point, not the point where the segment meets the row.
// x_start and x_end start at 0 once for the basin and are kept from row to row, so a row
// without a downward crossing runs from the previous row's start.
std::vector<Vec2> fill_basin_rows(const std::vector<Vec2>& outline, float y_start, float y_end);

}  // namespace dp
