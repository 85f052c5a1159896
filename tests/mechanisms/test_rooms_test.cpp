// The mechanism test rooms (content/rooms/room_Drizzlepot9_test_*.json), played: each shows
// its family of mechanisms working with water. The checks are about the mechanisms; of the
// water they ask only that it was let out and that some reached the catch box.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "drawing/drawn_line.h"
#include "harness.h"
#include "liquid/static_water.h"
#include "mechanisms/auto_walls.h"
#include "mechanisms/control_stick.h"
#include "mechanisms/mechanism_state.h"
#include "mechanisms/track_walls.h"

namespace dp::testing {
namespace {

struct RoomCase {
  const char* room;
  std::function<void(Harness&)> play;   // input and frames
  std::function<void(Harness&)> check;  // what must hold afterwards
};

StaticWater* water(Harness& h) { return h.game->first_as<StaticWater>("static_water_cntrl"); }
TrackWall* wall(Harness& h, const char* kind) { return h.game->first_as<TrackWall>(kind); }

void click(Harness& h, float x, float y) {
  h.press(x, y);
  h.release(x, y);
  h.run(1);
}

// A short line on the floor at the right, then go.
void draw_and_go(Harness& h) {
  h.press(1100, 560);
  h.run(1);
  for (int i = 1; i <= 5; ++i) {
    h.move(1100.f + 10.f * i, 560);
    h.run(5);
  }
  h.release(1150, 560);
  h.run(1);
  click(h, 450, 700);
}

// Leads the control stick at (1120, 400) round its pivot.
void turn_stick(Harness& h, float step, int frames) {
  float a = 0;
  h.press(1190, 400);
  h.run(1);
  for (int i = 0; i < frames; ++i) {
    a += step;
    h.move(1120 + 70 * std::cos(a), 400 + 70 * std::sin(a));
    h.run(1);
  }
  h.release(1120 + 70 * std::cos(a), 400 + 70 * std::sin(a));
  h.run(1);
}

const RoomCase kRooms[] = {
    {"room_Drizzlepot9_test_blow",
     [](Harness& h) { h.run(400); },
     [](Harness& h) {
       // A ball, two planks, a stick, the water and the catch box each broke their own gate.
       EXPECT_EQ(h.game->count("blow_wall"), 0);
       EXPECT_EQ(h.game->count("blow_button"), 0);
       EXPECT_GT(water(h)->cnt, 0);
     }},
    {"room_Drizzlepot9_test_breakable",
     [](Harness& h) {
       h.run(60);
       ASSERT_EQ(h.game->count("wall_blow"), 5) << "nothing breaks by itself";
       ASSERT_EQ(h.game->count("blow_by_button"), 5);
       draw_and_go(h);
       EXPECT_EQ(h.game->count("wall_blow"), 0);
       EXPECT_EQ(h.game->count("blow_by_button"), 5);
       h.run(60);
       click(h, 640, 200);
       EXPECT_EQ(h.game->count("blow_by_button"), 0);
       EXPECT_EQ(h.game->first("cntrl_button")->frame, 1);
       h.run(300);
     },
     [](Harness& h) { EXPECT_GT(water(h)->cnt, 0); }},
    {"room_Drizzlepot9_test_shift",
     [](Harness& h) {
       // The ball lands on the first button: the walls go +5.
       for (int i = 0; i < 150 && h.game->count("shift_button") == 2; ++i) h.run(1);
       ASSERT_EQ(h.game->count("shift_button"), 1);
       EXPECT_FLOAT_EQ(wall(h, "shift_wall")->motor_speed, 5);
       EXPECT_FLOAT_EQ(wall(h, "up_down_wall")->motor_speed, 5);
       // The water through the opened floor lands on the second: -5.
       for (int i = 0; i < 300 && h.game->count("shift_button") == 1; ++i) h.run(1);
       h.run(200);
     },
     [](Harness& h) {
       EXPECT_EQ(h.game->count("shift_button"), 0);
       EXPECT_NEAR(wall(h, "shift_wall")->translation(), -160, 0.5);
       EXPECT_NEAR(wall(h, "up_down_wall")->translation(), -160, 0.5);
       EXPECT_GT(water(h)->cnt, 0);
     }},
    {"room_Drizzlepot9_test_auto",
     [](Harness& h) {
       Entity* lamp = h.game->first("dir_lamp");
       ASSERT_NE(lamp, nullptr);
       h.run(249);
       EXPECT_NEAR(wall(h, "up_down_auto")->translation(), 0, 0.5) << "the gate waits 250 frames";
       h.run(1);
       // All three write the lamp in frame 250, the shelf last: it goes left.
       EXPECT_EQ(lamp->frame, kLampLeft);
       h.run(250);
       EXPECT_EQ(lamp->frame, kLampRight);
       h.run(150);
     },
     [](Harness& h) {
       EXPECT_NEAR(wall(h, "shift_auto")->translation(), 160, 0.5);
       EXPECT_NEAR(wall(h, "up_down_auto")->translation(), 160, 0.5);
       EXPECT_GT(water(h)->cnt, 0);
     }},
    {"room_Drizzlepot9_test_push",
     [](Harness& h) {
       click(h, 1120, 420);  // the lift up
       h.run(120);
       EXPECT_NEAR(wall(h, "up_down")->translation(), -200, 0.5);
       click(h, 1120, 420);  // and down through its gap
       h.run(150);
       EXPECT_NEAR(wall(h, "up_down")->translation(), 200, 0.5);
       click(h, 1000, 420);  // the platform out of the stream
       h.run(200);
     },
     [](Harness& h) {
       EXPECT_NEAR(wall(h, "right_left")->translation(), -300, 0.5);
       EXPECT_TRUE(h.game->state<MechanismState>().L_R);
       EXPECT_EQ(h.game->first("move_platform_button")->frame, 0);
       EXPECT_GT(water(h)->cnt, 0);
     }},
    {"room_Drizzlepot9_test_sticks",
     [](Harness& h) {
       h.run(20);
       turn_stick(h, 0.05f, 200);
       h.run(400);
     },
     [](Harness& h) {
       EXPECT_NEAR(wall(h, "shift_control_by_rotate_wall")->translation(), 160, 0.5);
       EXPECT_NEAR(wall(h, "UD_control_by_rotate_wall")->translation(), 160, 0.5);
       EXPECT_EQ(h.game->state<DrawnLine>().point_count(), 0) << "turning the stick drew no line";
       // The free sticks turned in the falling water.
       int turned = 0;
       for (Entity* s : h.game->all("phy_stick_rotate")) turned += std::abs(s->physics_rotation()) > 5 ? 1 : 0;
       EXPECT_GE(turned, 2);
     }},
};

class TestRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(TestRoom, ShowsItsMechanismsWorkingWithWater) {
  const RoomCase& c = GetParam();
  Harness h(c.room);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  // The content check looks at the rooms of the order only.
  for (const InstanceDef& def : h.game->room().instances)
    EXPECT_NE(h.game->kinds().find(def.kind), nullptr) << c.room << ":" << def.line << " " << def.kind;
  ASSERT_NE(water(h), nullptr);
  EXPECT_GT(water(h)->list.iCnt(), 100) << "the room starts with its basin full";
  c.play(h);
  if (::testing::Test::HasFatalFailure()) return;
  c.check(h);
}

INSTANTIATE_TEST_SUITE_P(Rooms, TestRoom, ::testing::ValuesIn(kRooms),
                         [](const auto& info) { return std::string(info.param.room).substr(22); });

}  // namespace
}  // namespace dp::testing
