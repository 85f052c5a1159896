// Pinned walls: each wall kind's pin, its position and the two anchors; a pinned wall does not
// move, and without its pin it falls. The measuring stick hangs from one joint.
#include <gtest/gtest.h>

#include <cmath>

#include "mech_rooms.h"
#include "mechanisms/blow_walls.h"
#include "mechanisms/mechanism_state.h"
#include "mechanisms/walls.h"
#include "platform/physics/physics_body.h"

namespace dp::testing {
namespace {

struct PinCase {
  const char* kind;
  float xscale;
  const char* pin_kind;
  Vec2 pin_offset;  // from the wall's position
  Vec2 anchor1, anchor2;  // from the wall's position
  bool pin_visible;
};

class Pinning : public ::testing::TestWithParam<PinCase> {};

TEST_P(Pinning, PinAndAnchorsFollowTheWallsTable) {
  const PinCase& c = GetParam();
  constexpr Vec2 kAt{400, 300};
  MechRoom room("room_mech_test_pins", floor_and({scaled(at(c.kind, kAt.x, kAt.y), c.xscale)}, false));
  auto* wall = dynamic_cast<PinnedWall*>(room.g().all(c.kind).back());  // after the floor
  ASSERT_NE(wall, nullptr);
  Entity* pin = room.g().find(wall->i1);
  ASSERT_NE(pin, nullptr);
  EXPECT_TRUE(pin->is(c.pin_kind));
  EXPECT_FLOAT_EQ(pin->x(), kAt.x + c.pin_offset.x);
  EXPECT_FLOAT_EQ(pin->y(), kAt.y + c.pin_offset.y);
  EXPECT_EQ(pin->visible, c.pin_visible);
  ASSERT_NE(room.joint(wall->j1), nullptr);
  ASSERT_NE(room.joint(wall->j2), nullptr);
  for (auto [handle, anchor] : {std::pair{wall->j1, c.anchor1}, std::pair{wall->j2, c.anchor2}}) {
    b2Joint* j = room.joint(handle);
    ASSERT_EQ(j->GetType(), e_revoluteJoint);
    auto* r = static_cast<b2RevoluteJoint*>(j);
    EXPECT_FALSE(r->IsLimitEnabled());
    EXPECT_FALSE(r->IsMotorEnabled());
    EXPECT_FALSE(r->GetCollideConnected());
    const Vec2 a = MechRoom::px(j->GetAnchorA());
    EXPECT_NEAR(a.x, kAt.x + anchor.x, 1e-3);
    EXPECT_NEAR(a.y, kAt.y + anchor.y, 1e-3);
  }
  // Held by two joints to an immovable pin, the wall stays where it was put.
  room.run(60);
  EXPECT_NEAR(wall->x(), kAt.x, 0.1);
  EXPECT_NEAR(wall->y(), kAt.y, 0.1);
  // Without its pin it falls.
  pin->destroy();
  room.run(30);
  EXPECT_GT(wall->y(), kAt.y + 20);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWallKind, Pinning,
    ::testing::Values(
        PinCase{"fix_wall", 1, "rect_pin1", {16, 16}, {5, 16}, {27, 16}, false},
        PinCase{"wall_blow", 1, "rect_pin", {16, 16}, {5, 16}, {27, 16}, false},
        PinCase{"blow_by_button", 1, "rect_pin2", {16, 16}, {5, 16}, {27, 16}, false},
        PinCase{"blow_wall", 0.25f, "pin1_blow", {0, 0}, {-128, 0}, {128, 0}, false},
        PinCase{"unv_wall", 0.5f, "pin1", {0, 0}, {-256, 0}, {256, 0}, false},
        PinCase{"unv_wall_no_friction", 1, "pin1", {0, 0}, {-200, 0}, {200, 0}, false},
        PinCase{"small_unv_wall", 1, "pin1", {0, 0}, {-10, 0}, {10, 0}, false},
        PinCase{"wall_special", 1, "pin1", {0, 0}, {-40, 0}, {40, 0}, true},
        PinCase{"bath_part", 1, "pin1", {0, 0}, {-50, 0}, {50, 0}, false}),
    [](const auto& info) { return std::string(info.param.kind); });

TEST(Pinning, SlickWallLetsABodySlideWhereAnOrdinaryWallHoldsIt) {
  // Two walls tilted 20 degrees, a plank laid on each: it slides off the slick one only.
  MechRoom room("room_mech_test_slick",
                floor_and({at("unv_wall_no_friction", 300, 300, -20), scaled(at("unv_wall", 900, 300, -20), 0.39f),
                           at("phy_wall", 300, 250, -20), at("phy_wall", 900, 250, -20)}, false));
  auto planks = room.g().all("phy_wall");
  ASSERT_EQ(planks.size(), 2u);
  const Vec2 slick0 = planks[0]->pos(), rough0 = planks[1]->pos();
  room.run(90);
  EXPECT_GT(std::hypot(planks[0]->x() - slick0.x, planks[0]->y() - slick0.y), 60);
  EXPECT_LT(std::hypot(planks[1]->x() - rough0.x, planks[1]->y() - rough0.y), 30);
}

TEST(MeasureStick, HangsFromAVisiblePin760PxAboveAndSwings) {
  MechRoom room("room_mech_test_stick", nlohmann::json::array({at("press_measure_stick", 500, 780)}));
  auto* stick = room.g().first_as<MeasureStick>("press_measure_stick");
  ASSERT_NE(stick, nullptr);
  Entity* pin = room.g().find(stick->i1);
  ASSERT_NE(pin, nullptr);
  EXPECT_TRUE(pin->is("pin1"));
  EXPECT_TRUE(pin->visible);
  EXPECT_FLOAT_EQ(pin->x(), 500);
  EXPECT_FLOAT_EQ(pin->y(), 20);
  const int j1 = room.g().state<MechanismState>().j1;
  b2Joint* j = room.joint(j1);
  ASSERT_NE(j, nullptr);
  ASSERT_EQ(j->GetType(), e_revoluteJoint);
  EXPECT_FALSE(static_cast<b2RevoluteJoint*>(j)->IsLimitEnabled());
  EXPECT_FALSE(static_cast<b2RevoluteJoint*>(j)->IsMotorEnabled());
  EXPECT_NEAR(MechRoom::px(j->GetAnchorA()).y, 20, 1e-3);
  // Pushed sideways it swings about the pin: it turns, and its origin keeps 760 px from it.
  room.run(1);
  set_body_velocity(stick->body(), {200, 0});
  room.run(20);
  EXPECT_GT(std::abs(stick->physics_rotation()), 2);
  EXPECT_NEAR(std::hypot(stick->x() - 500, stick->y() - 20), 760, 1);
}

}  // namespace
}  // namespace dp::testing
