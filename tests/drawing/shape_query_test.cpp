// The prepared shape test answers as the entity's own precise test, only faster.
#include <gtest/gtest.h>

#include "line_room.h"
#include "platform/random.h"
#include "platform/render/sprite_bank.h"
#include "platform/shape_query.h"

namespace dp::testing {
namespace {

// Each of the eight poses gets its own entity and 2000 random segments, so 16000 comparisons run
// in all. The entity's answer is the reference; a mismatch stops the test and prints the pose and
// the segment.
TEST(ShapeQuery, AgreesWithTheEntitysOwnTestOnTurnedScaledAndMirroredPictures) {
  LineRoom room;
  struct Pose {
    const char* sprite;
    float angle, xscale, yscale;
  };
  const Pose poses[] = {
      {"spr_fix_wall", 0, 1, 1},     {"spr_fix_wall", 45, 1, 1},   {"spr_fix_wall", 30, 4, 0.5f},
      {"spr_cork", 0, 1, 1},         {"spr_cork", 100, 2, 2},      {"spr_cork", -20, -1, 1.5f},
      {"spr_phy_stick", 12, 1, 1},   {"spr_no_draw_zone", 0, 0.25f, 3},
  };
  Random rnd(7);
  int hits = 0, total = 0;
  for (const Pose& pose : poses) {
    Entity* e = room.game->create("no_draw_zone", 400, 300);
    e->sprite = room.game->sprites().find(pose.sprite);
    ASSERT_NE(e->sprite, nullptr) << pose.sprite;
    e->set_angle(pose.angle);
    e->xscale = pose.xscale;
    e->yscale = pose.yscale;
    // Built only once sprite, angle and both scales are set, so that both sides are asked about
    // the same pose.
    const PreparedShape shape(*e);
    for (int i = 0; i < 2000; ++i) {
      // Short segments like a drawn line's, anywhere around the picture, some degenerate.
      Vec2 a{static_cast<float>(rnd.range(340, 460)), static_cast<float>(rnd.range(240, 360))};
      // Every fiftieth segment has no length, 40 of the 2000 for each pose; the others reach up to
      // 12 px along each axis.
      Vec2 b = i % 50 == 0 ? a
                           : a + Vec2{static_cast<float>(rnd.range(-12, 12)),
                                      static_cast<float>(rnd.range(-12, 12))};
      const bool want = e->hit_segment(a, b);
      ASSERT_EQ(shape.hit_segment(a, b), want)
          << pose.sprite << " at " << pose.angle << " deg: (" << a.x << "," << a.y << ")-("
          << b.x << "," << b.y << ")";
      ASSERT_EQ(shape.hit_point(a), e->hit_point(a));
      hits += want;
      ++total;
    }
    e->destroy();
  }
  // With 16000 samples the hits must lie above 800 and below 15200, as two tests that agree on
  // nearly nothing but misses, or hits, would prove little.
  EXPECT_GT(hits, total / 20) << "the sample must hit often enough to mean something";
  EXPECT_LT(hits, total - total / 20);
}

TEST(ShapeQuery, NoPictureOrNoScaleHitsNothing) {
  LineRoom room;
  Entity* e = room.game->create("no_draw_zone", 100, 100);
  e->xscale = 0;
  EXPECT_TRUE(PreparedShape(*e).empty());
  e->xscale = 1;
  e->sprite = nullptr;
  EXPECT_FALSE(PreparedShape(*e).hit_segment({0, 0}, {200, 200}));
}

}  // namespace
}  // namespace dp::testing
