// The rope line: which presses add a point, how many it keeps, what the build button welds and
// builds (again on every press), what it draws; and the rope test room played by clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/drawn_line.h"
#include "drawing/rope_line.h"
#include "harness.h"
#include "liquid/liquid_rooms.h"
#include "mechanisms/hanging_rope.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"

namespace dp::testing {
namespace {

// Clicks points into a rope line, presses the build button and checks the bodies, welds and strips
// that result. RopeRoom loads a room from a temporary file, while the last test plays a whole room
// with hanging ropes. Clicks go through the game's input, and results are read from the shared
// DrawnLine, the point bodies and the anchor's physics body. Points must come before building:
// without one the button does nothing, and after it further presses add none.
constexpr Vec2 kBuild{900, 90};

struct RopeRoom {
  RopeRoom()
      : file("room_rope_line", nlohmann::json::array({at("roap_cntrl", 0, 0), at("create_roap", kBuild.x, kBuild.y)})),
        h({}, {}, {}, file.path) {}
  Game& g() { return *h.game; }
  DrawnLine& drawn() { return g().state<DrawnLine>(); }
  RopeLine* line() { return g().first_as<RopeLine>(kRopeLineKind); }
  // The body of point k, kNoEntity past the last point.
  EntityId body(int k) { return k < drawn().point_count() ? drawn().points[static_cast<size_t>(k)].body : kNoEntity; }
  void click(Vec2 p) { h.click(p.x, p.y); }
  // The button sits at y 90, above the y 180 limit, so a build press does not add a point as well.
  void build() { click(kBuild); }
  Entity* anchor() { return g().first("point"); }
  // Counts fixtures of any type, so the anchor's own shape is included and expectations start from
  // 1. The anchor comes with the first point, so a point must exist before the call.
  int anchor_fixtures() {
    int n = 0;
    for (b2Fixture* f = anchor()->body()->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
  }

  // Declared before h, which is built from its path. Members are destroyed in reverse order, so
  // the game is gone before the room file.
  TempRoom file;
  Harness h;
};

// A run of presses, made in order, and the number of points it must leave. The name becomes the
// test's suffix, so it must be unique and hold just letters, digits and underscores.
struct PressCase {
  const char* name;
  std::vector<Vec2> presses;
  int points;
};

class RopeLinePresses : public ::testing::TestWithParam<PressCase> {};

TEST_P(RopeLinePresses, AddAPointBelowY180AndMoreThan10PixelsFromTheLast) {
  const PressCase& c = GetParam();
  RopeRoom room;
  ASSERT_TRUE(room.g().ok()) << room.g().error();
  for (Vec2 p : c.presses) room.click(p);
  RopeLine* line = room.line();
  EXPECT_EQ(room.drawn().point_count(), c.points);
  // Each point has its inert body; the anchor stands on point 0.
  for (int k = 0; k < c.points; ++k) {
    Entity* body = room.g().find(room.body(k));
    ASSERT_NE(body, nullptr) << k;
    EXPECT_TRUE(body->is("phy_point"));
    EXPECT_FALSE(body->physics_on());
    EXPECT_FLOAT_EQ(body->x(), line->point(k).x);
  }
  EXPECT_EQ(room.g().count("phy_point"), c.points);
  EXPECT_EQ(room.g().count("point"), c.points > 0 ? 1 : 0);
  if (c.points > 0) {
    EXPECT_FLOAT_EQ(room.anchor()->y(), line->point(0).y);
  }
}

// Both limits are strict: y 180 is refused and 181 taken, 10 px is refused and 11 taken. The slant
// of (6, 8) is sqrt(36 + 64) = 10 px, so the straight distance counts, not the sum of 14.
INSTANTIATE_TEST_SUITE_P(
    Drawing, RopeLinePresses,
    ::testing::Values(PressCase{"at_y_180_nothing", {{300, 180}}, 0}, PressCase{"at_y_181_one", {{300, 181}}, 1},
                      PressCase{"ten_apart_one", {{300, 300}, {310, 300}}, 1},
                      PressCase{"eleven_apart_two", {{300, 300}, {311, 300}}, 2},
                      PressCase{"ten_on_a_slant_one", {{300, 300}, {306, 308}}, 1},
                      PressCase{"a_press_up_top_between", {{300, 300}, {400, 120}, {500, 300}}, 2},
                      PressCase{"on_the_build_button_nothing", {kBuild}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RopeLine, KeepsAtMost200Points) {
  RopeRoom room;
  // Rows of 110 presses: k 109 is at (1219, 200) and k 110 at (20, 220). Each press is below y 180
  // and more than 10 px from the one before, so the cap alone refuses the last 30.
  for (int k = 0; k < 230; ++k) room.click({20.f + 11.f * static_cast<float>(k % 110), 200.f + 20.f * static_cast<float>(k / 110)});
  EXPECT_EQ(room.drawn().point_count(), kRopeMaxPoints);
  EXPECT_EQ(room.g().count("phy_point"), kRopeMaxPoints);
  EXPECT_NE(room.g().find(room.body(kRopeMaxPoints - 1)), nullptr);
}

TEST(RopeLine, BuildingWeldsTheBodiesAndBindsOneLightStripPerSegment) {
  RopeRoom room;
  for (Vec2 p : {Vec2{300, 400}, Vec2{400, 420}, Vec2{500, 400}}) room.click(p);
  const int joints = room.g().physics().joint_count();
  EXPECT_EQ(room.anchor_fixtures(), 1) << "only the anchor's own shape";
  room.build();
  EXPECT_TRUE(room.drawn().fixture_done);
  EXPECT_TRUE(room.anchor()->physics_on());
  EXPECT_EQ(room.g().physics().joint_count(), joints + 3) << "one weld per point body";
  EXPECT_EQ(room.anchor_fixtures(), 1 + 2);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(room.g().find(room.body(k))->physics_on());
  // A revolute joint with both limits at 0 cannot turn, which makes it a weld. The type is
  // asserted first because the cast to b2RevoluteJoint is unchecked.
  for (b2JointEdge* e = room.anchor()->body()->GetJointList(); e; e = e->next) {
    ASSERT_EQ(e->joint->GetType(), e_revoluteJoint);
    auto* weld = static_cast<b2RevoluteJoint*>(e->joint);
    EXPECT_TRUE(weld->IsLimitEnabled());
    EXPECT_FLOAT_EQ(weld->GetLowerLimit(), 0);
    EXPECT_FLOAT_EQ(weld->GetUpperLimit(), 0);
    EXPECT_FALSE(weld->GetCollideConnected());
  }
  const b2Fixture* strip = room.anchor()->body()->GetFixtureList();  // the newest comes first
  EXPECT_FLOAT_EQ(strip->GetDensity(), 0.5f);
  EXPECT_FLOAT_EQ(strip->GetFriction(), 0.5f);
  EXPECT_FLOAT_EQ(strip->GetRestitution(), 0);

  // No one-time guard: a second press builds it all again.
  room.build();
  // The second set is added to the first, not put in its place: 3 + 3 welds, and 1 + 2 + 2
  // fixtures on the anchor.
  EXPECT_EQ(room.g().physics().joint_count(), joints + 6);
  EXPECT_EQ(room.anchor_fixtures(), 1 + 4);
  // Once built, presses add no point.
  room.click({600, 400});
  EXPECT_EQ(room.drawn().point_count(), 3);
}

TEST(RopeLine, BuildsOnlyTheFirstHundredSegmentsAndWeldsTheFirstNinetyNineBodies) {
  RopeRoom room;
  for (int k = 0; k < 105; ++k) room.click({20.f + 11.f * static_cast<float>(k), 400});
  ASSERT_EQ(room.drawn().point_count(), 105);
  const int joints = room.g().physics().joint_count();
  room.build();
  EXPECT_EQ(room.anchor_fixtures(), 1 + 100);
  // Strips stop at segment 99, which ends on point 100, but welds stop at body 98. The bodies of
  // points 99 and 100 therefore stay inert although strips reach them.
  EXPECT_EQ(room.g().physics().joint_count(), joints + 99) << "the bodies of points 0 to 98";
  for (int k = 0; k < 105; ++k) {
    Entity* body = room.g().find(room.body(k));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->physics_on(), k < 99) << k;
  }
}

TEST(RopeLine, BuildingWithoutAPointDoesNothing) {
  RopeRoom room;
  room.build();
  EXPECT_FALSE(room.drawn().fixture_done);
  // The empty build left fixture_done false, and that keeps the line open; after a real build this
  // press would add nothing.
  room.click({300, 300});
  EXPECT_EQ(room.drawn().point_count(), 1) << "the line still takes points";
}

TEST(RopeLine, DrawsDotsAndSegmentsThenTheLiveBodyInRed) {
  RopeRoom room;
  for (Vec2 p : {Vec2{300, 400}, Vec2{500, 400}}) room.click(p);
  room.h.move(700, 650);
  room.h.run(1);
  auto pixel = [&](float x, float y) {
    Rgba p = room.g().render().screen().at(static_cast<int>(x), static_cast<int>(y));
    return Rgb{p.r, p.g, p.b};
  };
  auto yellowish = [](Rgb c) { return c.r > 120 && c.g > 120 && c.b < 90; };
  EXPECT_TRUE(yellowish(pixel(303, 402))) << "a dot of radius 5, round its point body";
  EXPECT_TRUE(yellowish(pixel(400, 399)) || yellowish(pixel(400, 400))) << "the segment between the dots";
  EXPECT_FALSE(yellowish(pixel(400, 420)));
  EXPECT_EQ(room.line()->last_pointer.x, 700);
  EXPECT_EQ(room.line()->last_pointer.y, 650);
  room.build();
  room.h.run(1);
  const Entity* a = room.g().find(room.body(0));
  const Entity* b = room.g().find(room.body(1));
  // The bodies are live by now, so the probe is worked out from where they are, not from the
  // clicked points.
  const Vec2 mid{(a->x() + b->x()) / 2, (a->y() + b->y()) / 2};
  EXPECT_EQ(pixel(mid.x, mid.y + 1), colors::red);
}

// --- The rope test room, played --------------------------------------------------------------

TEST(RopeRoom, AClickedLineIsBuiltFallsAndSwingsTheHangingRopes) {
  Harness h("room_roap_first");
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  for (const InstanceDef& def : h.game->room().instances)
    EXPECT_NE(h.game->kinds().find(def.kind), nullptr) << def.line << " " << def.kind;
  EXPECT_EQ(h.game->count(kRopeLinkKind), 3 * 31) << "three pins, each with its rope";
  std::vector<Entity*> pins = h.game->all("pin1");  // the floor's hidden pin too
  std::erase_if(pins, [](const Entity* p) { return p->field("rope_links", 0) == 0; });
  ASSERT_EQ(pins.size(), 3u);
  h.run(60);
  // A slanted line clicked across the lower end of the first rope.
  const std::vector<Vec2> clicks{{300, 350}, {340, 372}, {380, 394}, {420, 416}, {460, 438}, {500, 460}};
  for (Vec2 p : clicks) {
    h.click(p.x, p.y);
    h.run(3);
  }
  EXPECT_EQ(h.game->state<DrawnLine>().point_count(), 6);
  h.click(kBuild.x, kBuild.y);
  Entity* anchor = h.game->first("point");
  ASSERT_NE(anchor, nullptr);
  EXPECT_TRUE(h.game->state<DrawnLine>().fixture_done);
  const float start_y = anchor->y();
  // The line knocks the rope aside as it falls, and the rope swings.
  float widest = 0;
  for (int f = 0; f < 300; ++f) {
    h.run(1);
    for (Entity* e : h.game->all(kRopeLinkKind)) {
      // Each link is measured from the pin nearest in x. One that swings past halfway to the next
      // pin is measured from that pin instead, so the swing can come out too small but not too
      // large.
      const Entity* pin = *std::min_element(pins.begin(), pins.end(), [&](const Entity* p, const Entity* q) {
        return std::abs(p->x() - e->x()) < std::abs(q->x() - e->x());
      });
      widest = std::max(widest, std::abs(e->x() - pin->x()));
    }
  }
  EXPECT_GT(anchor->y(), start_y + 150) << "the line fell";
  EXPECT_GT(widest, 15) << "a rope swung";
  // Every rope still hangs from its pin: no link came loose and fell.
  for (Entity* e : h.game->all(kRopeLinkKind)) EXPECT_LT(e->y(), 520);
}

}  // namespace
}  // namespace dp::testing
