// The drop feed of every demonstration scene: the first particle one frame after the scene
// starts, then one every few frames, and maximum + 1 in all, however long the scene runs on.
#include <gtest/gtest.h>

#include "demo_fixture.h"
#include "demos/connected_vessels.h"
#include "demos/draining_flask.h"
#include "demos/lift_scenes.h"

namespace dp::testing {
namespace {

struct FeedCase {
  const char* room;
  const char* scene;
  Vec2 at;
  int every;
  int released;
};

class DropFeedTest : public ::testing::TestWithParam<FeedCase> {};

TEST_P(DropFeedTest, ReleasesOneParticleEveryFewFramesThenStopsAtMaximumPlusOne) {
  const FeedCase& c = GetParam();
  Harness h(c.room);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  auto* scene = scene_of<DropFedScene>(h, c.scene);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->iCnt(), 0) << "nothing before the first frame";
  h.run(1);
  ASSERT_EQ(scene->iCnt(), 1);
  // Released at the feed point: one frame of flight away from it at most.
  const ParticleReadBack first = scene->list.read(h.game->particles(), 0);
  EXPECT_NEAR(first.x, c.at.x, 1.f);
  EXPECT_NEAR(first.y, c.at.y, 6.f);
  h.run(c.every - 1);
  EXPECT_EQ(scene->iCnt(), 1) << "no second particle before its interval";
  h.run(1);
  EXPECT_EQ(scene->iCnt(), 2);
  h.run(c.every * (c.released - 2) - 1);
  EXPECT_EQ(scene->iCnt(), c.released - 1);
  h.run(1);
  EXPECT_EQ(scene->iCnt(), c.released);
  EXPECT_TRUE(scene->feed_done());
  h.run(3 * c.every + 10);
  EXPECT_EQ(scene->iCnt(), c.released) << "the feed has stopped for good";
  EXPECT_EQ(h.game->particles().count(), c.released);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DropFeedTest,
                         ::testing::Values(FeedCase{"room_demo_connected_vessels", "connect_vesles_cntrl", {180, 50}, 1, 801},
                                           FeedCase{"room_demo_draining_flask", "water_tank_cntrl", {760, 225}, 1, 601},
                                           FeedCase{"room_demo_lab_flask", "liquid_lab_cntrl", {400, 50}, 3, 151},
                                           FeedCase{"room_demo_globe_flask", "aqua_cntrl", {550, 30}, 3, 201}));

}  // namespace
}  // namespace dp::testing
