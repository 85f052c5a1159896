// The flask lifts: the platform climbs, pivots and tilts on its timetable; the globe lift
// speeds up and slows down with height; the water stays inside the glass all the way (it may
// leave through the mouth only), and the lab scene counts each particle that reaches the
// floor area right of the lift once.
#include <gtest/gtest.h>

#include <vector>

#include "demo_fixture.h"
#include "demos/flask_lifts.h"
#include "demos/lift_scenes.h"
#include "platform/physics/physics_world.h"

namespace dp::testing {
namespace {

struct SpeedCase {
  float y;
  float expected;
};

// Smaller y is higher up, and each step lies 58 px above the last, starting at 755 - 58 = 697. A
// threshold itself still belongs to the speed below it: 697 gives 2 and 696.9 gives 3.
TEST(GlobeLiftSpeed, RisesByOneEvery58PxToFiveAndFallsBackToTwo) {
  const float current = 2;
  for (const SpeedCase& c : std::vector<SpeedCase>{{755, 2}, {697, 2}, {696.9f, 3}, {639, 3}, {638.9f, 4},
                                                    {581, 4}, {580.9f, 5}, {523, 5}, {522.9f, 4}, {465, 4},
                                                    {464.9f, 3}, {407, 3}, {406.9f, 2}, {355, 2}})
    EXPECT_EQ(globe_lift_speed(c.y, current), c.expected) << "y " << c.y;
  // With 2 passed in, a result of 2 near the base could just as well be a constant; passing 7
  // shows that the argument itself comes back.
  EXPECT_EQ(globe_lift_speed(720, 7), 7) << "near the base the speed is left as it is";
}

// What one run of the lift showed. The two -1 values stay when the platform never reaches the top
// or never starts to pivot.
struct Timeline {
  std::vector<std::pair<long, LiftStage>> changes;  // frame of each change of stage
  std::vector<float> climb_speeds;                  // each new motor speed while climbing
  long first_top_frame = -1;                        // first frame with the platform 400 px up
  int inside_at_pivot = -1;
};

// Runs one frame at a time because the watch judges an exit by the straight line between a
// particle's last two positions; skipping frames would lengthen that line and blur mouth against
// glass.
Timeline play(Harness& h, FlaskLift& lift, FlaskWatch& watch, const DropFedScene& scene, long frames) {
  Timeline t;
  LiftStage stage = lift.stage();
  for (long f = 1; f <= frames; ++f) {
    h.run(1);
    watch.see(h, scene);
    if (lift.stage() != stage) {
      stage = lift.stage();
      t.changes.emplace_back(h.game->frame(), stage);
      // The watch has already seen this frame, so the number belongs to the very frame in which
      // the pivoting begins.
      if (stage == LiftStage::Pivoting) t.inside_at_pivot = watch.inside_now;
    }
    // Compared with the last entry only, so a speed that returns later is entered again, as 4, 3
    // and 2 are on the way up.
    if (stage == LiftStage::Climbing && (t.climb_speeds.empty() || t.climb_speeds.back() != lift.motor_speed))
      t.climb_speeds.push_back(lift.motor_speed);
    if (t.first_top_frame < 0 && lift.platform_y() <= 355.01f) t.first_top_frame = h.game->frame();
  }
  return t;
}

TEST(LabLift, ClimbsAtFrame150PivotsAfter300FramesTiltsTheFlaskOverAndPoursWithoutLeaking) {
  Harness h("room_demo_lab_flask");
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  auto* lift = h.game->first_as<FlaskLift>(kLabLiftKind);
  auto* scene = scene_of<LabFlaskScene>(h, kLabFlaskSceneKind);
  ASSERT_NE(lift, nullptr);
  ASSERT_NE(scene, nullptr);
  // The watch keeps a reference to the flask entity, so the flask has to outlive it.
  FlaskWatch watch(*h.game->first(kLabFlaskKind), lab_flask_chains());
  std::vector<int> counts;
  int least_in_area = 0;
  Timeline t;
  LiftStage stage = lift->stage();
  for (long f = 1; f <= 1500; ++f) {
    h.run(1);
    watch.see(h, *scene);
    // The assignment inside the call moves `stage` on while recording it, so each change is
    // entered once.
    if (lift->stage() != stage) t.changes.emplace_back(f, stage = lift->stage());
    int in_area = 0;
    for (const ParticleReadBack& p : particles_of(h, *scene)) in_area += kPourArea.holds(p.x, p.y) ? 1 : 0;
    // The count is cumulative and may exceed the number in the area: 12 counted with 9 there now
    // passes, but 11 on the next frame would fail.
    ASSERT_GE(scene->cnt, in_area) << "every particle in the area is counted, frame " << f;
    ASSERT_GE(scene->cnt, counts.empty() ? 0 : counts.back()) << "a counted particle stays counted, frame " << f;
    counts.push_back(scene->cnt);
    least_in_area = in_area;
  }
  // Climbing lasts 450 - 150 = 300 frames and pivoting 50. Comparing whole vectors also rejects
  // any further change of stage up to frame 1500.
  const std::vector<std::pair<long, LiftStage>> expected{
      {150, LiftStage::Climbing}, {450, LiftStage::Pivoting}, {500, LiftStage::Tilting}};
  EXPECT_EQ(t.changes, expected);
  EXPECT_NEAR(lift->platform_y(), 355, 1) << "400 px above its base";
  EXPECT_NEAR(h.game->physics().joint_angle(lift->pivot_joint()), -100, 3) << "tilted to its limit";
  EXPECT_EQ(lift->motor_speed, -0.2f);
  EXPECT_EQ(watch.through_glass, 0) << "no water through the flask's walls";
  // Counts exits, not particles: one that gets back inside and leaves again adds two.
  EXPECT_GT(watch.out_of_mouth, 20) << "the tilted flask pours";
  EXPECT_GT(scene->cnt, 20);
  EXPECT_LE(scene->cnt, scene->iCnt());
  EXPECT_GE(scene->cnt, least_in_area);
}

TEST(GlobeLift, SpeedsUpAndSlowsDownOnItsWayUpPivotsAtTheTopAndTiltsBothWaysWithoutLeaking) {
  Harness h("room_demo_globe_flask");
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  auto* lift = h.game->first_as<FlaskLift>(kGlobeLiftKind);
  auto* scene = scene_of<GlobeFlaskScene>(h, kGlobeFlaskSceneKind);
  ASSERT_NE(lift, nullptr);
  ASSERT_NE(scene, nullptr);
  FlaskWatch watch(*h.game->first(kGlobeFlaskKind), globe_flask_chains());
  const Timeline t = play(h, *lift, watch, *scene, 2600);

  EXPECT_EQ(t.climb_speeds, (std::vector<float>{2, 3, 4, 5, 4, 3, 2}));
  // Must stop the test on failure, since the lines below index four entries.
  ASSERT_EQ(t.changes.size(), 4u);
  EXPECT_EQ(t.changes[0], std::make_pair(800L, LiftStage::Climbing));
  EXPECT_EQ(t.changes[1].second, LiftStage::Pivoting);
  EXPECT_EQ(t.changes[1].first, t.first_top_frame + 1) << "the frame after the platform is 400 px up";
  // Tied to the measured pivot frame, not to fixed numbers, because the climb's length depends on
  // the changing speed. A pivot at frame P means tilting at P + 200 and tilting back at P + 1000.
  EXPECT_EQ(t.changes[2], std::make_pair(t.changes[1].first + 200, LiftStage::Tilting));
  EXPECT_EQ(t.changes[3], std::make_pair(t.changes[2].first + 800, LiftStage::TiltingBack));
  // All 201 particles are released before the climb: one every 3 frames from frame 1 puts the last
  // at 1 + 200 * 3 = 601, ahead of frame 800.
  EXPECT_EQ(t.inside_at_pivot, 201) << "the climb spills nothing";
  EXPECT_NEAR(h.game->physics().joint_angle(lift->pivot_joint()), 45, 2) << "tilted back to the other limit";
  EXPECT_EQ(watch.through_glass, 0) << "no water through the globe's walls";
  EXPECT_GT(watch.inside_now, 150) << "a tilt of 45 degrees pours out only the top";
}

}  // namespace
}  // namespace dp::testing
