// Go, reset and start: the drawn line becomes one body, falls and rests; reset starts anew.
#include <gtest/gtest.h>

#include <cmath>

#include "line_room.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"

namespace dp::testing {
namespace {

int polygon_fixtures(const Entity* e) {
  int n = 0;
  for (const b2Fixture* f = e->body()->GetFixtureList(); f; f = f->GetNext())
    n += f->GetShape()->GetType() == b2Shape::e_polygon ? 1 : 0;
  return n;
}

TEST(LineBuilder, GoMakesOneBodyOfStripsThatFallsAndRestsOnTheFloor) {
  LineRoom room;  // floor of fix_wall tiles with their top at y 560
  room.start_drawing({300, 200});
  room.sweep({3, 1}, 12);
  room.sweep({3, -1}, 12);  // a shallow V of 25 points
  room.stop_drawing();
  ASSERT_EQ(room.line().point_count(), 25);
  ASSERT_EQ(room.game->count("wall_blow"), 1);
  const int tiles = room.game->count("rect_pin1");
  const size_t effects = room.game->render().effect_count();

  room.click(kGoButton);
  Entity* anchor = room.game->first("point");
  ASSERT_NE(anchor, nullptr);
  EXPECT_TRUE(anchor->physics_on());
  EXPECT_FLOAT_EQ(anchor->x(), 300) << "the anchor stands on point 0";
  EXPECT_EQ(polygon_fixtures(anchor), 24) << "one strip per segment";
  EXPECT_EQ(room.line().fixture_done, true);
  EXPECT_EQ(room.go()->one_time_only, 1);
  EXPECT_EQ(room.sounds("sound_bip"), 1);
  // The go-breakable wall went with a blast, its pins with it; the other pins stay.
  EXPECT_EQ(room.game->count("wall_blow"), 0);
  EXPECT_EQ(room.game->count("rect_pin"), 0);
  EXPECT_EQ(room.game->count("rect_pin1"), tiles);
  EXPECT_GT(room.game->render().effect_count(), effects);
  // Every point body is welded: the 36 tile pins have two joints each, plus 25 welds.
  EXPECT_EQ(room.game->physics().joint_count(), 2 * tiles + 25);
  for (Entity* p : room.game->all("phy_point")) EXPECT_TRUE(p->physics_on());

  room.run(300);
  EXPECT_FALSE(anchor->body()->IsAwake() &&
               std::abs(body_velocity(anchor->body()).y) > 1.f) << "at rest";
  // The drawn edge is the strips' lower edge: it lies on the floor, the V flattened by the
  // fall onto whichever arm touched first, every point within a strip's width or so of 560.
  float lowest = 0;
  for (Entity* p : room.game->all("phy_point")) {
    lowest = std::max(lowest, p->y());
    EXPECT_LT(p->y(), 561.f);
    EXPECT_GT(p->y(), 440.f) << "the line has fallen";
  }
  EXPECT_NEAR(lowest, 560.f, 2.f);
  // The tiles have not moved.
  for (Entity* t : room.game->all("fix_wall")) {
    if (t->y() > 500) {
      EXPECT_NEAR(t->y(), 560.f, 0.5f);
    }
  }

  // The live line is drawn red over the point bodies.
  room.run(1);
  const Entity* a = room.game->find(room.line_body(2));
  const Entity* b = room.game->find(room.line_body(3));
  const Rgba c = room.game->render().screen().at(static_cast<int>((a->x() + b->x()) / 2),
                                                  static_cast<int>((a->y() + b->y()) / 2));
  EXPECT_EQ((Rgb{c.r, c.g, c.b}), colors::red);

  // A second go does nothing but click.
  const int joints = room.game->physics().joint_count();
  room.click(kGoButton);
  EXPECT_EQ(room.game->physics().joint_count(), joints);
  EXPECT_EQ(polygon_fixtures(anchor), 24);
  EXPECT_EQ(room.sounds("sound_bip"), 2);
}

TEST(LineBuilder, ResetThrowsTheLineAwayAndTheNextPressStartsANewOne) {
  LineRoom room;
  room.draw_line({300, 200}, 8);
  room.sample_at({960, 300});  // released: nothing
  room.start_drawing({860, 300});
  room.sweep({20, 0}, 3);  // into the wall column: red rejected points
  room.stop_drawing();
  room.click(kGoButton);
  room.run(30);
  const EntityId old_anchor = room.game->first("point")->id();
  const EntityId old_recorder = room.line().recorder;

  room.click(kResetButton);
  EXPECT_EQ(room.game->count("phy_point"), 0) << "the rejected red points go too";
  EXPECT_EQ(room.game->count("point"), 0);
  EXPECT_EQ(room.game->count("target"), 0);
  EXPECT_EQ(room.game->count("any_fixture_cntrl"), 0);
  EXPECT_EQ(room.line().disable_draw, true);
  room.run(1);
  EXPECT_EQ(room.line().point_count(), 0);
  EXPECT_EQ(room.line().fixture_done, false);
  EXPECT_EQ(room.line().disable_draw, false);
  EXPECT_EQ(room.go()->one_time_only, 0);
  ASSERT_NE(room.recorder(), nullptr);
  EXPECT_NE(room.line().recorder, old_recorder);
  EXPECT_EQ(room.game->count("target"), 1);

  room.draw_line({500, 150}, 5);
  Entity* anchor = room.game->first("point");
  ASSERT_NE(anchor, nullptr);
  EXPECT_NE(anchor->id(), old_anchor);
  EXPECT_FLOAT_EQ(anchor->x(), 500);
  room.click(kGoButton);
  EXPECT_EQ(polygon_fixtures(anchor), 4);
  EXPECT_EQ(room.game->count("wall_blow"), 0) << "broken walls stay broken";
}

TEST(LineBuilder, GoWithoutALineAndResetOfAnIntactLineOnlyClick) {
  LineRoom room;
  room.click(kGoButton);
  EXPECT_EQ(room.go()->one_time_only, 0) << "go stays usable";
  EXPECT_EQ(room.line().fixture_done, false);
  EXPECT_EQ(room.game->count("wall_blow"), 1) << "no line, no anchor: no wall breaks";
  room.draw_line({300, 200}, 6);
  const EntityId recorder = room.line().recorder;
  room.click(kResetButton);
  room.run(2);
  EXPECT_EQ(room.line().recorder, recorder);
  EXPECT_EQ(room.line().point_count(), 6);
  EXPECT_EQ(room.sounds("sound_bip"), 2);
  // While a button is held the recorder ignores its samples.
  room.press(kGoButton);
  room.run(1);
  EXPECT_EQ(room.game->input().on_control(), true);
  room.release(kGoButton);
  room.run(1);
  EXPECT_EQ(room.game->input().on_control(), false);
  // Even a one-point line breaks the go-breakable walls.
  LineRoom one;
  one.draw_line({300, 200}, 1);
  one.click(kGoButton);
  EXPECT_EQ(one.game->count("wall_blow"), 0);
  EXPECT_EQ(one.game->count("rect_pin"), 0);
  EXPECT_EQ(polygon_fixtures(one.game->first("point")), 0);
}

TEST(LineBuilder, TheStartButtonBuildsOnlyTheFirstHundredSegmentsLightly) {
  LineRoom room;
  room.game->create("start", 900, 700);
  room.draw_line({100, 150}, 150, {3, 0.5f});
  ASSERT_EQ(room.line().point_count(), 150);
  const size_t sounds = room.game->audio().requests().size();
  room.click({900, 700});
  Entity* anchor = room.game->first("point");
  EXPECT_EQ(polygon_fixtures(anchor), 100);
  EXPECT_FLOAT_EQ(anchor->body()->GetFixtureList()->GetDensity(), 0.5f);
  EXPECT_EQ(room.game->audio().requests().size(), sounds) << "no click sound";
  EXPECT_EQ(room.game->count("wall_blow"), 1);
  EXPECT_EQ(room.line().fixture_done, true);
  // The bodies of points 0 to 98 are welded; the later ones stay inert where they were drawn.
  Entity* welded = room.game->find(room.line_body(98));
  Entity* inert = room.game->find(room.line_body(99));
  EXPECT_TRUE(welded->physics_on());
  EXPECT_FALSE(inert->physics_on());
  const Vec2 drawn = inert->pos();
  room.run(120);
  EXPECT_FLOAT_EQ(inert->x(), drawn.x);
  EXPECT_FLOAT_EQ(inert->y(), drawn.y);
  EXPECT_GT(welded->y(), drawn.y + 100) << "the built part has fallen";
}

}  // namespace
}  // namespace dp::testing
