// Shift buttons start the shift walls and up/down walls: the first button in creation order
// sends them at +5, any later one at -5; the liquid also sets the up/down walls' force.
#include <gtest/gtest.h>

#include <functional>

#include "mech_rooms.h"
#include "mechanisms/shift_buttons.h"
#include "mechanisms/track_walls.h"

namespace dp::testing {
namespace {

// Drops a body or some water onto one of two buttons and checks the speed, force and final
// position this gives the walls. Each room is described as JSON by shift_room() or inline, then
// run frame by frame until a button disappears, which is the sign that it was triggered. Further
// tests cover a body that triggers nothing, a room without the liquid controller, and the joints
// the walls hang on. Walls are read through their prismatic joint, and the motor_speed field has
// to agree with it.
constexpr std::array<Vec2, 2> kButtons{{{400, 588}, {900, 588}}};  // first, second

struct ShiftCase {
  const char* name;
  int button;              // which button the trigger comes onto
  const char* body;        // nullptr: water
  float speed;             // expected motor speed of every wall
  float up_down_force;     // expected maximum force of the up/down wall
};

// The cast is unchecked, so the joint id must belong to a prismatic joint; jprism1 of a track wall
// does.
float max_force(MechRoom& room, int joint) {
  return static_cast<b2PrismaticJoint*>(room.joint(joint))->GetMaxMotorForce();
}

nlohmann::json shift_room(const char* body, Vec2 above) {
  nlohmann::json inst = {at("shift_wall", 640, 200), at("shift_wall", 640, 260), at("up_down_wall", 200, 350),
                         at("shift_button", kButtons[0].x, kButtons[0].y), at("shift_button", kButtons[1].x, kButtons[1].y)};
  // The body starts 100 px above the chosen button and falls onto it. With a null body nothing is
  // added here, and the test pours water instead.
  if (body) inst.push_back(at(body, above.x, above.y - 100));
  return floor_and(inst);
}

class ShiftTrigger : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftTrigger, StartsEveryMotorisedWallOnceAndTheyStopAtTheirLimits) {
  const ShiftCase& c = GetParam();
  const Vec2 button = kButtons[static_cast<size_t>(c.button)];
  MechRoom room(std::string("room_mech_test_shift_") + c.name, shift_room(c.body, button));
  ASSERT_NE(room.water(), nullptr);
  EXPECT_EQ(room.water()->iCntShift, 2);
  std::vector<TrackWall*> walls;
  // The order of kinds fixes the indices used below: 0 and 1 are the shift walls, 2 is the up/down
  // wall.
  for (const char* kind : {"shift_wall", "up_down_wall"})
    for (Entity* e : room.g().all(kind)) walls.push_back(dynamic_cast<TrackWall*>(e));
  ASSERT_EQ(walls.size(), 3u);
  for (TrackWall* w : walls) EXPECT_EQ(room.g().physics().motor_speed(w->jprism1), 0);
  // Six drops in a column over the button, 16 px apart: with the button at y 588 they start at y
  // 528, 512 and so on up to 448.
  if (!c.body)
    for (int i = 0; i < 6; ++i) add_water(room.g(), {button.x, button.y - 60 - 16.f * i});

