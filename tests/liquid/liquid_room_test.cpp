// The static water, the catch box and the blow walls in running rooms.
#include <gtest/gtest.h>

#include <cmath>

#include "liquid/catch_box.h"
#include "liquid/row_fill.h"
#include "liquid/static_water.h"
#include "liquid_rooms.h"
#include "mechanisms/blow_walls.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"

namespace dp::testing {
namespace {

StaticWater* water(Harness& h) { return h.game->first_as<StaticWater>("static_water_cntrl"); }

// A catch box on a floor, at (600, 592): its counting zone spans x 436..764, y 482..584.
nlohmann::json box_room(nlohmann::json extra = nlohmann::json::array()) {
  nlohmann::json inst = nlohmann::json::array();
  for (float x = 450; x <= 750; x += 100) inst.push_back(at("bath_part", x, 608));
  for (auto& e : extra) inst.push_back(e);
  inst.push_back(at("liquid_small_box_base", 600, 592));
  inst.push_back(at("static_water_cntrl", 0, 0));
  return inst;
}

TEST(StaticWater, BasinLevelFillsItsRowsAndItsWallsHoldTheWater) {
  Harness h("room_Drizzlepot_06");
  StaticWater* w = water(h);
  ASSERT_NE(w, nullptr);
  // Path 145 spans x 100..660 at the bottom y 495; rows 310 .. 478, 33 particles each (their
  // places are row_fill's; the water has settled from them to its own volume by now).
  ASSERT_EQ(w->basins.size(), 1u);
  EXPECT_EQ(w->basins[0].path, "145");
  ASSERT_EQ(w->list.iCnt(), 22 * 33);
  EXPECT_EQ(h.game->particles().flags(w->list.pid[0]), 256u);
  // At rest, one particle per 256 px^2 across the 560 px basin: the water stands about
  // 726 * 256 / 560 = 332 px deep, its top near y 163 (the fill's top row was at 310).
  float top = 1e9f;
  for (int i = 0; i < w->list.iCnt(); ++i) top = std::min(top, w->list.read(h.game->particles(), i).y);
  EXPECT_NEAR(top, 495 - 332 + 8, 16);

  // Left alone the basin keeps all of its water: the outline and the walls agree.
  h.run(240);
  int outside = 0;
  for (int i = 0; i < w->list.iCnt(); ++i) {
    const ParticleReadBack p = w->list.read(h.game->particles(), i);
    outside += (p.x < 84 || p.x > 700 || p.y > 500) ? 1 : 0;
  }
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(w->cnt, 0);
}

// A room of two basins fills the first, then the second, into the one list.
TEST(StaticWater, TwoBasinsFillInTheirOrder) {
  Harness h("room_Drizzlepot9_test_breakable");
  StaticWater* w = water(h);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->basins.size(), 2u);
  const Content& c = h.game->content();
  const std::vector<Vec2> first = fill_basin_rows(c.path(w->basins[0].path)->points, 200, 300);
  const std::vector<Vec2> second = fill_basin_rows(c.path(w->basins[1].path)->points, 200, 300);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(w->list.iCnt(), static_cast<int>(first.size() + second.size()));
  // The water has settled from the rows, each basin's particles staying on their own side of
  // the gap between the two outlines.
  auto span = [&](const std::string& path) {
    float lo = 1e9f, hi = -1e9f;
    for (Vec2 p : c.path(path)->points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    return std::pair(lo, hi);
  };
  const float gap = 0.5f * (span(w->basins[0].path).second + span(w->basins[1].path).first);
  for (int i = 0; i < w->list.iCnt(); ++i) {
    const float x = w->list.read(h.game->particles(), i).x;
    if (i < static_cast<int>(first.size())) {
      EXPECT_LT(x, gap) << i;
    } else {
      EXPECT_GT(x, gap) << i;
    }
  }
}

// Where a room departs from the controller's settings and look, its file says so.
TEST(StaticWater, TheRoomsLiquidDepartsFromTheDefaults) {
  TempRoom room("room_liquid_test_departs", box_room(), true,
                {{"liquid", {{"density", 3}, {"max_count", 20000}, {"tint", {0, 0, 255}}, {"alpha", 0.7}}}});
  Harness h({}, {}, {}, room.path);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  StaticWater* w = water(h);
  EXPECT_FLOAT_EQ(w->settings.density, 3);
  EXPECT_FLOAT_EQ(h.game->particles().settings().density, 3);
  EXPECT_EQ(h.game->particles().settings().max_count, 20000);
  EXPECT_EQ(w->renderer().config().layers[0].tint, colors::blue);
  EXPECT_FLOAT_EQ(w->renderer().config().layers[0].alpha, 0.7f);
  EXPECT_FLOAT_EQ(w->settings.radius, 8) << "what the room does not say stays";
  EXPECT_EQ(w->settings.flags, 256u);
}

TEST(StaticWater, RoomThatStartsDryHasNoWater) {
  TempRoom room("room_liquid_test_empty", box_room(), true, {{"basins", nlohmann::json::array()}});
  Harness h({}, {}, {}, room.path);
  StaticWater* w = water(h);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->basins.empty());
  EXPECT_EQ(w->list.iCnt(), 0);
  h.run(2);
  EXPECT_EQ(h.state()["liquid"][0]["iCnt"], 0);
}

TEST(StaticWater, CountsParticlesInAndOutOfTheCatchBox) {
  TempRoom room("room_liquid_test_count", box_room());
  Harness h({}, {}, {}, room.path);
  StaticWater* w = water(h);
  ASSERT_NE(w, nullptr);
  std::vector<particles::ParticleHandle> in;
  for (int k = 0; k < 5; ++k) in.push_back(add_water(*h.game, {480.f + 40.f * k, 560}));
  add_water(*h.game, {300, 560});  // beside the box
  h.run(1);
  EXPECT_EQ(w->cnt, 5);
  EXPECT_EQ(w->list.color_id[0], 1);
  EXPECT_EQ(w->list.color_id[5], 0);

  // One splashes out, one comes in: the count follows in the next frame.
  h.game->particles().set_position(in[0], 300, 400);
  h.game->particles().set_position(w->list.pid[5], 600, 540);
  h.run(1);
  EXPECT_EQ(w->cnt, 5);
  EXPECT_EQ(w->list.color_id[0], 0);
  EXPECT_EQ(w->list.color_id[5], 1);
  h.game->particles().set_position(in[1], 300, 400);
  h.run(1);
  EXPECT_EQ(w->cnt, 4);
  const auto state = h.state();
  EXPECT_EQ(state["liquid"][0]["kind"], "static_water_cntrl");
  EXPECT_EQ(state["liquid"][0]["cnt"], 4);
  EXPECT_EQ(state["liquid"][0]["iCnt"], 6);
}

TEST(StaticWater, WithoutACatchBoxNothingIsCounted) {
  TempRoom room("room_liquid_test_nobox", nlohmann::json::array({at("static_water_cntrl", 0, 0),
                                                                 at("rect_move", 600, 592)}));
  Harness h({}, {}, {}, room.path);
  add_water(*h.game, {600, 540});  // inside the stray zone, but there is no catch box
  h.run(1);
  EXPECT_EQ(water(h)->cnt, 0);
}

TEST(CatchBox, SideWallsJointsAndZoneFollowTheBox) {
  TempRoom room("room_liquid_test_box", box_room());
  Harness h({}, {}, {}, room.path);
  auto* box = h.game->first_as<CatchBox>("liquid_small_box_base");
  ASSERT_NE(box, nullptr);
  Entity* left = h.game->find(box->i1);
  Entity* right = h.game->find(box->i2);
  ASSERT_TRUE(left && right);
  // w x h = 340 x 16: (x - w/2 - h/2 + 5, y + h/2) and (x + w/2 + h/2 - 5, y + h/2).
  EXPECT_FLOAT_EQ(left->x(), 600 - 170 - 8 + 5);
  EXPECT_FLOAT_EQ(right->x(), 600 + 170 + 8 - 5);
  EXPECT_FLOAT_EQ(left->y(), 600);
  EXPECT_NEAR(left->physics_rotation(), 90, 1e-3);
  EXPECT_TRUE(h.game->physics().joint_exists(box->jpr1));
  EXPECT_TRUE(h.game->physics().joint_exists(box->jpr2));
  EXPECT_EQ(h.game->count("rect_move"), 1);

  // Tilted and moved, the zone follows at the end of the same frame, turned by the same angle.
  h.run(1);
  box->set_angle(-20);  // 20 degrees clockwise
  box->move_to({640, 520});
  h.run(1);
  Entity* zone = h.game->first("rect_move");
  EXPECT_NEAR(zone->x(), box->x(), 1e-4);
  EXPECT_NEAR(zone->y(), box->y(), 1e-4);
  EXPECT_NEAR(zone->angle(), -box->physics_rotation(), 1e-4);
  EXPECT_LT(zone->angle(), -1);  // still tilted clockwise after the step
  // The side walls came along with the box (zero-travel joints).
  EXPECT_NEAR(std::hypot(h.game->find(box->i1)->x() - box->x(), h.game->find(box->i1)->y() - box->y()),
              std::hypot(173.f, 8.f), 2.f);
}

// Two blow walls and three blow buttons: button k breaks wall k, the third breaks nothing.
nlohmann::json blow_room() {
  return box_room(nlohmann::json::array({at("blow_wall", 300, 200), at("blow_wall", 900, 200),
                                         at("blow_button", 200, 400), at("blow_button", 1000, 400),
                                         at("blow_button", 100, 300)}));
}

TEST(BlowWalls, ParticlesOnAButtonBreakItsOwnWallOnce) {
  TempRoom room("room_liquid_test_blow", blow_room());
  Harness h({}, {}, {}, room.path);
  auto walls = h.game->all("blow_wall");
  auto buttons = h.game->all("blow_button");
  ASSERT_EQ(walls.size(), 2u);
  ASSERT_EQ(buttons.size(), 3u);
  const EntityId wall0 = walls[0]->id(), wall1 = walls[1]->id();
  const EntityId pin0 = dynamic_cast<BlowWall*>(walls[0])->i1;
  ASSERT_NE(h.game->find(pin0), nullptr);
  EXPECT_TRUE(h.game->find(pin0)->is("pin1_blow"));
  EXPECT_EQ(water(h)->blow.iCntB, 2);

  // The third button (beyond the walls) is found but matches nothing.
  add_water(*h.game, {100, 300});
  h.run(1);
  EXPECT_EQ(h.game->count("blow_button"), 3);
  EXPECT_EQ(h.game->count("blow_wall"), 2);

  // Two particles on the first button in the same frame: its wall breaks once.
  add_water(*h.game, {200, 400});
  add_water(*h.game, {203, 401});
  const size_t effects = h.game->render().effect_count();
  h.run(1);
  EXPECT_EQ(h.game->find(wall0), nullptr);
  EXPECT_EQ(h.game->find(pin0), nullptr);
  EXPECT_NE(h.game->find(wall1), nullptr);
  EXPECT_EQ(h.game->count("blow_button"), 2);
  EXPECT_EQ(h.game->render().effect_count(), effects + 2);  // red at the wall, yellow at the button
}

TEST(BlowWalls, SurplusWallHasNoButtonAndTheCatchBoxSetsButtonsOff) {
  // One button, two walls: the second wall never breaks. The button lies on the catch box,
  // whose end-of-frame check sets it off.
  TempRoom room("room_liquid_test_blow_box",
                box_room(nlohmann::json::array({at("blow_wall", 300, 200), at("blow_wall", 900, 200),
                                                at("blow_button", 600, 590)})));
  Harness h({}, {}, {}, room.path);
  const EntityId wall1 = h.game->all("blow_wall")[1]->id();
  h.run(1);
  EXPECT_EQ(h.game->count("blow_button"), 0);
  EXPECT_EQ(h.game->count("blow_wall"), 1);
  EXPECT_NE(h.game->find(wall1), nullptr);
}

TEST(Containers, BathPartStaysPinnedAndLargeBoxOpensOnce) {
  TempRoom room("room_liquid_test_large_box",
                nlohmann::json::array({at("bath_part", 200, 300), at("liquid_box_base", 640, 600)}));
  Harness h({}, {}, {}, room.path);
  Entity* bath = h.game->first("bath_part");
  ASSERT_NE(bath, nullptr);
  auto* large = h.game->first_as<LargeBox>("liquid_box_base");
  ASSERT_NE(large, nullptr);
  h.run(60);
  EXPECT_NEAR(bath->x(), 200, 0.5);
  EXPECT_NEAR(bath->y(), 300, 0.5);
  Entity* pin = h.game->find(dynamic_cast<BathPart*>(bath)->i1);
  ASSERT_NE(pin, nullptr);
  EXPECT_FALSE(pin->visible);

  // Pressing the right wall replaces it by a hole piece 254 px lower; pressing there again
  // meets the hole piece, which opens nothing.
  Entity* right = h.game->find(large->i2);
  ASSERT_NE(right, nullptr);
  const Vec2 wall_at = right->pos();
  h.click(wall_at.x, wall_at.y);
  EXPECT_EQ(h.game->find(large->i2), nullptr);
  ASSERT_EQ(h.game->count("water_hole2"), 1);
  Entity* hole = h.game->first("water_hole2");
  // (the box is falling freely: one step of fall lies between the press and the look)
  EXPECT_NEAR(hole->x(), wall_at.x, 1);
  EXPECT_NEAR(hole->y(), wall_at.y + 254, 4);
  EXPECT_NE(h.game->find(large->i1), nullptr);
  h.click(hole->x(), hole->y() - 100);
  EXPECT_EQ(h.game->count("water_hole2"), 1);
  EXPECT_EQ(h.game->count("water_hole1"), 0);
}

}  // namespace
}  // namespace dp::testing
