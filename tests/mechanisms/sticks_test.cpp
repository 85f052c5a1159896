// The sticks: the control stick turned by a drag drives its walls; the free-turning stick's
// pivot follows its rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/drawn_line.h"
#include "mech_rooms.h"
#include "mechanisms/control_stick.h"
#include "mechanisms/movable_bodies.h"

namespace dp::testing {
namespace {

// Simulates a pointer dragging the control stick round its pivot and checks how the stick's
// turning drives two walls, then checks where the free-turning stick gets its pivot. StickRoom
// keeps the pointer's angle between calls, so a drag is grab(), any number of turn() calls, then
// let_go(), each continuing from the last position. The walls are expected to run at a fixed speed
// of 2 or -2 while the stick turns fast enough, and at 0 otherwise. The pivot tests use a plain
// room and no input.
constexpr Vec2 kPivot{640, 300};
constexpr float kGrip = 70;  // where the drag holds the stick, from its pivot

struct StickRoom : MechRoom {
  StickRoom()
      : MechRoom("room_mech_test_control_stick",
                 floor_and({at("replay", 330, 700), at("fixture_from_mouse_cntrl", 0, 0),
                            at("shift_control_by_rotate_wall", 640, 100), at("UD_control_by_rotate_wall", 200, 250),
                            at("phy_rotate_cntrl_stick", kPivot.x, kPivot.y)})) {
    // The base class has already built the room, so its entities can be looked up here. A missing
    // kind leaves a null pointer, which the first test checks for.
    stick = g().first_as<ControlStick>("phy_rotate_cntrl_stick");
    for (const char* kind : {"shift_control_by_rotate_wall", "UD_control_by_rotate_wall"})
      walls.push_back(g().first_as<TrackWall>(kind));
  }
  // Screen y grows downwards, so a growing angle goes clockwise: angle 0 gives (710, 300), a
  // quarter turn gives about (640, 370).
  Vec2 grip(float angle) const { return {kPivot.x + kGrip * std::cos(angle), kPivot.y + kGrip * std::sin(angle)}; }
  // Holds the stick at its right end, then leads the pointer round the pivot by `step`
  // radians a frame (clockwise on screen when positive).
  void grab() {
    h.press(grip(angle).x, grip(angle).y);
    run(1);
  }
  void turn(float step, int frames) {
    for (int i = 0; i < frames; ++i) {
      // The angle is added to before the move, so a step of 0 sends the same point again each
      // frame and holds the stick still.
      angle += step;
      h.move(grip(angle).x, grip(angle).y);
      run(1);
    }
  }
  void let_go() {
    h.release(grip(angle).x, grip(angle).y);
    run(1);
  }
  float speed(int i) { return g().physics().motor_speed(walls[static_cast<size_t>(i)]->jprism1); }

