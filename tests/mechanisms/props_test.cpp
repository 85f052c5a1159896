// Props: the choice among the six bodies of the pick-and-drop scene, bodies dropped by a tap,
// the drawing order of bricks, the rope a pin hangs, the wall with a hole, the stirrer, the
// boat with its cannon, and shells and bullets sinking through their bands.
#include <gtest/gtest.h>

#include <cmath>

#include "mech_rooms.h"
#include "mechanisms/boat.h"
#include "mechanisms/hanging_rope.h"
#include "mechanisms/mechanism_state.h"
#include "mechanisms/scenery_props.h"
#include "mechanisms/selectable_bodies.h"
#include "mechanisms/tap_bodies.h"
#include "platform/physics/physics_body.h"
#include "platform/render/renderer.h"

namespace dp::testing {
namespace {

// --- The choice ------------------------------------------------------------------------------

// A scene that counts the picks it hears of, as a measuring scene resets its read-outs.
class CountingScene : public PickDropScene {
 public:
  // The tests read this count to tell a press that chose a body from one that was ignored, which
  // the flags alone would not show for a repeated press on the same body.
  void body_picked() override { ++picks; }
  int picks = 0;
};
// The second name ties the test scene to the ordinary scene's kind, so a lookup by
// kPickDropSceneKind, as in ChoiceRoom::scene(), finds this class.
void register_counting_scene(KindRegistry& k) { k.add_class<CountingScene>("test_pick_scene", kPickDropSceneKind); }

// The six bodies in a row at y 200, 120 px apart, in flag order, and the scene.
constexpr float kRowY = 200;
// Flag 0 stands at x 100 and flag 5 at x 700. The layout and the presses share this function, so a
// press lands on a body that is still in its starting place.
float column_of(int flag) { return 100.f + 120.f * static_cast<float>(flag); }

// A room for the choice tests that swaps the ordinary scene for the counting one. The Harness
// needs the extra registration function for that, which is why MechRoom does not serve here.
struct ChoiceRoom {
  // The default of 600 frames keeps the scene's timer from closing the choice while a test is
  // still pressing bodies. Tests of the timer itself pass a small number.
  explicit ChoiceRoom(int drop_after = 600) : file("room_props_choice", layout(drop_after)),
                                              h({}, {}, {register_counting_scene}, file.path) {}
  static nlohmann::json layout(int drop_after) {
    nlohmann::json inst = nlohmann::json::array();
    for (int f = 0; f < 6; ++f) {
      nlohmann::json body = at(kSelectableKinds[static_cast<size_t>(f)], column_of(f), kRowY);
      if (f == 2) body["fields"] = {{"pick", 1}};
      inst.push_back(body);
    }
    nlohmann::json scene = at("test_pick_scene", 0, 0);
    scene["fields"] = {{"drop_after", drop_after}};
    inst.push_back(scene);
    return inst;
  }
  Game& g() { return *h.game; }
  Entity* body(int flag) { return g().first(kSelectableKinds[static_cast<size_t>(flag)]); }
  CountingScene* scene() { return g().first_as<CountingScene>(kPickDropSceneKind); }
  // Returns a copy, so a test must call it again after each action to see new flags.
  std::array<int, 6> flags() { return g().state<MechanismState>().select_obj; }
  // Presses the body's starting column, not its present position. Once a body has been picked it
  // is parked elsewhere, and a press on it has to aim at kPickedBodyPlace.
  void press_body(int flag) { h.click(column_of(flag), kRowY); }

