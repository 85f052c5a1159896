// Blow buttons and their walls, set off by every kind of trigger, and the control button.
#include <gtest/gtest.h>

#include <functional>

#include "drawing/drawn_line.h"
#include "mech_rooms.h"
#include "mechanisms/blow_walls.h"
#include "mechanisms/control_button.h"
#include "platform/render/renderer.h"

namespace dp::testing {
namespace {

constexpr Vec2 kButton{600, 588};  // on the floor
constexpr Vec2 kFarButton{1100, 588};

struct BlowCase {
  const char* name;
  nlohmann::json trigger;  // instances that come down onto the button by themselves
  std::function<void(Game&)> pour = nullptr;  // or water poured onto it
};

void pour_above_button(Game& g) {
  // A short stream, one drop above the other at the water's spacing, falling onto the button.
  for (int i = 0; i < 6; ++i) add_water(g, {kButton.x, kButton.y - 60 - 16.f * i});
}

class BlowTrigger : public ::testing::TestWithParam<BlowCase> {};

// Two walls, two buttons: the button under the trigger is the first in creation order, so it
// breaks the first wall; the far button and the second wall stay.
TEST_P(BlowTrigger, BreaksThePairedWallOnce) {
  const BlowCase& c = GetParam();
  nlohmann::json inst = {at("blow_wall", 300, 150), at("blow_wall", 900, 150), at("blow_button", kButton.x, kButton.y),
                         at("blow_button", kFarButton.x, kFarButton.y)};
  for (const auto& e : c.trigger) inst.push_back(e);
  MechRoom room(std::string("room_mech_test_blow_") + c.name, floor_and(inst));
  auto walls = room.g().all("blow_wall");
  ASSERT_EQ(walls.size(), 2u);
  const EntityId first = walls[0]->id(), second = walls[1]->id();
  const EntityId first_pin = dynamic_cast<BlowWall*>(walls[0])->i1;
  const EntityId far = room.g().all("blow_button")[1]->id();
  if (c.pour) c.pour(room.g());
  room.run(1);
  ASSERT_NE(room.g().find(first), nullptr) << "nothing is set off before the trigger arrives";

  int frames = 0;
  const size_t effects_before = room.g().render().effect_count();
  while (room.g().find(first) && frames < 180) {
    room.run(1);
    ++frames;
  }
  EXPECT_EQ(room.g().find(first), nullptr) << c.name << " broke nothing in 180 frames";
  EXPECT_EQ(room.g().find(first_pin), nullptr);
  EXPECT_EQ(room.g().count("blow_button"), 1);
  EXPECT_GE(room.g().render().effect_count(), effects_before + 2);  // red at the wall, yellow at the button
  // The trigger stays on the place of the button for a while: nothing more happens.
  room.run(60);
  EXPECT_NE(room.g().find(second), nullptr);
  EXPECT_NE(room.g().find(far), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTrigger, BlowTrigger,
    ::testing::Values(
        BlowCase{"water", nlohmann::json::array(), pour_above_button},
        BlowCase{"catch_box", {at("liquid_small_box_base", kButton.x, kButton.y - 40)}},
        // The box's left side wall stands on the button.
        BlowCase{"catch_box_wall", {at("liquid_small_box_base", kButton.x + 173, kButton.y - 40)}},
        BlowCase{"phy_wall", {at("phy_wall", kButton.x, 480)}},
        BlowCase{"phy_ball_big", {at("phy_ball_big", kButton.x, 480)}},
        BlowCase{"phy_light_wall", {at("phy_light_wall", kButton.x, 480)}},
        // A stick pivoted 20 px right of its middle tips its long arm down onto the button.
        BlowCase{"phy_stick_rotate", {at("phy_stick_rotate", kButton.x + 30, 520)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlowTrigger, ThirdButtonOfTwoWallsDoesNothingUnderABody) {
  MechRoom room("room_mech_test_blow_third",
                floor_and({at("blow_wall", 300, 150), at("blow_wall", 900, 150), at("blow_button", 200, 588),
                           at("blow_button", 1000, 588), at("blow_button", kButton.x, kButton.y),
                           at("phy_ball_big", kButton.x, 480)}));
  room.run(120);
  EXPECT_EQ(room.g().count("blow_wall"), 2);
  EXPECT_EQ(room.g().count("blow_button"), 3) << "a button beyond the walls stays";
}

TEST(BlowTrigger, BodyCreatedBeforeTheWallsHasNoListAndBreaksNothing) {
  // The lists are taken at the body's creation: a ball laid out before the walls knows none.
  MechRoom room("room_mech_test_blow_early",
                floor_and({at("phy_ball_big", kButton.x, 480), at("blow_wall", 300, 150),
                           at("blow_button", kButton.x, kButton.y)}, false));
  room.run(120);
  EXPECT_EQ(room.g().count("blow_wall"), 1);
  EXPECT_EQ(room.g().count("blow_button"), 1);
}

// --- The control button ---------------------------------------------------------------------

constexpr Vec2 kControl{640, 300};

TEST(ControlButton, FirstPressBreaksEveryButtonWallOnceAndOnlyThem) {
  MechRoom room("room_mech_test_control",
                floor_and({at("blow_by_button", 100, 100), at("blow_by_button", 132, 100), at("blow_by_button", 164, 100),
                           at("wall_blow", 400, 100), at("fix_wall", 500, 100), at("cntrl_button", kControl.x, kControl.y)}));
  Entity* button = room.g().first("cntrl_button");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->frame, 0);
  EXPECT_EQ(room.g().count("rect_pin2"), 3);
  const size_t effects = room.g().render().effect_count();
  room.h.click(kControl.x, kControl.y);
  EXPECT_EQ(button->frame, 1);
  EXPECT_EQ(room.g().count("blow_by_button"), 0);
  EXPECT_EQ(room.g().count("rect_pin2"), 0);
  EXPECT_EQ(room.g().render().effect_count(), effects + 3);
  EXPECT_EQ(room.g().count("wall_blow"), 1) << "the go button's walls are not the control button's";
  EXPECT_EQ(room.g().count("rect_pin"), 1);
  EXPECT_EQ(room.g().count("fix_wall"), 1);
  // A press on the button is not the start of a line.
  EXPECT_EQ(room.g().state<DrawnLine>().point_count(), 0);

  // Pressed again: nothing more, the button stays used.
  room.g().create("blow_by_button", 300, 100);
  room.h.click(kControl.x, kControl.y);
  EXPECT_EQ(button->frame, 1);
  EXPECT_EQ(room.g().count("blow_by_button"), 1);
}

TEST(ControlButton, WithNoWallLeftAPressOnlyUsesTheButton) {
  MechRoom room("room_mech_test_control_empty", floor_and({at("cntrl_button", kControl.x, kControl.y)}));
  const size_t effects = room.g().render().effect_count();
  room.h.click(kControl.x, kControl.y);
  EXPECT_EQ(room.g().first("cntrl_button")->frame, 1);
  EXPECT_EQ(room.g().render().effect_count(), effects);
}

}  // namespace
}  // namespace dp::testing
