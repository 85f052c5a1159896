// What the liquid controller of a level does for the motorised walls: at set-up it creates the
// direction lamp and gives each wall the offset of its travel gauge; every frame, in the level
// sets that show them, it draws the gauges, one bar per wall that fills as the wall travels.
#pragma once
#include <string_view>

#include "platform/types.h"

namespace dp {

class Game;

inline constexpr Vec2 kDirectionLampAt{735, 710};

// Level sets 4, 5, 6 and 9 show the travel gauges.
bool shift_bar_shown(std::string_view room_name);

// Creates the direction lamp when the level has an automatic wall; its id, else kNoEntity.
EntityId create_direction_lamp(Game& game);

// Gives every motorised wall its gauge offset `step_bar`, 0 or 30, kind by kind in creation
// order.
void assign_step_bars(Game& game);

// The gauges of every motorised wall as it stands now.
void draw_travel_gauges(Game& game);

}  // namespace dp
