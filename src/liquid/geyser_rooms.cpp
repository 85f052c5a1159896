/*
 * Looks up a room's geyser settings by name in tables fixed at compile time. Each public function
 * takes a launch row and a mouth from its own pair of tables, falls back to defaults where the
 * room is not listed, then sets the flags that hang on single rooms. The two lookups are
 * independent: a room may have a launch row and no mouth entry, or the reverse.
 */
#include "liquid/geyser_rooms.h"

#include <array>

namespace dp {

namespace {

// angle and force are the horizontal and vertical launch velocity in px/s, negative force upward.
// With spouting false and period 0 there is no rhythm to start the geyser later.
struct Row {
  std::string_view room;
  float angle;
  float force;
  bool spouting;
  int period;
};

// `gayser_drop_cntrl`. Rooms not listed: 5, -300, spouting, no rhythm.
constexpr std::array<Row, 14> kGeyserRows{{
    {"room_geyser_planet_02", 20, -300, false, 800},
    {"room_geyser_planet_03", 25, -300, false, 500},
    {"room_geyser_planet_04", -65, -300, true, 800},
    {"room_geyser_planet_05", -65, -300, false, 800},
    {"room_geyser_planet_06", -65, -300, false, 800},
    {"room_geyser_planet_07", 0, -300, true, 0},
    {"room_geyser_planet_08", 0, -500, false, 400},
    {"room_geyser_planet_09", 0, -300, false, 500},
    {"room_geyser_planet_10", 0, -300, false, 0},  // never spouts
    {"room_geyser_planet_16", 0, -300, true, 0},
    {"room_Drizzlepot_04", 0, 250, true, 0},        // taps: the drops leave downward
    {"room_Drizzlepot_05", -5, -300, true, 0},
    {"room_Drizzlepot_09", 0, 250, true, 0},
    {"room_Drizzlepot_10", 0, 250, true, 0},
}};

// `gayser_drop_plus_wind_cntrl` (force -300 unless listed). Rooms not listed: 30, spouting.
constexpr std::array<Row, 11> kWindRows{{
    {"room_geyser_planet_02", 20, -300, false, 800},
    {"room_geyser_planet_03", -25, -300, false, 500},
    {"room_geyser_planet_04", -65, -300, true, 800},
    {"room_geyser_planet_05", -65, -300, false, 800},
    {"room_geyser_planet_06", -65, -300, false, 800},
    {"room_geyser_planet_07", 0, -300, true, 0},
    {"room_geyser_planet_08", 0, -500, false, 400},
    {"room_geyser_planet_09", 0, -300, false, 500},
    {"room_geyser_planet_10", 0, -300, false, 0},  // never spouts
    {"room_geyser_planet_11", 0, -300, true, 0},
    {"room_geyser_planet_13", 0, -300, false, 0},
}};

struct MouthRow {
  std::string_view room;
  Vec2 mouth;
};

// room_Drizzlepot_11, 19 and 20 have a mouth here but no launch row, so they pair their own mouth
// with the default velocity 5, -300.
constexpr std::array<MouthRow, 11> kGeyserMouths{{
    {"room_geyser_planet_08", {195, 585}},
    {"room_geyser_planet_09", {795, 585}},
    {"room_geyser_planet_10", {560, 585}},
    {"room_geyser_planet_16", {512, 585}},
    {"room_Drizzlepot_04", {435, 350}},
    {"room_Drizzlepot_05", {480, 450}},
    {"room_Drizzlepot_09", {245, 546}},
    {"room_Drizzlepot_10", {240, 464}},
    {"room_Drizzlepot_11", {268, 440}},
    {"room_Drizzlepot_19", {510, 572}},
    {"room_Drizzlepot_20", {510, 572}},
}};

constexpr std::array<MouthRow, 3> kWindMouths{{
    {"room_geyser_planet_08", {195, 585}},
    {"room_geyser_planet_09", {795, 585}},
    {"room_geyser_planet_10", {560, 585}},
}};

// Gives a pointer into the static table, or null for a room not listed. Rows with an empty name
// are passed over, which covers slots left unfilled when the array is sized larger than its list.
template <size_t N>
const Row* find_row(const std::array<Row, N>& rows, std::string_view room) {
  for (const Row& r : rows)
    if (!r.room.empty() && r.room == room) return &r;
  return nullptr;
}

template <size_t N>
Vec2 find_mouth(const std::array<MouthRow, N>& rows, std::string_view room, Vec2 fallback) {
  for (const MouthRow& r : rows)
    if (r.room == room) return r.mouth;
  return fallback;
}

// A null row leaves the defaults of GeyserRoom: force -300, spouting, period 0. Only the default
// horizontal velocity differs between the callers, so it is passed in.
GeyserRoom from_row(const Row* r, float default_angle) {
  GeyserRoom g;
  g.geyser_angle = default_angle;
  if (r) {
    g.geyser_angle = r->angle;
    g.geyser_force = r->force;
    g.spouting = r->spouting;
    g.period = r->period;
  }
  return g;
}

constexpr std::string_view kTwoGeyserRoom = "room_geyser_planet_08";

}  // namespace

// For example, room_Drizzlepot_04 gives velocity 0, 250 from the mouth {435, 350}, while a room in
// neither table gives 5, -300 from {243, 585}.
GeyserRoom geyser_room(std::string_view room) {
  GeyserRoom g = from_row(find_row(kGeyserRows, room), 5);
  g.mouth = find_mouth(kGeyserMouths, room, {243, 585});
  g.second_geyser = room == kTwoGeyserRoom;
  return g;
}

// Needs tables of its own because the same room can differ: room_geyser_planet_03 has horizontal
// velocity -25 here and 25 in geyser_room. Unlisted rooms get 30 instead of 5.
GeyserRoom geyser_wind_room(std::string_view room) {
  GeyserRoom g = from_row(find_row(kWindRows, room), 30);
  g.mouth = find_mouth(kWindMouths, room, {243, 585});
  g.second_geyser = room == kTwoGeyserRoom;
  // The fan does not depend on the geyser: room_geyser_planet_13 has it although its row neither
  // spouts nor has a rhythm.
  g.fan = room == "room_geyser_planet_11" || room == "room_geyser_planet_13";
  return g;
}

}  // namespace dp