  int frames = 0;
  // Stepping one frame at a time stops the run in the frame the button goes, so speeds and forces
  // are read before the walls reach their ends.
  while (room.g().count("shift_button") == 2 && frames < 120) {
    room.run(1);
    ++frames;
  }
  ASSERT_EQ(room.g().count("shift_button"), 1) << c.name << " set nothing off";
  for (TrackWall* w : walls) {
    EXPECT_FLOAT_EQ(room.g().physics().motor_speed(w->jprism1), c.speed) << w->kind().name;
    EXPECT_FLOAT_EQ(w->motor_speed, c.speed);
  }
  EXPECT_FLOAT_EQ(max_force(room, walls[0]->jprism1), 5000);
  EXPECT_FLOAT_EQ(max_force(room, walls[2]->jprism1), c.up_down_force);
  // Two seconds later every wall has run to the end of its track and stays there.
  room.run(150);
  for (TrackWall* w : walls) EXPECT_NEAR(w->translation(), c.speed > 0 ? 160 : -160, 0.5) << w->kind().name;
  room.run(30);
  for (TrackWall* w : walls) EXPECT_NEAR(w->translation(), c.speed > 0 ? 160 : -160, 0.5) << w->kind().name;
  // The button that was not hit must survive the whole run, as it would otherwise send the walls
  // the other way.
  EXPECT_EQ(room.g().count("shift_button"), 1);
}

// The direction depends on the button alone: 5 for index 0, -5 for index 1. The force drops to 100
// just for water on the first button; the other cases expect 60000, the value an up/down wall also
// has before any trigger.
INSTANTIATE_TEST_SUITE_P(
    EveryTrigger, ShiftTrigger,
    ::testing::Values(ShiftCase{"water_first", 0, nullptr, 5, 100},
                      ShiftCase{"water_second", 1, nullptr, -5, 60000},
                      ShiftCase{"phy_wall_first", 0, "phy_wall", 5, 60000},
                      ShiftCase{"phy_wall_second", 1, "phy_wall", -5, 60000},
                      ShiftCase{"phy_ball_big_second", 1, "phy_ball_big", -5, 60000},
                      ShiftCase{"phy_stick_rotate_first", 0, "phy_stick_rotate", 5, 60000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShiftTrigger, LightPlankOnAShiftButtonDoesNothing) {
  MechRoom room("room_mech_test_shift_light", shift_room("phy_light_wall", kButtons[0]));
  room.run(120);
  // 120 frames is the same allowance the trigger cases get, so two remaining buttons mean the
  // plank was ignored and not merely late.
  EXPECT_EQ(room.g().count("shift_button"), 2);
  for (Entity* e : room.g().all("shift_wall")) EXPECT_EQ(dynamic_cast<TrackWall*>(e)->motor_speed, 0);
}

TEST(ShiftTrigger, WithoutALiquidControllerBodiesFindNoList) {
  nlohmann::json inst = {at("shift_wall", 640, 200), at("shift_button", kButtons[0].x, kButtons[0].y),
                         at("phy_ball_big", kButtons[0].x, 488)};
  MechRoom room("room_mech_test_shift_dry", floor_and(inst, false));
  room.run(120);
  // The button is used up even though no wall starts: the ball still triggers it, but without the
  // controller there is no list of walls to drive.
  EXPECT_EQ(room.g().count("shift_button"), 1);
  EXPECT_EQ(dynamic_cast<TrackWall*>(room.g().first("shift_wall"))->motor_speed, 0);
}

TEST(ShiftWalls, TracksFollowTheirTable) {
  MechRoom room("room_mech_test_tracks", floor_and({at("shift_wall", 640, 200), at("up_down_wall", 200, 350)}));
  auto* shift = room.g().first_as<TrackWall>("shift_wall");
  auto* up_down = room.g().first_as<TrackWall>("up_down_wall");
  ASSERT_TRUE(shift && up_down);
  struct Expect {
    TrackWall* wall;
    Vec2 pin;
    Vec2 axis;
    float force;
  };
  // The pin shares the coordinate the wall keeps and has 0 on the axis it moves along: a shift
  // wall at (640, 200) has its pin at (0, 200), an up/down wall at (200, 350) has it at (200, 0).
  for (const Expect& e : {Expect{shift, {0, 200}, {1, 0}, 5000}, Expect{up_down, {200, 0}, {0, 1}, 60000}}) {
    Entity* pin = room.g().find(e.wall->i1);
    ASSERT_NE(pin, nullptr);
    EXPECT_TRUE(pin->is("pin1"));
    EXPECT_FALSE(pin->visible);
    EXPECT_FLOAT_EQ(pin->x(), e.pin.x);
    EXPECT_FLOAT_EQ(pin->y(), e.pin.y);
    auto* j = static_cast<b2PrismaticJoint*>(room.joint(e.wall->jprism1));
    ASSERT_NE(j, nullptr);
    EXPECT_NEAR(j->GetLocalAxisA().x, e.axis.x, 1e-6);
    EXPECT_NEAR(j->GetLocalAxisA().y, e.axis.y, 1e-6);
    EXPECT_TRUE(j->IsLimitEnabled());
    EXPECT_TRUE(j->IsMotorEnabled());
    EXPECT_FALSE(j->GetCollideConnected());
    // Box2D keeps joint limits in metres, so they are converted before being compared with the 160
    // px track ends.
    EXPECT_NEAR(m_to_px(j->GetLowerLimit()), -160, 1e-3);
    EXPECT_NEAR(m_to_px(j->GetUpperLimit()), 160, 1e-3);
    EXPECT_FLOAT_EQ(j->GetMaxMotorForce(), e.force);
    // Anchored at the wall, so the track runs through it.
    EXPECT_NEAR(MechRoom::px(j->GetAnchorA()).x, e.wall->x(), 1e-3);
    EXPECT_NEAR(MechRoom::px(j->GetAnchorA()).y, e.wall->y(), 1e-3);
  }
  // At speed 0 the motor holds them, the up/down wall against its own weight too.
  room.run(120);
  EXPECT_NEAR(shift->translation(), 0, 0.5);
  EXPECT_NEAR(up_down->translation(), 0, 0.5);
}

}  // namespace
}  // namespace dp::testing
