// The wall eraser: it wipes removable walls, and only them, while the pointer is held after a
// press above y 630, one wall a frame; a press on a removable wall removes it outright; the go
// button's breaking of every `rect_pin` frees them too. And the eraser room, played.
#include <gtest/gtest.h>

#include <functional>

#include "drawing/drawn_line.h"
#include "harness.h"
#include "liquid/liquid_rooms.h"
#include "liquid/static_water.h"
#include "mechanisms/walls.h"
#include "platform/physics/physics_world.h"

namespace dp::testing {
namespace {

// Three removable walls in a row at y 300 (x 400, 440, 480), a fixed tile right of them at 560,
// and one more removable wall low down at (700, 660), below the band.
struct EraserRoom {
  EraserRoom()
      : file("room_eraser", nlohmann::json::array({at("removable_wall", 400, 300), at("removable_wall", 440, 300),
                                                     at("removable_wall", 480, 300), at("fix_wall", 560, 300),
                                                     at("removable_wall", 700, 660), at("remove_by_mouse_cntrl", 0, 0)})),
        h({}, {}, {}, file.path) {}
  Game& g() { return *h.game; }
  int walls() { return g().count(kRemovableWallKind); }
  int pins() { return g().count(kRectPinKind); }
  // A drag along y from x0 to x1 in steps of 8 px a frame, after a press at `from`.
  void drag(Vec2 from, float y, float x0, float x1) {
    h.press(from.x, from.y);
    h.run(1);
    for (float x = x0; x <= x1; x += 8) {
      h.move(x, y);
      h.run(1);
    }
  }

