// The draining flask: closed by its lid until frame 1000, then the water above the neck runs
// out into the tray; the zone counts are the particles inside each zone now, and their
// snapshots change only every 50 frames.
#include <gtest/gtest.h>

#include "demo_fixture.h"
#include "demos/demo_state.h"
#include "demos/draining_flask.h"
#include "platform/render/renderer.h"

namespace dp::testing {
namespace {

constexpr const char* kRoom = "room_demo_draining_flask";

struct Recount {
  int a = 0, b = 0;
};
Recount recount(Harness& h, const DropFedScene& s) {
  Recount r;
  for (const ParticleReadBack& p : particles_of(h, s)) {
    r.a += kZoneA.holds(p.x, p.y) ? 1 : 0;
    r.b += kZoneB.holds(p.x, p.y) ? 1 : 0;
  }
  return r;
}

bool reddish(Rgba p) { return p.r > 200 && p.g < 60 && p.b < 60; }

class DrainingFlask : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.game->ok()) << h.game->error();
    s = scene_of<DrainingFlaskScene>(h, kDrainingFlaskSceneKind);
    ASSERT_NE(s, nullptr);
  }
  Harness h{kRoom};
  DrainingFlaskScene* s = nullptr;
};

TEST_F(DrainingFlask, TheLidHoldsTheWaterUntilFrame1000ThenTheFlaskDrainsIntoTheTray) {
  const std::array<int, 5> chains = h.game->state<DemoState>().fixture_bind;
  h.run(999);
  EXPECT_EQ(s->jar_closed, 1);
  EXPECT_NE(h.game->physics().fixture(chains[2]), nullptr) << "the lid stands";
  EXPECT_TRUE(reddish(h.game->render().screen().at(540, 380))) << "and is marked";
  EXPECT_EQ(s->cnt, 0) << "nothing has reached the tray";
  EXPECT_GT(s->cnt1, 250) << "the bulb is full";
  const int full = s->cnt1;
  h.run(1);
  EXPECT_EQ(s->jar_closed, 0);
  EXPECT_EQ(h.game->physics().fixture(chains[2]), nullptr) << "the lid is gone";
  EXPECT_NE(h.game->physics().fixture(chains[0]), nullptr) << "the rest of the glass stays";
  EXPECT_NE(h.game->physics().fixture(chains[1]), nullptr);
  h.run(1);
  EXPECT_FALSE(reddish(h.game->render().screen().at(540, 380))) << "the lid's mark goes with it";
  // Some twenty seconds later the flask and the tray stand level through the neck: the bulb
  // keeps only what lies below it.
  h.run(1400);
  EXPECT_GT(s->cnt, 60);
  EXPECT_LT(s->cnt1, full * 6 / 10);
  EXPECT_EQ(s->iCnt(), 601);
  for (const ParticleReadBack& p : particles_of(h, *s)) EXPECT_LT(p.y, 540) << "none lost under the flask or tray";
}

TEST_F(DrainingFlask, TheZoneCountsAreTheParticlesInsideNowAndTheSnapshotsChangeEvery50Frames) {
  h.run(990);
  int last_average = s->cnt_average, last_average1 = s->cnt_average1;
  int prev_cnt = s->cnt, prev_cnt1 = s->cnt1;
  bool saw_leaving = false;
  for (long f = h.game->frame() + 1; f <= 1500; ++f) {
    h.run(1);
    ASSERT_EQ(h.game->frame(), f);
    const Recount r = recount(h, *s);
    ASSERT_EQ(s->cnt, r.a) << "frame " << f;
    ASSERT_EQ(s->cnt1, r.b) << "frame " << f;
    saw_leaving |= s->cnt1 < prev_cnt1;
    // The snapshot timer fires at the start of the frame: it takes the previous frame's count.
    if ((f - 1) % kSnapshotEvery == 0) {
      EXPECT_EQ(s->cnt_average, prev_cnt) << "frame " << f;
      EXPECT_EQ(s->cnt_average1, prev_cnt1) << "frame " << f;
    } else {
      EXPECT_EQ(s->cnt_average, last_average) << "frame " << f;
      EXPECT_EQ(s->cnt_average1, last_average1) << "frame " << f;
    }
    last_average = s->cnt_average;
    last_average1 = s->cnt_average1;
    prev_cnt = s->cnt;
    prev_cnt1 = s->cnt1;
  }
  EXPECT_TRUE(saw_leaving) << "particles left zone B and were subtracted";
}

}  // namespace
}  // namespace dp::testing
