// A room's geysers and taps: where each mouth is and how fast its drops leave it, whether they
// spout when the level starts, their on/off rhythm and how many drops they give. The room file
// gives them:
//
//   "geyser": {"mouths": [{"at": [243, 585], "velocity": [5, -300]}]}
//   "geyser": {"mouths": [{"at": [195, 585], "velocity": [0, -500]},
//                         {"at": [466, 585], "velocity": [0, -500]}],
//              "spouting": false, "period": 400}
//
// Velocities are in px/s, negative y upward (a tap pours down at [0, 250]). "spouting" (at
// start, default true), "period" (frames per rhythm state, default none: no rhythm),
// "max_drops" (default 1000: the stream stops at the drop that passes it) and "fan" (the wind
// of the room's fan, default false) are optional.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/types.h"

namespace dp {

struct InstanceDef;
struct RoomLayout;
class RoomReview;

inline constexpr const char* kGeyserKey = "geyser";
inline constexpr int kMaxWaterDrops = 1000;

struct GeyserMouth {
  Vec2 at;
  Vec2 velocity;
};

struct GeyserRoom {
  std::vector<GeyserMouth> mouths;
  bool spouting = true;  // at start
  int period = 0;        // frames per rhythm state; 0: no rhythm
  int max_drops = kMaxWaterDrops;
  bool fan = false;
};

bool read_geyser_room(const nlohmann::json& j, GeyserRoom* out, std::string* why);
// The room's geysers; no mouth when it gives none. The content check has seen the value.
GeyserRoom geyser_room_of(const RoomLayout& room);

void check_geyser_key(const RoomReview& review, const nlohmann::json& value, int line);
// What a geyser controller needs of its room: a "geyser" with at least one mouth.
void check_room_has_geyser(const RoomReview& review, const InstanceDef& controller);

}  // namespace dp