  TempRoom file;
  Harness h;
};

TEST(WallEraser, EachRemovableWallHasItsOwnHiddenPinAtTwoPoints) {
  EraserRoom room;
  ASSERT_TRUE(room.g().ok()) << room.g().error();
  auto* wall = room.g().first_as<RemovableWall>(kRemovableWallKind);
  ASSERT_NE(wall, nullptr);
  Entity* pin = room.g().find(wall->i1);
  ASSERT_NE(pin, nullptr);
  EXPECT_TRUE(pin->is(kRectPinKind));
  EXPECT_FALSE(pin->visible);
  EXPECT_FLOAT_EQ(pin->x(), 416);
  EXPECT_FLOAT_EQ(pin->y(), 316);
  EXPECT_NE(room.g().physics().joint(wall->j1), nullptr);
  EXPECT_NE(room.g().physics().joint(wall->j2), nullptr);
  room.h.run(60);
  EXPECT_FLOAT_EQ(wall->y(), 300) << "held still";
  EXPECT_EQ(room.pins(), 4);
}

TEST(WallEraser, APressInTheBandAndADragWipeEachWallCrossedOneAFrame) {
  EraserRoom room;
  room.h.press(380, 316);
  room.h.run(1);
  EXPECT_EQ(room.g().state<DrawnLine>().remove_enable, true);
  EXPECT_EQ(room.walls(), 4);
  for (int wiped = 1; wiped <= 3; ++wiped) {
    room.h.move(416.f + 40.f * static_cast<float>(wiped - 1), 316);
    room.h.run(1);
    EXPECT_EQ(room.walls(), 4 - wiped);  // the low wall stays
    EXPECT_EQ(room.pins(), 4 - wiped) << "the wall's pin goes with it";
  }
  // Over the fixed tile: it stays.
  room.h.move(576, 316);
  room.h.run(1);
  EXPECT_EQ(room.g().count("fix_wall"), 1);
  EXPECT_EQ(room.g().count("rect_pin1"), 1);
  // The marker followed the pointer.
  EXPECT_FLOAT_EQ(room.g().first("target")->x(), 576);
  room.h.release(576, 316);
  room.h.run(1);
  EXPECT_EQ(room.g().state<DrawnLine>().remove_enable, false);
}

struct NoWipeCase {
  const char* name;
  std::function<void(EraserRoom&)> play;
};

class WallEraserLeaves : public ::testing::TestWithParam<NoWipeCase> {};

TEST_P(WallEraserLeaves, TheWallsStandingWhenThePointerIsNotHeldFromTheBand) {
  EraserRoom room;
  GetParam().play(room);
  EXPECT_EQ(room.walls(), 4);
  EXPECT_EQ(room.pins(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, WallEraserLeaves,
    ::testing::Values(
        NoWipeCase{"pressed_below_the_band",
                   [](EraserRoom& r) {
                     r.drag({380, 650}, 316, 380, 520);
                     EXPECT_EQ(r.g().state<DrawnLine>().remove_enable, false);
                   }},
        NoWipeCase{"released_before_the_drag",
                   [](EraserRoom& r) {
                     r.h.press(380, 316);
                     r.h.release(380, 316);
                     r.h.run(1);
                     for (float x = 380; x <= 520; x += 8) {
                       r.h.move(x, 316);
                       r.h.run(1);
                     }
                   }},
        NoWipeCase{"moved_over_without_a_press",
                   [](EraserRoom& r) {
                     for (float x = 380; x <= 520; x += 8) {
                       r.h.move(x, 316);
                       r.h.run(1);
                     }
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WallEraser, APressOnARemovableWallRemovesItAnywhere) {
  EraserRoom room;
  room.h.click(716, 676);  // below the band: the eraser is not armed, the wall goes all the same
  EXPECT_EQ(room.g().state<DrawnLine>().remove_enable, false);
  EXPECT_EQ(room.walls(), 3);
  EXPECT_EQ(room.pins(), 3);
  room.h.click(570, 310);  // a fixed tile does not go
  EXPECT_EQ(room.g().count("fix_wall"), 1);
}

TEST(WallEraser, ShowsTheMagnifierWhileThePointerIsInTheBand) {
  EraserRoom room;
  room.h.move(400, 630);
  room.h.run(1);
  EXPECT_TRUE(room.g().view(1).visible);
  room.h.move(400, 631);
  room.h.run(1);
  EXPECT_FALSE(room.g().view(1).visible);
}

TEST(WallEraser, TheGoButtonFreesRemovableWallsWithTheGoBreakableOnes) {
  TempRoom file("room_Drizzlepot_eraser_go",
                nlohmann::json::array({at("replay", 330, 700), at("fixture_from_mouse_cntrl", 0, 0),
                                       at("wall_blow", 200, 200), at("removable_wall", 600, 300)}));
  Harness h({}, {}, {}, file.path);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  h.run(2);
  h.press(800, 400);
  h.run(1);
  h.move(850, 400);
  h.run(6);
  h.release(850, 400);
  h.run(1);
  h.click(450, 700);  // go
  EXPECT_EQ(h.game->count("wall_blow"), 0);
  EXPECT_EQ(h.game->count(kRectPinKind), 0);
  Entity* wall = h.game->first(kRemovableWallKind);
  ASSERT_NE(wall, nullptr);
  h.run(30);
  EXPECT_GT(wall->y(), 320) << "without its pin it falls";
}

// --- The eraser room, played -----------------------------------------------------------------

TEST(EraserRoom, WipingTheDamLetsTheWaterIntoTheCatchBox) {
  Harness h("room_props_test_eraser");
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  for (const InstanceDef& def : h.game->room().instances)
    EXPECT_NE(h.game->kinds().find(def.kind), nullptr) << def.line << " " << def.kind;
  auto* water = h.game->first_as<StaticWater>("static_water_cntrl");
  ASSERT_NE(water, nullptr);
  EXPECT_GT(water->list.iCnt(), 200);
  const int tiles = h.game->count("fix_wall");
  h.run(120);
  EXPECT_EQ(water->cnt, 0) << "the dam holds";
  // Down the dam from above it.
  h.press(496, 250);
  h.run(1);
  for (float y = 260; y <= 520; y += 10) {
    h.move(496, y);
    h.run(1);
  }
  h.release(496, 520);
  h.run(1);
  EXPECT_EQ(h.game->count(kRemovableWallKind), 3) << "only the three practice tiles are left";
  EXPECT_EQ(h.game->count("fix_wall"), tiles);
  h.run(400);
  EXPECT_GT(water->cnt, 0);
}

}  // namespace
}  // namespace dp::testing
