// Per-room settings of the geysers: launch velocity, whether they spout at start, the on/off
// rhythm and where the mouths are.
#pragma once
#include <string_view>

#include "platform/types.h"

namespace dp {

struct GeyserRoom {
  float geyser_angle = 5;     // horizontal launch velocity of the first geyser (px/s)
  float geyser_angle1 = 0;    // of the second geyser
  float geyser_force = -300;  // vertical launch velocity, negative upward (px/s)
  bool spouting = true;       // at start
  int period = 0;             // frames per rhythm state; 0: no rhythm
  bool second_geyser = false;
  bool fan = false;           // wind from the room's fan (rover rooms)
  Vec2 mouth{243, 585};
};

inline constexpr Vec2 kSecondMouth{466, 585};

// `gayser_drop_cntrl` in a room.
GeyserRoom geyser_room(std::string_view room);
// `gayser_drop_plus_wind_cntrl` in a room.
GeyserRoom geyser_wind_room(std::string_view room);

}  // namespace dp
