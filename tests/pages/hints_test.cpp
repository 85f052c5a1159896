// Solution hints: which path a room uses, the dots and their colours, the finger guide.
#include <gtest/gtest.h>

#include <cmath>

#include "harness.h"
#include "pages_fixture.h"
#include "platform/render/renderer.h"
#include "shell/hints.h"
#include "shell/level_bar.h"

namespace dp::testing {
namespace {

TEST(Hints, PathIndexComesFromTheRoomName) {
  struct Case {
    const char* room;
    int index;
  };
  for (const Case& c : {Case{"room_Drizzlepot_01", 0}, Case{"room_Drizzlepot_20", 19},
                        Case{"room_Drizzlepot7_01", 20}, Case{"room_Drizzlepot8_13", 52},
                        Case{"room_Drizzlepot9_18", 77}, Case{"room_Drizzlepot9_20", 79},
                        // not main levels, or no number where it belongs
                        Case{"room_space_robot_21", -1}, Case{"room_levels_1_20", -1},
                        Case{"room_Drizzlepot_", -1}, Case{"room_Drizzlepot8_x3", -1}})
    EXPECT_EQ(hint_path_index(c.room), c.index) << c.room;
}

// Every level finds its hint, drawable in the band above the bar.
TEST(Hints, EveryLevelHasAHintPath) {
  Harness h("room_title");
  const Content& content = h.game->content();
  for (int room = 1; room <= 80; ++room) {
    const std::string& name = content.room_order()[static_cast<size_t>(room)];
    const int index = hint_path_index(name);
    ASSERT_EQ(index, room - 1) << name;
    const Path* path = content.path(index);
    ASSERT_NE(path, nullptr) << name;
    EXPECT_GE(path->count(), 2) << name;
    EXPECT_LE(path->count(), 199) << name;
    for (const Vec2& p : path->points) EXPECT_LT(p.y, 630) << name;
  }
  EXPECT_GE(content.path(52)->count(), 34);
  EXPECT_GE(content.path(77)->count(), 35);
  ASSERT_NE(content.path("path00"), nullptr);
}

// The two levels solved with two strokes say so in their room files.
TEST(Hints, TwoStrokeRoomsSkipTheJumpAndShowTheSecondStrokeYellow) {
  Harness h("room_title");
  auto colour = [&](const char* room, int dot) { return hint_of(*h.game->content().layout(room)).dot_colour(dot); };
  EXPECT_EQ(colour("room_Drizzlepot8_13", 31), colors::white);
  EXPECT_EQ(colour("room_Drizzlepot8_13", 32), std::nullopt);
  EXPECT_EQ(colour("room_Drizzlepot8_13", 33), std::nullopt);
  EXPECT_EQ(colour("room_Drizzlepot8_13", 34), colors::yellow);
  EXPECT_EQ(colour("room_Drizzlepot9_18", 34), colors::white);
  EXPECT_EQ(colour("room_Drizzlepot9_18", 35), colors::yellow);
  EXPECT_EQ(colour("room_Drizzlepot_01", 150), colors::white);
  EXPECT_EQ(hint_of(*h.game->content().layout("room_Drizzlepot8_13")).path, "52");
}

// A room outside the numbered levels shows the hint its file names.
TEST(Hints, ARoomThatIsNoLevelNamesItsHint) {
  FixtureRoom room("room_rover_test_hint", nlohmann::json::array({instance("help", 800, 705)}),
                   {{"hint", {{"path", 3}}}});
  Harness h("", "", {}, room.path);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  EXPECT_EQ(h.game->first_as<HintDrawer>("draw_help_line")->path(), h.game->content().path(3));
  FixtureRoom none("room_rover_test_no_hint", nlohmann::json::array({instance("help", 800, 705)}));
  Harness plain("", "", {}, none.path);
  EXPECT_EQ(plain.game->first_as<HintDrawer>("draw_help_line")->path(), nullptr);
}

// The level's own layout is replaced by a bare one holding the hint button and, over the
// first dot, a picture drawn in the ordinary pass.
class HintDots : public ::testing::Test {
 protected:
  // The bare room keeps the level's facts (its hint's strokes).
  void start(const std::string& room) {
    Harness content("room_title");
    fixture_ = std::make_unique<FixtureRoom>(room, nlohmann::json::array({instance("help", 800, 705)}),
                                             content.game->content().layout(room)->facts);
    h_ = std::make_unique<Harness>("", "", std::vector<Game::Registrar>{}, fixture_->path);
    ASSERT_TRUE(h_->game->ok()) << h_->game->error();
    path_ = h_->game->first_as<HintDrawer>("draw_help_line")->path();
    ASSERT_NE(path_, nullptr);
    h_->game->create("lock", path_->points[0].x, path_->points[0].y);
  }
  Rgba dot(int i) {
    const Vec2 p = path_->points[static_cast<size_t>(i)];
    return screen_pixel(*h_->game, p.x, p.y);
  }
  void press_help() {
    Entity* help = h_->game->first("help");
    h_->click(help->x(), help->y());
  }
  std::unique_ptr<FixtureRoom> fixture_;
  std::unique_ptr<Harness> h_;
  const Path* path_ = nullptr;
};

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kYellow{255, 255, 0, 255};

TEST_F(HintDots, HiddenUntilTheHintButtonThenWhiteAboveEverything) {
  start("room_Drizzlepot_01");
  h_->run(1);
  EXPECT_NE(dot(5), kWhite);
  press_help();
  for (int i = 0; i < path_->count(); ++i) EXPECT_EQ(dot(i), kWhite) << i;
  press_help();
  h_->run(1);
  EXPECT_EQ(dot(path_->count() - 1), kWhite) << "a second press leaves the hint on";
  EXPECT_EQ(h_->game->first_as<HintButton>("help")->enable_help, 1);
}

TEST_F(HintDots, Level53SkipsTwoDotsAndDrawsTheRestYellow) {
  start("room_Drizzlepot8_13");
  press_help();
  for (int i = 0; i < path_->count(); ++i) {
    const Rgba seen = dot(i);
    const Rgba expected = i < 32 ? kWhite : i > 33 ? kYellow : Rgba{0, 0, 0, 255};
    EXPECT_EQ(seen, expected) << i;
  }
}

// The finger: along path00 at 10 px per frame, 20 frames of rest at its end, 40 frames at
// the go button turned a quarter, then hidden for good while the hint stays.
TEST(FingerGuide, TracesRestsPointsAndHides) {
  FixtureRoom room("room_Drizzlepot_02", nlohmann::json::array({instance("replay", 330, 700),
                                                                 instance("finger", 0, 0)}));
  Harness h("", "", {}, room.path);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  auto* finger = h.game->first_as<FingerGuide>("finger");
  ASSERT_NE(finger, nullptr);
  EXPECT_EQ(h.game->first_as<HintButton>("help")->enable_help, 1) << "the hint shows at once";
  const Path* path00 = h.game->content().path("path00");
  const Vec2 go = h.game->first("phy_fixture_create")->pos();
  EXPECT_FLOAT_EQ(finger->x(), path00->points[0].x);

  h.run(1);
  const Vec2 step = path00->at_distance(10);
  EXPECT_NEAR(finger->x(), step.x, 0.01);
  EXPECT_NEAR(finger->y(), step.y, 0.01);

  long rest_from = -1, at_go = -1, hidden = -1;
  for (int f = 0; f < 400 && hidden < 0; ++f) {
    h.run(1);
    if (rest_from < 0 && finger->end_of_path == 1) rest_from = h.game->frame();
    if (at_go < 0 && finger->x() == go.x && finger->y() == go.y) at_go = h.game->frame();
    if (hidden < 0 && !finger->visible) hidden = h.game->frame();
  }
  ASSERT_GT(rest_from, 0);
  EXPECT_EQ(rest_from, static_cast<long>(std::ceil(path00->length() / 10)) + 1)
      << "the rest starts the frame after the end is reached";
  EXPECT_EQ(at_go - rest_from, 20);
  EXPECT_EQ(hidden - at_go, 40);
  EXPECT_FLOAT_EQ(finger->angle(), 90);
  h.run(100);
  EXPECT_FALSE(finger->visible);
  EXPECT_EQ(h.game->first_as<HintButton>("help")->enable_help, 1);
}

}  // namespace
}  // namespace dp::testing