  ControlStick* stick = nullptr;
  std::vector<TrackWall*> walls;
  // Where the pointer is, not where the stick is: the stick trails behind it and reports its own
  // real_angle.
  float angle = 0;
};

TEST(ControlStick, TurnsFreelyOnAVisiblePivotAtItsOrigin) {
  StickRoom room;
  ASSERT_NE(room.stick, nullptr);
  Entity* pin = room.g().find(room.stick->i1);
  ASSERT_NE(pin, nullptr);
  EXPECT_TRUE(pin->is("pin1_big"));
  EXPECT_TRUE(pin->visible);
  EXPECT_FLOAT_EQ(pin->x(), kPivot.x);
  EXPECT_FLOAT_EQ(pin->y(), kPivot.y);
  auto* j = static_cast<b2RevoluteJoint*>(room.joint(room.stick->j1));
  ASSERT_NE(j, nullptr);
  EXPECT_FALSE(j->IsLimitEnabled());
  EXPECT_FALSE(j->IsMotorEnabled());
  for (TrackWall* w : room.walls) {
    ASSERT_NE(w, nullptr);
    Entity* wall_pin = room.g().find(w->i1);
    // Both kinds have their pin at x 0 and their own y, even the one that moves vertically; the
    // up_down_wall kind has its pin at y 0 instead.
    EXPECT_FLOAT_EQ(wall_pin->x(), 0);
    EXPECT_FLOAT_EQ(wall_pin->y(), w->y());
  }
}

TEST(ControlStick, DragMovesItsWallsTheWayItTurnsAndTheyHoldWhenItStops) {
  StickRoom room;
  room.grab();
  room.turn(0.05f, 30);  // clockwise
  // The pointer went 30 x 0.05 = 1.5 radians; asking for 1.0 leaves room for the stick's lag.
  EXPECT_GT(room.stick->real_angle, 1.0f);
  for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(room.speed(i), 2) << room.walls[i]->kind().name;
  const float moved = room.walls[0]->translation();
  EXPECT_GT(moved, 15);
  EXPECT_GT(room.walls[1]->translation(), 15) << "down the screen";
  EXPECT_EQ(room.g().state<DrawnLine>().point_count(), 0) << "turning the stick draws no line";

  // Held still: the stick catches up with the pointer within a few frames, then the walls hold.
  room.turn(0, 10);
  const float caught_up = room.walls[0]->translation();
  // At about 1.07 px a frame, the ten frames just run give at most some 11 px, so 12 bounds the
  // catching up.
  EXPECT_LT(caught_up, moved + 12);
  room.turn(0, 30);
  for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(room.speed(i), 0);
  EXPECT_FLOAT_EQ(room.walls[0]->translation(), caught_up);

  // Back the other way.
  room.turn(-0.05f, 30);
  for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(room.speed(i), -2);
  EXPECT_LT(room.walls[0]->translation(), caught_up - 15);
  room.let_go();
  room.run(60);
  EXPECT_FLOAT_EQ(room.speed(0), 0) << "let go, the stick settles and the walls hold";
}

TEST(ControlStick, TurnedSlowlyItMovesNoWall) {
  StickRoom room;
  room.grab();
  room.turn(0.003f, 120);  // under 0.005 radians a frame
  // The pointer covers 120 x 0.003 = 0.36 radians. This check proves the stick did follow it, so
  // walls at rest are due to the slow turning and not to a failed grab.
  EXPECT_GT(room.stick->real_angle, 0.2f);
  for (TrackWall* w : room.walls) EXPECT_NEAR(w->translation(), 0, 1);
}

TEST(ControlStick, WallsStopAtTheEndsOfTheirTracks) {
  StickRoom room;
  room.grab();
  room.turn(0.06f, 240);  // more than enough for 160 px at speed 2 (about 1.07 px a frame)
  for (TrackWall* w : room.walls) EXPECT_NEAR(w->translation(), 160, 0.5) << w->kind().name;
  // The way back is 320 px, about 300 frames at this speed, so it needs a longer drag than the 160
  // px before it.
  room.turn(-0.06f, 360);
  for (TrackWall* w : room.walls) EXPECT_NEAR(w->translation(), -160, 0.5) << w->kind().name;
}

// --- The free-turning stick -------------------------------------------------------------------

struct PivotCase {
  float rotation;  // physics rotation, clockwise
  bool pivoted;
  // From the stick's origin to its pivot, in pixels; unused when pivoted is false.
  Vec2 offset;
};

class StickPivot : public ::testing::TestWithParam<PivotCase> {};

TEST_P(StickPivot, PivotFollowsTheStickRotation) {
  const PivotCase& c = GetParam();
  constexpr Vec2 kAt{640, 300};
  // The instance's rotation runs opposite to the physics rotation, hence the minus sign.
  MechRoom room("room_mech_test_stick_pivot", floor_and({at("phy_stick_rotate", kAt.x, kAt.y, -c.rotation)}));
  auto* stick = room.g().first_as<PhyStickRotate>("phy_stick_rotate");
  ASSERT_NE(stick, nullptr);
  if (!c.pivoted) {
    EXPECT_EQ(stick->i1, kNoEntity);
    EXPECT_EQ(stick->j1, kNoJoint);
    room.run(30);
    EXPECT_GT(stick->y(), kAt.y + 20) << "no pivot: it falls";
    return;
  }
  Entity* pin = room.g().find(stick->i1);
  ASSERT_NE(pin, nullptr);
  EXPECT_TRUE(pin->is("pin1_big"));
  EXPECT_FLOAT_EQ(pin->x(), kAt.x + c.offset.x);
  EXPECT_FLOAT_EQ(pin->y(), kAt.y + c.offset.y);
  const Vec2 anchor = MechRoom::px(room.joint(stick->j1)->GetAnchorA());
  EXPECT_NEAR(anchor.x, pin->x(), 1e-3);
  EXPECT_NEAR(anchor.y, pin->y(), 1e-3);
  // It swings about the pivot, its origin keeping 20 px from it.
  room.run(45);
  EXPECT_NEAR(std::hypot(stick->x() - pin->x(), stick->y() - pin->y()), 20, 0.5);
}

// Cases go by the rotation value, not by the direction the stick ends up pointing: -270 and 90 are
// the same orientation, yet -270 expects a pivot and 90 expects none. Normalising angles before
// choosing the pivot would break one of them.
INSTANTIATE_TEST_SUITE_P(Rotations, StickPivot,
                         ::testing::Values(PivotCase{0, true, {20, 0}}, PivotCase{270, true, {0, 20}},
                                           PivotCase{-270, true, {0, 20}}, PivotCase{180, true, {-20, 0}},
                                           PivotCase{-180, true, {-20, 0}}, PivotCase{90, false, {}}),
                         [](const auto& info) {
                           // Test names may not contain a minus sign, so -270 becomes minus270 and
                           // stays distinct from 270.
                           const int r = static_cast<int>(info.param.rotation);
                           return (r < 0 ? "minus" + std::to_string(-r) : std::to_string(r));
                         });

}  // namespace
}  // namespace dp::testing
