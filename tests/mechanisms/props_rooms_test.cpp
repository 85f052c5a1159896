// The prop test rooms (content/rooms/room_props_test_*.json), played: bodies float or sink by
// their density against the water's (2), the boat floats and is pushed along, shells and
// bullets sink. The water's checks are loose (near the surface, down at the floor), since the
// liquid's solver may change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "harness.h"
#include "liquid/static_water.h"
#include "mechanisms/boat.h"
#include "mechanisms/selectable_bodies.h"

namespace dp::testing {
namespace {

void expect_known_kinds(Harness& h) {
  for (const InstanceDef& def : h.game->room().instances)
    EXPECT_NE(h.game->kinds().find(def.kind), nullptr) << h.game->room_name() << ":" << def.line << " " << def.kind;
}

// The float room's pool: floor at y 744, the water's surface near 580.
constexpr float kPoolFloor = 744;
constexpr float kFloatsAbove = 640;

struct DropCase {
  const char* kind;
  Vec2 press;
  bool picked;  // one of the scene's six: dropped by its timer; else dropped by the tap
  bool floats;
};

class FloatRoom : public ::testing::TestWithParam<DropCase> {};

TEST_P(FloatRoom, ABodyDroppedInTheWaterFloatsOrSinksByItsDensity) {
  const DropCase& c = GetParam();
  Harness h("room_props_test_float");
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  expect_known_kinds(h);
  ASSERT_GT(h.game->first_as<StaticWater>("static_water_cntrl")->list.iCnt(), 200);
  Entity* body = h.game->first(c.kind);
  ASSERT_NE(body, nullptr);
  h.run(30);
  h.click(c.press.x, c.press.y);
  if (c.picked) {
    EXPECT_FLOAT_EQ(body->x(), kPickedBodyPlace.x);
    h.run(PickDropScene::kDefaultDropAfter);
  }
  EXPECT_TRUE(body->physics_on());
  h.run(420);
  if (c.floats) {
    EXPECT_LT(body->y(), kFloatsAbove) << "it stays near the surface";
    EXPECT_GT(body->y(), 480) << "it came down into the water";
  } else {
    EXPECT_GT(body->y(), kPoolFloor - 70) << "it sank to the floor";
  }
}

INSTANTIATE_TEST_SUITE_P(Props, FloatRoom,
                         ::testing::Values(DropCase{"metal_box", {120, 150}, true, false},
                                           DropCase{"half_metal_box", {120, 300}, true, false},
                                           DropCase{"ball", {120, 430}, true, true},
                                           DropCase{"ball_half", {904, 145}, true, true},
                                           DropCase{"ball_half1", {904, 295}, true, false},
                                           DropCase{"half_metal_box1", {904, 430}, true, true},
                                           DropCase{"light_ball", {420, 150}, false, true},
                                           DropCase{"Jar", {604, 140}, false, false}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST(BoatRoom, TheBoatFloatsAndIsPushedRightWhileShellsAndBulletsSink) {
  Harness h("room_props_test_boat");
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  expect_known_kinds(h);
  auto* boat = h.game->first_as<Boat>(kBoatKind);
  ASSERT_NE(boat, nullptr);
  h.run(100);
  const float x0 = boat->x();
  h.run(600);
  EXPECT_EQ(boat->start_move, 1);
  EXPECT_GT(boat->x(), x0 + 5) << "pushed along";
  EXPECT_LT(boat->y(), 640) << "afloat, not on the floor (744)";
  EXPECT_GT(boat->y(), 520);
  for (const char* kind : {kShellKind, kBulletKind}) {
    const float rest = std::string(kind) == kShellKind ? 740 : 720;
    const std::vector<Entity*> all = h.game->all(kind);
    ASSERT_EQ(all.size(), 2u);
    for (Entity* e : all) {
      EXPECT_FALSE(e->physics_on()) << kind;
      EXPECT_GE(e->y(), rest) << kind;
      EXPECT_LT(e->y(), rest + 3) << kind;
    }
  }
}

TEST(SceneryRoom, TheStirrerHangsInThePoolAndTheWallWithAHoleStandsInItsSlot) {
  Harness h("room_props_test_scenery");
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  expect_known_kinds(h);
  EXPECT_EQ(h.game->count("bricks"), 16);
  Entity* stirrer = h.game->first("force_to_melecula");
  ASSERT_NE(stirrer, nullptr);
  const Entity* flame = h.game->first("flames");
  ASSERT_NE(flame, nullptr);
  const float frame0 = flame->frame;
  h.run(300);
  EXPECT_NE(flame->frame, frame0) << "the flames flicker";
  EXPECT_NEAR(std::hypot(stirrer->x() - 312, stirrer->y() - 356), 244, 2) << "still on its pin";
  // The bricks stand as they were stacked, on a 32 px grid (each contact gives a little).
  for (Entity* b : h.game->all("bricks")) {
    const float dy = std::fmod(b->y(), 32.f), dx = std::fmod(b->x(), 32.f);
    EXPECT_TRUE(dy < 3 || dy > 29) << b->y();
    EXPECT_TRUE(dx < 1.5f || dx > 30.5f) << b->x();
  }
  const Entity* lower = h.game->first("water_hole2");
  const Entity* upper = h.game->first("water_hole1");
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NEAR(lower->y() - upper->y(), 135, 2);
  EXPECT_NEAR(lower->physics_rotation(), 90, 5) << "upright in its slot";
}

}  // namespace
}  // namespace dp::testing
