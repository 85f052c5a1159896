#include "liquid/basin_table.h"

#include <array>

namespace dp {

namespace {

struct Row {
  std::string_view room;
  Basin basin;
};

// Rows of the rooms whose basins are laid out so far. A room of the later level sets gets its
// row together with its outline and its walls.
constexpr std::array<Row, 27> kFirstBasins{{
    {"room_Drizzlepot_06", {145, 310, 485}},
    {"room_Drizzlepot_07", {149, 120, 230}},
    {"room_Drizzlepot_08", {149, 80, 230}},
    {"room_Drizzlepot_12", {146, 150, 270}},
    {"room_Drizzlepot_13", {147, 244, 412}},
    {"room_Drizzlepot_14", {149, 100, 225}},
    {"room_Drizzlepot_15", {149, 120, 230}},
    {"room_Drizzlepot_16", {149, 100, 230}},
    {"room_Drizzlepot_17", {150, 70, 260}},
    {"room_Drizzlepot_18", {148, 100, 380}},
    {"room_Drizzlepot5_17", {113, 24, 320}},
    {"room_Drizzlepot7_01", {95, 150, 288}},
    {"room_Drizzlepot7_19", {106, 448, 604}},
    {"room_Drizzlepot8_14", {90, 128, 544}},
    {"room_Drizzlepot8_19", {94, 96, 608}},
    {"room_Drizzlepot9_03", {80, 150, 320}},
    {"room_Drizzlepot9_20", {85, 150, 288}},
    // The mechanism test rooms, outside the room order.
    {"room_Drizzlepot9_test_blow", {170, 120, 192}},
    {"room_Drizzlepot9_test_breakable", {171, 200, 300}},
    {"room_Drizzlepot9_test_shift", {173, 180, 252}},
    {"room_Drizzlepot9_test_auto", {174, 150, 270}},
    {"room_Drizzlepot9_test_push", {175, 120, 233}},
    {"room_Drizzlepot9_test_sticks", {176, 180, 252}},
    // The prop test rooms, outside the room order.
    {"room_props_test_float", {177, 664, 744}},
    {"room_props_test_boat", {178, 672, 744}},
    {"room_props_test_eraser", {179, 380, 500}},
    {"room_props_test_scenery", {180, 624, 704}},
}};

constexpr std::array<Row, 7> kSecondBasins{{
    {"room_Drizzlepot2_13", {138, 264, 320}},
    {"room_Drizzlepot3_05", {127, 96, 320}},
    {"room_Drizzlepot3_20", {127, 96, 320}},
    {"room_Drizzlepot4_08", {123, 192, 320}},
    {"room_Drizzlepot4_19", {123, 192, 320}},
    {"room_Drizzlepot7_16", {102, 196, 256}},
    {"room_Drizzlepot9_test_breakable", {172, 200, 300}},
}};

template <size_t N>
std::optional<Basin> look_up(const std::array<Row, N>& rows, std::string_view room) {
  for (const Row& r : rows)
    if (r.room == room) return r.basin;
  return std::nullopt;
}

}  // namespace

std::optional<Basin> first_basin(std::string_view room) { return look_up(kFirstBasins, room); }
std::optional<Basin> second_basin(std::string_view room) { return look_up(kSecondBasins, room); }

}  // namespace dp
