// Drawing a line in the test room by scripted pointer input, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "drawing/line_crossing.h"
#include "line_room.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"

namespace dp::testing {
namespace {

// Draws lines with scripted presses, moves and releases in a headless game and checks what the
// recorder leaves behind. LineRoom queues the input and steps frames until the recorder's timer
// has sampled each pointer position. Results are read from the shared DrawnLine, from the
// phy_point bodies, whose frame tells a kept point from a refused one, and from pixels, sounds and
// the magnifier view. Order matters within a test, because sweep goes on from the last press or
// sample.
int count_frames(Game& g, int frame) {
  int n = 0;
  for (Entity* e : g.all("phy_point")) n += static_cast<int>(e->frame) == frame ? 1 : 0;
  return n;
}

TEST(LineRecorder, OnePointPerSampleOfAThreePixelSweepAndNoneWhenStill) {
  LineRoom room;
  ASSERT_TRUE(room.game->ok()) << room.game->error();
  room.start_drawing({100, 200});
  EXPECT_EQ(room.line().point_count(), 1);
  EXPECT_EQ(room.game->count("point"), 1) << "the anchor comes with the first point";
  room.sweep({3, 0}, 10);
  EXPECT_EQ(room.line().point_count(), 11);
  EXPECT_EQ(room.game->count("phy_point"), 11);
  room.sweep({0, 0}, 4);  // held still
  room.sweep({2, 0}, 1);  // 2 px is not far enough
  EXPECT_EQ(room.line().point_count(), 11);
  // The refused sample still moved the pointer, so this one lands at x 134.5: 2.5 px on from 132,
  // but 4.5 px from the last recorded point at 130.
  room.sweep({2.5f, 0}, 1);
  EXPECT_EQ(room.line().point_count(), 12);
  // Each point body stands on its point and waits with its physics off.
  for (int k = 0; k < 12; ++k) {
    Entity* body = room.game->find(room.line_body(k));
    ASSERT_NE(body, nullptr) << k;
    EXPECT_FLOAT_EQ(body->x(), room.line().points[static_cast<size_t>(k)].at.x);
    EXPECT_FALSE(body->physics_on());
    EXPECT_EQ(body->frame, 0.f);
  }
  // Releasing and pressing again continues the same line.
  room.stop_drawing();
  room.sweep({3, 0}, 2);
  EXPECT_EQ(room.line().point_count(), 12) << "nothing while released";
  room.start_drawing({160, 230});
  EXPECT_EQ(room.line().point_count(), 13);
  EXPECT_EQ(room.game->count("point"), 1);
}

TEST(LineRecorder, APressBelowTheLimitStartsNothing) {
  LineRoom room;
  // The limit is judged at the press. The sweep then samples y 620, 600 and 580 with the pointer
  // held, but enable_draw_line was not set at 640 and moving up does not set it.
  room.start_drawing({300, 640});
  EXPECT_EQ(room.line().enable_draw_line, false);
  room.sweep({0, -20}, 3);  // dragged up into the band: still no sampling without a press
  EXPECT_EQ(room.line().point_count(), 0);
}

TEST(LineRecorder, StopsAtOneHundredNinetyNinePoints) {
  LineRoom room;
  // The press and 230 moves offer 231 samples from x 100 to 790, short of the wall column at x
  // 900, so it is the point cap that ends the line.
  room.start_drawing({100, 150});
  room.sweep({3, 0}, 230);
  EXPECT_EQ(room.line().point_count(), kMaxLinePoints);
  EXPECT_EQ(room.line().point_count(), 199);
  EXPECT_EQ(room.game->count("phy_point"), 199);
  EXPECT_NE(room.line_body(198), kNoEntity);
  EXPECT_EQ(room.line_body(199), kNoEntity);
}

TEST(LineRecorder, APointOnTheLeftEdgeSplitsTheLine) {
  LineRoom room;
  room.start_drawing({12, 200});
  room.sweep({-3, 0}, 6);  // 9, 6, 3, 0, -3, -6
  room.stop_drawing();
  const DrawnLine& line = room.line();
  ASSERT_EQ(line.point_count(), 7);
  EXPECT_FALSE(line.points[4].present()) << "stored at x 0, counts as empty";
  // Segment k joins points k and k + 1, so the empty point 4 takes segments 3 and 4 with it.
  // Segment 5 runs from x -3 to -6 and is present: x 0 counts as empty, not a place left of the
  // edge.
  EXPECT_FALSE(line.segment_present(3));
  EXPECT_FALSE(line.segment_present(4));
  EXPECT_TRUE(line.segment_present(5));
  room.click(kGoButton);
  // Six segments, the two beside the empty point are not built.
  Entity* anchor = room.game->first("point");
  int strips = 0;
  // The anchor also has a shape of its own that is not a polygon, so only polygons are counted: 6
  // segments less 2 gives 4.
  for (b2Fixture* f = anchor->body()->GetFixtureList(); f; f = f->GetNext())
    strips += f->GetShape()->GetType() == b2Shape::e_polygon ? 1 : 0;
  EXPECT_EQ(strips, 4);
}

TEST(LineRecorder, DrawingAcrossAWallLeavesRedPointsAndNeverCrosses) {
  LineRoom room;  // a column of fix_wall tiles at x 900..932, y 250..410
  room.start_drawing({860, 300});
  // A refused sample does not become the end of the line, so each later one is tested from the
  // last kept point at 896. That is why 938 to 956, already clear of the wall's right edge at 932,
  // are refused too.
  room.sweep({6, 0}, 16);  // on to 956, well past the wall
  room.stop_drawing();
  const DrawnLine& line = room.line();
  // 860..896 stay; 902..956 were each taken back.
  EXPECT_EQ(line.point_count(), 7);
  EXPECT_EQ(room.line().disable_phy_fixture, false) << "new segments never disable the line";
  EXPECT_EQ(count_frames(*room.game, LinePoint::kRejectedFrame), 10);
  EXPECT_EQ(count_frames(*room.game, LinePoint::kNormalFrame), 7);
  const CrossingCheck check(*room.game);
  for (int k = 0; k + 1 < line.point_count(); ++k)
    EXPECT_FALSE(check.test(line.points[static_cast<size_t>(k)].at, line.points[static_cast<size_t>(k) + 1].at)) << k;
}

// The wall tile that refuses a point flashes red over everything and the refused point shakes;
// both calm down within a second, and a wall nobody crossed never flashes.
TEST(LineRecorder, ARefusedPointFlashesWhatItCrossedAndShakes) {
  LineRoom room;  // a column of fix_wall tiles at x 900..932, y 250..410
  room.start_drawing({880, 300});
  room.sample_at({898, 300});
  ASSERT_EQ(room.line().point_count(), 2);
  Renderer& r = room.game->render();
  room.run(1);
  const Rgba plain = r.screen().at(916, 300);
  room.sample_at({940, 300});  // across the wall: taken back
  ASSERT_EQ(room.line().point_count(), 2);
  LineRecorder* rec = room.recorder();
  Entity* crossed = nullptr;
  for (Entity* e : room.game->all("fix_wall"))
    if (e->hit_segment({898, 300}, {940, 300})) crossed = e;
  ASSERT_NE(crossed, nullptr);
  EXPECT_GT(rec->flash_frames_left(crossed->id()), 0);
  int flashing = 0;
  for (Entity* e : room.game->all("fix_wall")) flashing += rec->flash_frames_left(e->id()) > 0 ? 1 : 0;
  EXPECT_EQ(flashing, 1) << "only the tile the segment crossed";
  const Rgba lit = r.screen().at(916, 300);
  // Red minus green is compared with the same difference on the plain tile, so the tile's own
  // colour cancels out and the flash must add more than 40 levels.
  EXPECT_GT(lit.r - lit.g, plain.r - plain.g + 40) << "the tile is drawn red";

  LinePoint* refused = nullptr;
  for (Entity* e : room.game->all("phy_point"))
    if (static_cast<int>(e->frame) == LinePoint::kRejectedFrame) refused = dynamic_cast<LinePoint*>(e);
  ASSERT_NE(refused, nullptr);
  float widest = 0;
  for (int i = 0; i < 10; ++i) {
    widest = std::max(widest, std::abs(refused->shake_offset()));
    room.run(1);
  }
  EXPECT_GT(widest, 1.5f) << "the refused point swings sideways";
  EXPECT_FLOAT_EQ(refused->x(), 940) << "its body stays where it was refused";

  room.stop_drawing();
  // The pointer is released before this wait, since a held one at x 940 would go on being sampled
  // across the wall and could start the flash again.
  room.run(60);
  EXPECT_EQ(rec->flash_frames_left(crossed->id()), 0);
  EXPECT_EQ(refused->shake_offset(), 0.f);
  const Rgba after = r.screen().at(916, 300);
  EXPECT_EQ(after.r, plain.r);
  EXPECT_EQ(after.g, plain.g);
}

TEST(LineRecorder, AnUncrossableThingMovedOntoAFinishedSegmentDisablesTheLine) {
  LineRoom room;
  room.draw_line({300, 200}, 10);
  Renderer& r = room.game->render();
  auto pixel = [&](int x, int y) {
    const Rgba c = r.screen().at(x, y);
    return Rgb{c.r, c.g, c.b};
  };
  room.run(1);
  EXPECT_EQ(pixel(304, 200), colors::yellow) << "the drawn line, 2 px wide";
  Entity* zone = room.game->create("no_draw_zone", 600, 100);
  room.run(3);
  EXPECT_EQ(room.line().disable_phy_fixture, false) << "far away it changes nothing";
  // The points run from x 300 to 327 at y 200, so the zone, covering x 305 to 369, lies over those
  // from 306 on. The probed pixel at x 304 stays just outside it, so the later colour check is not
  // met merely by the zone being painted over the line.
  zone->move_to({305, 170});  // 64 x 64 from its top-left corner: over the older segments
  room.run(1);
  EXPECT_EQ(room.line().disable_phy_fixture, true);
  EXPECT_EQ(count_frames(*room.game, LinePoint::kRejectedFrame), room.game->count("phy_point"));
  EXPECT_EQ(room.go()->one_time_only, 1);
  EXPECT_GT(room.recorder()->flash_frames_left(zone->id()), 0) << "what disabled the line flashes";
  int shaking = 0;
  for (Entity* e : room.game->all("phy_point")) shaking += dynamic_cast<LinePoint*>(e)->shake_frames_left > 0;
  EXPECT_EQ(shaking, room.game->count("phy_point")) << "the whole line shakes";
  room.run(10);
  EXPECT_EQ(room.sounds("sound_booze"), 1);
  EXPECT_NE(pixel(304, 200), colors::yellow) << "a disabled line is not drawn";

  const int joints = room.game->physics().joint_count();  // the wall pins'
  room.click(kGoButton);
  EXPECT_EQ(room.line().fixture_done, false) << "go refuses a disabled line";
  EXPECT_EQ(room.game->physics().joint_count(), joints);
  EXPECT_FALSE(room.game->first("point")->physics_on());
  const EntityId old = room.line().recorder;
  // Reset leaves an intact, unbuilt line alone; the disabled state is what lets it through here.
  // It replaces the recorder, so the old id is kept for comparison.
  room.click(kResetButton);
  room.run(1);
  EXPECT_NE(room.line().recorder, old) << "reset accepts it";
  EXPECT_EQ(room.line().disable_phy_fixture, false);
  EXPECT_EQ(room.game->count("phy_point"), 0);
  // The zone still stands where the old line was, but the new recorder has no segments to test.
  // The sound count runs from the start of the game, so it must stay at 1.
  room.run(20);
  EXPECT_EQ(room.sounds("sound_booze"), 1) << "once per recorder";
}

TEST(LineRecorder, TheMagnifierShowsThePointerAboveTheLimit) {
  LineRoom room;
  room.run(2);
  EXPECT_FALSE(room.game->view(1).visible) << "nothing pointed at yet";
  const Entity* marker = room.game->find(room.recorder()->itarget);
  ASSERT_NE(marker, nullptr);
  EXPECT_FALSE(marker->visible) << "no marker before the first touch";
  room.start_drawing({400, 300});
  room.run(1);
  const Viewport& mag = room.game->view(1);
  EXPECT_TRUE(mag.visible);
  EXPECT_FLOAT_EQ(mag.view_w * 2, static_cast<float>(mag.port_w));
  EXPECT_FLOAT_EQ(mag.view_x + mag.view_w / 2, 400);
  EXPECT_FLOAT_EQ(mag.view_y + mag.view_h / 2, 300);
  EXPECT_GT(mag.port_x, 640) << "at the right of the screen";
  room.sample_at({3, 5});  // near the corner: the view stays inside the room
  EXPECT_FLOAT_EQ(room.game->view(1).view_x, 0);
  EXPECT_FLOAT_EQ(room.game->view(1).view_y, 0);
  room.sample_at({400, 650});
  EXPECT_FALSE(room.game->view(1).visible);
  EXPECT_TRUE(marker->visible);
  EXPECT_EQ(room.game->find(room.recorder()->itarget)->pos().x, 3.f)
      << "the marker stays where the pointer last was above the limit";
  room.move({-30, 300});  // out of the window at the left
  room.run(1);
  EXPECT_FALSE(room.game->view(1).visible);
  // The pointer has been held since the first press, so coming back above the limit is enough to
  // show the view again.
  room.move({400, 300});
  room.run(1);
  EXPECT_TRUE(room.game->view(1).visible);
  room.stop_drawing();
  EXPECT_FALSE(room.game->view(1).visible) << "a pointer passing over the band draws nothing";
}

}  // namespace
}  // namespace dp::testing
