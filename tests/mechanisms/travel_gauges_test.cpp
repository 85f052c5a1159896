// The travel gauges the static water draws for the motorised walls, their offsets, and the
// room rule that shows them.
#include <gtest/gtest.h>

#include "mech_rooms.h"
#include "mechanisms/track_walls.h"
#include "mechanisms/travel_gauges.h"
#include "platform/render/renderer.h"
#include "platform/render/surface.h"

namespace dp::testing {
namespace {

TEST(TravelGauges, ShownInLevelSetsFourFiveSixAndNine) {
  struct Case {
    const char* room;
    bool shown;
  };
  for (const Case& c : {Case{"room_Drizzlepot4_01", true}, Case{"room_Drizzlepot5_17", true},
                        Case{"room_Drizzlepot6_20", true}, Case{"room_Drizzlepot9_03", true},
                        Case{"room_Drizzlepot9_test_motors", true}, Case{"room_Drizzlepot_14", false},
                        Case{"room_Drizzlepot2_04", false}, Case{"room_Drizzlepot7_01", false},
                        Case{"room_Drizzlepot8_20", false}, Case{"room_line_test", false}})
    EXPECT_EQ(shift_bar_shown(c.room), c.shown) << c.room;
}

TEST(TravelGauges, StepBarsByKindInCreationOrder) {
  struct Case {
    const char* kind;
    float first, rest;
    Vec2 at;
  };
  const Case cases[] = {{"right_left", 0, 30, {640, 100}},
                        {"up_down", 0, 30, {300, 300}},
                        {"shift_wall", 0, 30, {640, 200}},
                        {"up_down_wall", 30, 0, {800, 300}},
                        {"UD_control_by_rotate_wall", 0, 30, {1000, 300}},
                        {"shift_control_by_rotate_wall", 30, 0, {640, 450}}};
  nlohmann::json inst = nlohmann::json::array();
  for (const Case& c : cases)
    for (int i = 0; i < 3; ++i) inst.push_back(at(c.kind, c.at.x + 40.f * i, c.at.y));
  MechRoom room("room_mech_test_step_bars", floor_and(inst), false);
  for (const Case& c : cases) {
    auto walls = room.g().all(c.kind);
    ASSERT_EQ(walls.size(), 3u);
    for (size_t i = 0; i < walls.size(); ++i)
      EXPECT_EQ(dynamic_cast<TrackWall*>(walls[i])->step_bar, i == 0 ? c.first : c.rest) << c.kind << " " << i;
  }
}

// Pixels of the drawn gauges: yellow where empty, the fill from green (0) to blue (100).
Rgba pixel(MechRoom& room, int x, int y) { return room.g().render().screen().at(x, y); }
constexpr Rgba kYellow{255, 255, 0, 255};
Rgba fill_at(float value) {
  const float f = value / 100;
  return {0, static_cast<uint8_t>(std::lround(128 * (1 - f))), static_cast<uint8_t>(std::lround(255 * f)), 255};
}

TEST(TravelGauges, EachWallsGaugeShowsItsTravel) {
  // A shift wall driven to the right end, an up/down wall at rest (its gauge one row lower, at
  // step_bar 30), and two push-button walls at the left edge, the second one sent down its
  // track to the negative end.
  MechRoom room("room_Drizzlepot9_test_gauges",
                floor_and({at("shift_wall", 640, 150), at("up_down_wall", 1000, 300), at("right_left", 640, 250),
                           at("right_left", 640, 400)}));
  ASSERT_EQ(room.water()->enable_shift_bar, 1);
  room.g().first_as<TrackWall>("shift_wall")->set_speed(5);
  auto push_walls = room.g().all("right_left");
  dynamic_cast<TrackWall*>(push_walls[1])->set_speed(-8);
  room.run(150);
  EXPECT_NEAR(room.g().first_as<TrackWall>("shift_wall")->translation(), 160, 0.5);

  // Shift wall, full: blue to the right end of (330, 700)-(700, 720).
  EXPECT_EQ(pixel(room, 340, 710), fill_at(100));
  EXPECT_EQ(pixel(room, 690, 710), fill_at(100));
  // Up/down wall at t = 0, half full, on the lower row (330, 730)-(700, 750).
  EXPECT_EQ(pixel(room, 400, 740), fill_at(50));
  EXPECT_EQ(pixel(room, 600, 740), kYellow);
  // First right_left at t = 0: half full from the bottom of (20, 200)-(40, 400).
  EXPECT_EQ(pixel(room, 30, 390), fill_at(50));
  EXPECT_EQ(pixel(room, 30, 210), kYellow);
  // The second, 30 px to the right, at the negative end: empty.
  EXPECT_EQ(pixel(room, 60, 390), kYellow);
  EXPECT_EQ(pixel(room, 60, 210), kYellow);
}

TEST(TravelGauges, OtherLevelSetsDrawNoneButTheWallsStillMove) {
  MechRoom room("room_Drizzlepot7_test_gauges", floor_and({at("shift_wall", 640, 150)}));
  EXPECT_EQ(room.water()->enable_shift_bar, 0);
  room.g().first_as<TrackWall>("shift_wall")->set_speed(5);
  room.run(60);
  EXPECT_GT(room.g().first_as<TrackWall>("shift_wall")->translation(), 100);
  EXPECT_NE(pixel(room, 340, 710), fill_at(100));
  EXPECT_NE(pixel(room, 600, 710), kYellow);
}

}  // namespace
}  // namespace dp::testing
