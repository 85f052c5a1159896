// Automatic walls: the 250-frame reversals, the start speed an instance may give, the direction
// lamp, and the loop of the wall that goes round.
#include <gtest/gtest.h>

#include "mech_rooms.h"
#include "mechanisms/auto_walls.h"

namespace dp::testing {
namespace {

// One row holds a wall's expected course. A wall starting at rest has the same start_lamp as
// lamp_back, because the lamp already shows the way of its first move, at -5.
struct AutoCase {
  const char* kind;
  const char* moving_at_start;  // the instance's field: "true", "false" or nothing
  float start_speed;
  int start_lamp;
  int lamp_back;     // after the first reversal, to -5
  int lamp_forward;  // after the second, to +5
};

class AutoReversal : public ::testing::TestWithParam<AutoCase> {};

// Each block of 249 frames stops just short of a reversal and the single frame after it crosses
// it, so a timer off by one frame fails on one side or the other.
TEST_P(AutoReversal, ReversesEvery250FramesAndShowsItOnTheLamp) {
  const AutoCase& c = GetParam();
  nlohmann::json wall_at = at(c.kind, 640, 300);
  // A null leaves the field out altogether, which is a separate case from "false": it checks what
  // the wall does when the room says nothing.
  if (c.moving_at_start) wall_at["fields"] = {{"moving_at_start", std::string(c.moving_at_start) == "true"}};
  MechRoom room("room_mech_test_auto", floor_and({wall_at}), false);
  auto* wall = room.g().first_as<ReversingAutoWall>(c.kind);
  ASSERT_NE(wall, nullptr);
  Entity* lamp = room.g().find(room.water()->inst_lamp);
  ASSERT_NE(lamp, nullptr);
  EXPECT_TRUE(lamp->is("dir_lamp"));
  EXPECT_FLOAT_EQ(lamp->x(), 735);
  EXPECT_FLOAT_EQ(lamp->y(), 710);
  Entity* pin = room.g().find(wall->i1);
  ASSERT_NE(pin, nullptr);
  EXPECT_FLOAT_EQ(pin->x(), 640);
  EXPECT_FLOAT_EQ(pin->y(), 768);

  EXPECT_FLOAT_EQ(room.g().physics().motor_speed(wall->jprism1), c.start_speed);
  EXPECT_EQ(lamp->frame, c.start_lamp);
  room.run(249);
  EXPECT_FLOAT_EQ(wall->motor_speed, c.start_speed) << "no reversal before frame 250";
  // A moving wall has reached 160 by now and a resting one is still at 0. Both must then be at
  // -160 after the next 249 frames, though one travels 320 and the other 160, so the end of the
  // travel sets the place, not the time.
  EXPECT_NEAR(wall->translation(), c.start_speed > 0 ? 160 : 0, 0.5);
  room.run(1);
  // The speed is set to -5 rather than negated: a wall at rest would otherwise stay at 0.
  EXPECT_FLOAT_EQ(room.g().physics().motor_speed(wall->jprism1), -5) << "the first reversal is to -5";
  EXPECT_EQ(lamp->frame, c.lamp_back);
  room.run(249);
  EXPECT_NEAR(wall->translation(), -160, 0.5);
  room.run(1);
  EXPECT_FLOAT_EQ(room.g().physics().motor_speed(wall->jprism1), 5);
  EXPECT_EQ(lamp->frame, c.lamp_forward);
  room.run(249);
  EXPECT_NEAR(wall->translation(), 160, 0.5);
  room.run(1);
  EXPECT_FLOAT_EQ(wall->motor_speed, -5) << "and so on for the rest of the level";
  EXPECT_EQ(lamp->frame, c.lamp_back);
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndRooms, AutoReversal,
    ::testing::Values(AutoCase{"shift_auto", nullptr, 0, 1, 1, 0},
                      AutoCase{"shift_auto", "true", 5, 0, 1, 0},
                      AutoCase{"shift_auto", "false", 0, 1, 1, 0},
                      AutoCase{"up_down_auto", nullptr, 0, 3, 3, 2},
                      AutoCase{"up_down_auto", "true", 5, 2, 3, 2}),
    [](const auto& info) {
      // Test names must be unique, so the kind and the field both go in; a null pointer cannot be
      // appended to a string, hence the word for it.
      return std::string(info.param.kind) + "_moving_" + (info.param.moving_at_start ? info.param.moving_at_start : "unsaid");
    });

TEST(DirectionLamp, ShowsTheLastAutomaticWallsChoiceAndExistsOnlyWithAutomaticWalls) {
  {
    // Order matters here: at frame 250 both walls turn to -5, left for one and up for the other,
    // and the lamp keeps the later write.
    MechRoom room("room_mech_test_lamp", floor_and({at("shift_auto", 300, 300), at("up_down_auto", 900, 300)}), false);
    Entity* lamp = room.g().first("dir_lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->frame, kLampUp) << "up_down_auto was made last, at rest";
    room.run(250);
    EXPECT_EQ(lamp->frame, kLampUp) << "both reversed in frame 250; the up/down wall wrote last";
  }
  {
    MechRoom room("room_mech_test_no_lamp", floor_and({at("shift_wall", 300, 300)}), false);
    EXPECT_EQ(room.g().count("dir_lamp"), 0);
    EXPECT_EQ(room.water()->inst_lamp, kNoEntity);
  }
}

TEST(LoopAutoWall, RestsThenGoesRightUpLeftDownAndRound) {
  MechRoom room("room_mech_test_loop", floor_and({at("shift_up_down_auto", 640, 400)}), false);
  auto* wall = room.g().first_as<LoopAutoWall>("shift_up_down_auto");
  ASSERT_NE(wall, nullptr);
  Entity* lamp = room.g().first("dir_lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->frame, 0) << "the loop wall leaves the lamp alone at the start";
  PhysicsWorld& w = room.g().physics();
  EXPECT_TRUE(w.joint_exists(wall->jprism1));
  // The second track does not exist until the first turn upwards.
  EXPECT_FALSE(w.joint_exists(wall->jprism2));
  EXPECT_FLOAT_EQ(static_cast<b2PrismaticJoint*>(w.joint(wall->jprism1))->GetMaxMotorForce(), 50000);

  struct Phase {
    float speed;
    int lamp;
    bool horizontal;
    Vec2 end;  // where the wall stands at the end of the phase, from its start
  };
  room.run(249);
  EXPECT_NEAR(wall->x(), 640, 0.5);
  EXPECT_NEAR(wall->y(), 400, 0.5);
  // Offsets are from the start at (640, 400), y growing downwards, so up ends at -160. The fifth
  // phase repeats the first to prove that the round closes.
  const Phase phases[] = {{5, kLampRight, true, {160, 0}},
                          {-5, kLampUp, false, {160, -160}},
                          {-5, kLampLeft, true, {0, -160}},
                          {5, kLampDown, false, {0, 0}},
                          {5, kLampRight, true, {160, 0}}};
  for (const Phase& p : phases) {
    room.run(1);
    // The id is read afresh in each phase, since a track's joint goes away when the wall changes
    // to the other.
    const int joint = p.horizontal ? wall->jprism1 : wall->jprism2;
    ASSERT_TRUE(w.joint_exists(joint));
    EXPECT_FALSE(w.joint_exists(p.horizontal ? wall->jprism2 : wall->jprism1)) << "one track at a time";
    EXPECT_FLOAT_EQ(w.motor_speed(joint), p.speed);
    EXPECT_EQ(lamp->frame, p.lamp);
    room.run(249);
    EXPECT_NEAR(wall->x(), 640 + p.end.x, 1);
    EXPECT_NEAR(wall->y(), 400 + p.end.y, 1);
    // The absolute value lets one check serve the phases driven at -5 as well as those at 5.
    EXPECT_NEAR(std::abs(wall->gauge_translation()), 160, 1) << "a full gauge at either end";
  }
}

}  // namespace
}  // namespace dp::testing