  // The file must be declared before the harness: members are built in declaration order, and the
  // harness takes file.path in its constructor.
  TempRoom file;
  Harness h;
};

class PickingOne : public ::testing::TestWithParam<int> {};

TEST_P(PickingOne, SetsItsFlagAloneParksItAndLocksTheOthersOut) {
  const int flag = GetParam();
  ChoiceRoom room;
  ASSERT_TRUE(room.g().ok()) << room.g().error();
  // Without these ones the check for zeros below would prove nothing, because the flags already
  // begin at 0 in a fresh game. Restarting the room makes the scene clear them itself.
  room.g().state<MechanismState>().select_obj.fill(1);  // left over from an earlier scene
  room.g().restart_room();
  room.h.run(1);
  ASSERT_EQ(room.flags(), (std::array<int, 6>{})) << "the scene opens the choice";
  for (int f = 0; f < 6; ++f) EXPECT_FALSE(room.body(f)->physics_on()) << f;

  room.press_body(flag);
  // Starts as six zeros, so picking flag 4, for example, must give exactly 0, 0, 0, 0, 1, 0.
  std::array<int, 6> expected{};
  expected[static_cast<size_t>(flag)] = 1;
  EXPECT_EQ(room.flags(), expected);
  EXPECT_EQ(room.scene()->picks, 1);
  Entity* picked = room.body(flag);
  EXPECT_FLOAT_EQ(picked->x(), kPickedBodyPlace.x);
  EXPECT_FLOAT_EQ(picked->y(), kPickedBodyPlace.y);
  EXPECT_FALSE(picked->physics_on()) << "it waits for the scene's drop";

  // Another body, and the picked one again, change nothing.
  room.press_body((flag + 1) % 6);
  // The picked body has left its column, so the second press on it goes to its parking place.
  room.h.click(kPickedBodyPlace.x, kPickedBodyPlace.y);
  EXPECT_EQ(room.flags(), expected);
  EXPECT_EQ(room.scene()->picks, 1);
  // The remainder wraps flag 5 round to body 0. The neighbour must be both unmoved and still
  // without physics, since a wrongly accepted press could park it or drop it.
  const Entity* other = room.body((flag + 1) % 6);
  EXPECT_FLOAT_EQ(other->x(), column_of((flag + 1) % 6));
  EXPECT_FALSE(other->physics_on());
}

INSTANTIATE_TEST_SUITE_P(Props, PickingOne, ::testing::Range(0, 6),
                         [](const auto& info) { return std::string(kSelectableKinds[static_cast<size_t>(info.param)]); });

TEST(PickDropScene, DropsThePickedBodyAndClosesTheChoice) {
  ChoiceRoom room(60);
  room.press_body(4);
  // With the timer at 60, 50 frames after the press fall short of the drop and 20 more go past it.
  // The margins leave room for the frames the click itself uses.
  room.h.run(50);
  EXPECT_FALSE(room.body(4)->physics_on());
  room.h.run(20);  // the timer has fired
  EXPECT_TRUE(room.body(4)->physics_on());
  EXPECT_GT(room.body(4)->y(), kPickedBodyPlace.y) << "it falls from its parking place";
  // Closing sets the whole array to 1, so from here on the flags no longer tell which body was
  // picked. They just keep further picks out.
  EXPECT_EQ(room.flags(), (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
  // The same flags must also appear in the harness's JSON state, under globals.
  EXPECT_EQ(room.h.state()["globals"]["select_obj"], nlohmann::json::array({1, 1, 1, 1, 1, 1}));
  for (int f : {0, 1, 2, 3, 5}) EXPECT_FALSE(room.body(f)->physics_on()) << f;
  // The choice is over: a press picks nothing more.
  room.press_body(0);
  EXPECT_FLOAT_EQ(room.body(0)->x(), column_of(0));
  EXPECT_EQ(room.scene()->picks, 1);
}

TEST(PickDropScene, WithoutAPickNothingDropsAndTheChoiceStillCloses) {
  ChoiceRoom room(30);
  // Ten frames more than the timer needs, with no press before it fires.
  room.h.run(40);
  EXPECT_EQ(room.flags(), (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
  room.press_body(3);
  for (int f = 0; f < 6; ++f) {
    EXPECT_FALSE(room.body(f)->physics_on()) << f;
    EXPECT_FLOAT_EQ(room.body(f)->x(), column_of(f)) << f;
  }
  EXPECT_EQ(room.scene()->picks, 0);
}

// --- Tap to drop -----------------------------------------------------------------------------

struct TapCase {
  const char* kind;
  // Null means the instance gets no fields entry at all. The nested braces in the Jar case make a
  // JSON object with one key, awake.
  nlohmann::json fields;
  bool awake_at_start;
};

class TapToDropBody : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapToDropBody, WaitsUntilTappedThenFalls) {
  const TapCase& c = GetParam();
  nlohmann::json body = at(c.kind, 400, 200);
  if (!c.fields.is_null()) body["fields"] = c.fields;
  MechRoom room("room_props_tap", floor_and({body}, false));
  Entity* e = room.g().first(c.kind);
  ASSERT_NE(e, nullptr);
  room.run(30);
  EXPECT_EQ(e->physics_on(), c.awake_at_start);
  // An awake body has been falling since the room began, so there is no waiting state left to test
  // and the tap steps are skipped.
  if (c.awake_at_start) {
    EXPECT_GT(e->y(), 200);
    return;
  }
  EXPECT_FLOAT_EQ(e->y(), 200) << "physics off: it stays where it was put";
  room.h.click(400, 200);
  EXPECT_TRUE(e->physics_on());
  room.run(20);
  const float y = e->y();
  EXPECT_GT(y, 200);
  EXPECT_EQ(room.g().state<MechanismState>().select_obj, (std::array<int, 6>{})) << "a tap is no pick";
  // The body has fallen since the first tap, so this one aims at its current position.
  room.h.click(e->x(), e->y());  // a further tap changes nothing
  EXPECT_TRUE(e->physics_on());
  EXPECT_GE(e->y(), y);
}

INSTANTIATE_TEST_SUITE_P(
    Props, TapToDropBody,
    ::testing::Values(TapCase{"light_ball", nullptr, false}, TapCase{"Jar", nullptr, false},
                      TapCase{"Jar", {{"awake", 1}}, true}, TapCase{"ball", nullptr, false}),
    [](const auto& info) {
      // Jar appears twice in the list and test names must be unique, so the awake case gets a
      // suffix.
      return std::string(info.param.kind) + (info.param.awake_at_start ? "_awake" : "");
    });

// --- Bricks ----------------------------------------------------------------------------------

TEST(Bricks, EachIsDrawnOverItsLeftNeighbourAndLowerRowsOverUpperOnes) {
  struct Case {
    Vec2 at;
    int depth;
  };
  // The expected depths fall by 1 for each 32 px to the right and by 15 for each 32 px down. For
  // (640, 576) that is 20 columns and 18 rows: -20 - 270 = -290.
  const Case cases[] = {{{32, 32}, -16}, {{64, 32}, -17}, {{32, 64}, -31}, {{0, 0}, 0}, {{640, 576}, -290}};
  nlohmann::json inst = nlohmann::json::array();
  for (const Case& c : cases) inst.push_back(at("bricks", c.at.x, c.at.y));
  MechRoom room("room_props_bricks", inst);
  const std::vector<Entity*> bricks = room.g().all("bricks");
  ASSERT_EQ(bricks.size(), std::size(cases));
  for (size_t i = 0; i < bricks.size(); ++i) {
    // Checks the formula by itself and then the depth the placed brick really got. Pairing by
    // index relies on all() listing the bricks in the order they were placed.
    EXPECT_EQ(brick_depth(cases[i].at), cases[i].depth) << i;
    EXPECT_EQ(bricks[i]->depth, cases[i].depth) << i;
  }
  // A smaller depth is drawn later, that is over: (64, 32) over (32, 32), (32, 64) over both.
  EXPECT_LT(bricks[1]->depth, bricks[0]->depth);
  EXPECT_LT(bricks[2]->depth, bricks[1]->depth);
}

TEST(Bricks, TheNeighbourOnTheRightCoversTheLeftBricksEdge) {
  // Two bricks side by side; the right one's mortar strip lies over the left one's face.
  MechRoom room("room_props_bricks", nlohmann::json::array({at("bricks", 96, 96), at("bricks", 128, 96)}));
  // A frame has to run first so that the screen holds a drawn picture.
  room.run(1);
  auto near = [](Rgba p, Rgb c) { return std::abs(p.r - c.r) < 6 && std::abs(p.g - c.g) < 6 && std::abs(p.b - c.b) < 6; };
  constexpr Rgb kMortar{0xb8, 0xad, 0xa0};
  EXPECT_FALSE(near(room.g().render().screen().at(115, 115), kMortar)) << "the left brick's face";
  // This pixel is 2 px left of the right brick's own x of 128, so mortar here shows that its
  // picture reaches over the left brick and was drawn after it.
  EXPECT_TRUE(near(room.g().render().screen().at(126, 115), kMortar)) << "the right brick's joint over it";
}

// --- The rope a pin hangs --------------------------------------------------------------------

TEST(HangingRope, APinWithRopeLinksHangsThirtyOneLinksOnePixelApart) {
  nlohmann::json pin = at("pin1", 500, 200);
  pin["fields"] = {{"rope_links", 31}};
  MechRoom room("room_props_rope", nlohmann::json::array({pin, at("pin1", 700, 200)}));
  const std::vector<Entity*> links = room.g().all(kRopeLinkKind);
  ASSERT_EQ(links.size(), 31u) << "a pin without the field hangs nothing";
  Entity* p = room.g().first("pin1");
  EntityId above = p->id();
  const int joints_before = room.g().physics().joint_count();
  // One joint per link: the first ties a link to the pin and the other 30 tie each link to the one
  // before it. The second pin adds none.
  EXPECT_EQ(joints_before, 31);
  for (size_t k = 0; k < links.size(); ++k) {
    auto* link = dynamic_cast<RopeLink*>(links[k]);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->parent, above) << k;
    EXPECT_FLOAT_EQ(link->x(), 500) << k;
    // Link 0 starts on the pin itself, at y 200, and link 30 at y 230, which is why 31 links span
    // 30 px.
    EXPECT_FLOAT_EQ(link->y(), 200 + static_cast<float>(k)) << k;
    above = link->id();
  }
  EXPECT_FLOAT_EQ(links.back()->y() - p->y(), 30);
  // Every joint is a soft, critically damped spring of the length its two ends had.
  int springs = 0;
  // Walks the world's own joint list, so a joint of another type would be noticed too. The count
  // afterwards keeps an empty list from passing.
  for (b2Joint* j = room.g().physics().world().GetJointList(); j; j = j->GetNext()) {
    ASSERT_EQ(j->GetType(), e_distanceJoint);
    auto* d = static_cast<b2DistanceJoint*>(j);
    EXPECT_FALSE(d->GetCollideConnected());
    EXPECT_GT(d->GetStiffness(), 0);
    // The bound sits just above 1 px to allow for rounding in the conversion from metres.
    EXPECT_LE(m_to_px(d->GetLength()), 1.001f);
    ++springs;
  }
  EXPECT_EQ(springs, 31);

  // The rope stretches under its weight and hangs still below the pin; the links never push
  // each other apart.
  room.run(240);
  const Entity* last = room.g().all(kRopeLinkKind).back();
  EXPECT_GT(last->y(), p->y() + 30);
  EXPECT_LT(last->y(), p->y() + 200);
  EXPECT_NEAR(last->x(), p->x(), 1.0);
  // Each link may ride at most half a pixel above its predecessor, so the rope must keep its order
  // from top to bottom.
  for (size_t k = 1; k < links.size(); ++k) EXPECT_GE(links[k]->y(), links[k - 1]->y() - 0.5f) << k;
}

TEST(HangingRope, ALinkDrawsALineToWhatItHangsFrom) {
  nlohmann::json pin = at("pin1", 500, 200);
  pin["fields"] = {{"rope_links", 31}};
  MechRoom room("room_props_rope", nlohmann::json::array({pin}));
  room.run(60);
  const Entity* mid = room.g().all(kRopeLinkKind)[15];
  const Rgba px = room.g().render().screen().at(static_cast<int>(mid->x()) + 1, static_cast<int>(mid->y()));
  // Plain white would have a blue of 255, so strong red with blue under 230 tells the line from a
  // white background.
  EXPECT_GT(px.r, 200);
  EXPECT_LT(px.b, 230);
}

// --- The wall with a hole, the stirrer --------------------------------------------------------

TEST(HoleWall, TwoPiecesLockedTogetherMoveAsOne) {
  MechRoom room("room_props_hole", nlohmann::json::array({at("hole_cntrl", 833, 470)}));
  auto* wall = room.g().first_as<HoleWall>(kHoleWallKind);
  ASSERT_NE(wall, nullptr);
  Entity* low = room.g().find(wall->lower);
  Entity* up = room.g().find(wall->upper);
  ASSERT_NE(low, nullptr);
  ASSERT_NE(up, nullptr);
  EXPECT_TRUE(low->is("water_hole2"));
  EXPECT_TRUE(up->is("water_hole1"));
  for (Entity* piece : {low, up}) EXPECT_NEAR(piece->physics_rotation(), 90, 1e-3);
  EXPECT_FLOAT_EQ(low->x(), 833);
  // The pieces sit 70 px below and 65 px above the controller's y of 470, which gives the 135 px
  // gap checked again after the fall.
  EXPECT_FLOAT_EQ(low->y(), 540);
  EXPECT_FLOAT_EQ(up->y(), 405);
  b2Joint* j = room.joint(wall->joint);
  ASSERT_NE(j, nullptr);
  ASSERT_EQ(j->GetType(), e_prismaticJoint);
  auto* p = static_cast<b2PrismaticJoint*>(j);
  // A prismatic joint already prevents turning, and limits of 0 and 0 take away the sliding as
  // well, so the two pieces are locked rigidly.
  EXPECT_TRUE(p->IsLimitEnabled());
  EXPECT_FLOAT_EQ(p->GetLowerLimit(), 0);
  EXPECT_FLOAT_EQ(p->GetUpperLimit(), 0);
  EXPECT_FALSE(p->IsMotorEnabled());
  EXPECT_FALSE(p->GetCollideConnected());
  const Vec2 anchor = MechRoom::px(p->GetAnchorA());
  EXPECT_NEAR(anchor.x, 833, 1e-3);
  EXPECT_NEAR(anchor.y, 470, 1e-3);
  // Nothing holds the pair: it falls, and lands, as one body.
  room.run(90);
  EXPECT_GT(low->y(), 560);
  EXPECT_NEAR(low->x() - up->x(), 0, 2);
  EXPECT_NEAR(low->y() - up->y(), 135, 2);
}

TEST(Stirrer, SwingsFreelyOnAPin244PixelsAbove) {
  MechRoom room("room_props_stirrer", nlohmann::json::array({at("force_to_melecula", 400, 400)}));
  auto* s = room.g().first_as<Stirrer>(kStirrerKind);
  ASSERT_NE(s, nullptr);
  Entity* pin = room.g().find(s->pin);
  ASSERT_NE(pin, nullptr);
  EXPECT_TRUE(pin->is("pin1"));
  EXPECT_FALSE(pin->visible);
  EXPECT_FLOAT_EQ(pin->x(), 400);
  EXPECT_FLOAT_EQ(pin->y(), 156);
  auto* j = static_cast<b2RevoluteJoint*>(room.joint(s->joint));
  ASSERT_NE(j, nullptr);
  EXPECT_FALSE(j->IsLimitEnabled());
  EXPECT_FALSE(j->IsMotorEnabled());
  // Pushed sideways it swings about the pin and its origin stays 244 px from it.
  apply_impulse(s->body(), {20, 0}, s->pos());
  // The largest angle is kept because the stirrer may be swinging back through the vertical when
  // the loop ends. The distance to the pin is checked in each frame.
  float widest = 0;
  for (int f = 0; f < 60; ++f) {
    room.run(1);
    widest = std::max(widest, std::abs(s->physics_rotation()));
    EXPECT_NEAR(std::hypot(s->x() - 400, s->y() - 156), 244, 1.5) << f;
  }
  EXPECT_GT(widest, 10);
}

// --- The boat, shells and bullets -----------------------------------------------------------

TEST(Boat, CarriesItsCannonAt25DegreesAndIsPushedRightAfter100Frames) {
  MechRoom room("room_props_boat", nlohmann::json::array({at("boat", 400, 100)}));
  auto* boat = room.g().first_as<Boat>(kBoatKind);
  ASSERT_NE(boat, nullptr);
  Entity* cannon = room.g().find(boat->cannon);
  ASSERT_NE(cannon, nullptr);
  EXPECT_FLOAT_EQ(cannon->x(), 400);
  EXPECT_FLOAT_EQ(cannon->y(), 60);
  EXPECT_NEAR(cannon->physics_rotation(), -25, 1e-3);
  auto* j = static_cast<b2RevoluteJoint*>(room.joint(boat->joint));
  ASSERT_NE(j, nullptr);
  // Box2D measures a joint's angle from the pose in which the bodies were joined, so limits of 0
  // and 0 hold the cannon at its starting -25 degrees to the boat, not level with it.
  EXPECT_TRUE(j->IsLimitEnabled());
  EXPECT_FLOAT_EQ(j->GetLowerLimit(), 0);
  EXPECT_FLOAT_EQ(j->GetUpperLimit(), 0);
  EXPECT_TRUE(j->IsMotorEnabled());
  EXPECT_FLOAT_EQ(j->GetMaxMotorTorque(), 1000);
  EXPECT_FLOAT_EQ(j->GetMotorSpeed(), 0);
  const Vec2 cannon_at = MechRoom::px(j->GetAnchorA());
  EXPECT_NEAR(cannon_at.y, 60, 1e-3);

  // Falling freely: no sideways speed until the timer has fired in frame 100.
  room.run(99);
  EXPECT_EQ(boat->start_move, 0);
  EXPECT_NEAR(body_velocity(boat->body()).x, 0, 1e-3);
  room.run(1);
  EXPECT_EQ(boat->start_move, 1);
  room.run(5);
  EXPECT_GT(body_velocity(boat->body()).x, 0);
  // The boat itself may tilt, so the cannon's angle is compared with the boat's.
  EXPECT_NEAR(cannon->physics_rotation() - boat->physics_rotation(), -25, 0.5) << "the cannon stays fixed";
}

struct SinkCase {
  const char* kind;
  float start_y;
  bool sinks_at_once;  // inside the band in the first frame
  float rest_y;        // where it ends once below the band
};

class SinkingThroughTheBand : public ::testing::TestWithParam<SinkCase> {};

TEST_P(SinkingThroughTheBand, StopsFlyingInsideTheBandAndRestsBelowIt) {
  const SinkCase& c = GetParam();
  MechRoom room("room_props_sink", nlohmann::json::array({at(c.kind, 300, c.start_y)}));
  Entity* e = room.g().first(c.kind);
  ASSERT_NE(e, nullptr);
  room.run(1);
  // A sinking body moves 3 px per frame with its physics off. The band's upper edge is exclusive:
  // a shell at 610 still flies, one at 611 is at 614 after a single frame.
  if (c.sinks_at_once) {
    EXPECT_FALSE(e->physics_on());
    EXPECT_FLOAT_EQ(e->y(), c.start_y + 3);
  } else {
    EXPECT_TRUE(e->physics_on()) << "on the band's edge it still flies";
  }
  room.run(200);
  EXPECT_FALSE(e->physics_on());
  EXPECT_GE(e->y(), c.rest_y);
  // Steps of 3 px can overshoot the rest height by less than one step. A shell from 611 reaches
  // exactly 740 after 43 steps, while a bullet from 601 stops at 721 after 40.
  EXPECT_LT(e->y(), c.rest_y + 3);
  EXPECT_FLOAT_EQ(e->x(), 300) << "it sinks straight down";
  const float rest = e->y();
  room.run(30);
  EXPECT_FLOAT_EQ(e->y(), rest);
}

// The pairs 610 and 611 for shells, and 600 and 601 for bullets, test both sides of each band's
// edge. The shell from 200 enters its band at speed after a long fall.
INSTANTIATE_TEST_SUITE_P(Props, SinkingThroughTheBand,
                         ::testing::Values(SinkCase{"shell", 610, false, 740}, SinkCase{"shell", 611, true, 740},
                                           SinkCase{"shell", 200, false, 740}, SinkCase{"bullet", 600, false, 720},
                                           SinkCase{"bullet", 601, true, 720}),
                         [](const auto& info) {
                           return std::string(info.param.kind) + "_at_" +
                                  std::to_string(static_cast<int>(info.param.start_y));
                         });

TEST(Sinking, ShellsAboveTheBandFlyNormally) {
  MechRoom room("room_props_sink", floor_and({at("shell", 300, 560)}, false));
  Entity* shell = room.g().first("shell");
  room.run(60);
  EXPECT_TRUE(shell->physics_on());
  // The shell comes to rest near y 588, short of the band that begins past 610, so its physics
  // must stay on.
  EXPECT_NEAR(shell->y(), 600 - 12, 2) << "it lands on the floor above the band";
}

}  // namespace
}  // namespace dp::testing
