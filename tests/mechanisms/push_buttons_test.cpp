// Push-button walls: each push sends the walls to the other end of their track; the flag
// changes only on arrival.
#include <gtest/gtest.h>

#include "drawing/drawn_line.h"
#include "mech_rooms.h"
#include "mechanisms/mechanism_state.h"
#include "mechanisms/push_button_walls.h"

namespace dp::testing {
namespace {

// Builds a room holding one or two walls of a parameterised kind and their button, clicks the
// button and follows the motor, the travel, the button's frame and the flag. make() has to run
// first in a test: it fills walls and button, which point into the room it returns, so that room
// must stay alive while they are used. A full cycle runs at -8 to the negative limit, which sets
// the flag, then at +8 to the positive limit, which clears it.
constexpr Vec2 kButton{1100, 450};

struct PushCase {
  const char* wall;
  const char* button;
  // A pointer to member, so one test body reads L_R for one family and U_D for the other.
  bool MechanismState::*flag;
  // Half the track in pixels: walls start at 0, so the first trip covers this distance and the
  // return trip twice as much.
  float limit;
  Vec2 at;       // where the walls stand
  Vec2 second;   // where a second wall stands
};

class PushWalls : public ::testing::TestWithParam<PushCase> {
 protected:
  std::unique_ptr<MechRoom> make(bool two) {
    const PushCase& c = GetParam();
    nlohmann::json inst = {at("replay", 330, 700), at("fixture_from_mouse_cntrl", 0, 0), at(c.wall, c.at.x, c.at.y),
                           at(c.button, kButton.x, kButton.y)};
    if (two) inst.push_back(at(c.wall, c.second.x, c.second.y));
    auto room = std::make_unique<MechRoom>(std::string("room_mech_test_push_") + c.wall, floor_and(inst));
    for (Entity* e : room->g().all(c.wall)) walls.push_back(dynamic_cast<TrackWall*>(e));
    button = room->g().first(c.button);
    return room;
  }
  int flag(MechRoom& room) { return room.g().state<MechanismState>().*GetParam().flag ? 1 : 0; }
  float speed(MechRoom& room, size_t i) { return room.g().physics().motor_speed(walls[i]->jprism1); }
  void push(MechRoom& room) { room.h.click(kButton.x, kButton.y); }
  // Runs until the first wall's motor stops, at most `frames`; the frames it took.
  int run_until_stopped(MechRoom& room, int frames) {
    int n = 0;
    // A result equal to frames means the motor was still running at the cap, hence the check for
    // less than 300.
    while (speed(room, 0) != 0 && n < frames) {
      room.run(1);
      ++n;
    }
    return n;
  }

  std::vector<TrackWall*> walls;
  Entity* button = nullptr;
};

TEST_P(PushWalls, EachPushSendsTheWallsToTheOtherEnd) {
  const PushCase& c = GetParam();
  auto room = make(false);
  ASSERT_EQ(walls.size(), 1u);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(flag(*room), 0);
  EXPECT_EQ(button->frame, 0);
  Entity* pin = room->g().find(walls[0]->i1);
  EXPECT_FLOAT_EQ(pin->x(), c.at.x);
  EXPECT_FLOAT_EQ(pin->y(), 0);

  push(*room);
  EXPECT_EQ(button->frame, 1);
  EXPECT_FLOAT_EQ(speed(*room, 0), -8);
  EXPECT_EQ(room->g().state<DrawnLine>().point_count(), 0) << "a push is not the start of a line";
  const int frames = run_until_stopped(*room, 300);
  EXPECT_LT(frames, 300);
  EXPECT_NEAR(walls[0]->translation(), -c.limit, 0.5);
  EXPECT_EQ(button->frame, 0);
  EXPECT_EQ(flag(*room), 1);

  push(*room);
  EXPECT_FLOAT_EQ(speed(*room, 0), 8);
  run_until_stopped(*room, 300);
  EXPECT_NEAR(walls[0]->translation(), c.limit, 0.5);
  EXPECT_EQ(button->frame, 0);
  EXPECT_EQ(flag(*room), 0);
  room->run(60);
  EXPECT_NEAR(walls[0]->translation(), c.limit, 0.5) << "arrived, the motor holds it";
}

TEST_P(PushWalls, APushWhileTravellingKeepsTheDirection) {
  auto room = make(false);
  push(*room);
  // Ten frames are too few to reach either limit, so the flag is still 0 and the second push must
  // give -8 again instead of reversing.
  room->run(10);
  push(*room);
  EXPECT_FLOAT_EQ(speed(*room, 0), -8);
  EXPECT_EQ(flag(*room), 0);
  EXPECT_EQ(button->frame, 1);
}

TEST_P(PushWalls, TheFirstWallToArriveFlipsTheFlagTheOtherRunsAgainstItsLimit) {
  const PushCase& c = GetParam();
  auto room = make(true);
  ASSERT_EQ(walls.size(), 2u);
  push(*room);
  run_until_stopped(*room, 300);
  // The extra frames let the second wall settle at its limit.
  room->run(5);
  EXPECT_EQ(flag(*room), 1);
  EXPECT_FLOAT_EQ(speed(*room, 0), 0);
  EXPECT_FLOAT_EQ(speed(*room, 1), -8) << "stopped by its track, not by its motor";
  for (TrackWall* w : walls) EXPECT_NEAR(w->translation(), -c.limit, 0.5);
  push(*room);
  // The reversal has to reach both motors, the stopped one and the one still running at -8.
  for (size_t i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(speed(*room, i), 8);
}

INSTANTIATE_TEST_SUITE_P(
    BothFamilies, PushWalls,
    ::testing::Values(PushCase{"right_left", "move_platform_button", &MechanismState::L_R, 300, {640, 200}, {640, 400}},
                      PushCase{"up_down", "up_down_platform", &MechanismState::U_D, 200, {400, 350}, {800, 350}}),
    [](const auto& info) { return std::string(info.param.wall); });

}  // namespace
}  // namespace dp::testing
