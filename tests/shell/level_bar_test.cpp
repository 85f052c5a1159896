// The level bar: restart, home, music, hint, the back and S keys.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <fstream>
#include <optional>

#include "harness.h"
#include "platform/audio.h"
#include "platform/render/renderer.h"
#include "platform/render/surface.h"
#include "shell/level_bar.h"

namespace dp::testing {
namespace {

// The bar pieces must exist as soon as the room is built, before any frame runs. level_draw is
// counted twice, at 0 before the first frame and at 1 after it, so both an early and a missing
// creation fail.
TEST(LevelBar, ReplayBuildsTheBarAndTheLevelNumberAFrameLater) {
  Harness h("room_Drizzlepot_03");
  for (const char* kind : {"phy_fixture_create", "phy_fixture_destroy", "home", "help", "music_off"})
    EXPECT_EQ(h.game->count(kind), 1) << kind;
  EXPECT_EQ(h.game->count("level_draw"), 0);
  h.run(1);
  EXPECT_EQ(h.game->count("level_draw"), 1);
  Entity* go = h.game->first("phy_fixture_create");
  EXPECT_FLOAT_EQ(go->x(), 450);
  EXPECT_FLOAT_EQ(go->y(), 700);
}

// The values are set away from what they held before the restart, so a reset would show. The
// reference v is read again after the room is rebuilt, which relies on the globals belonging to
// the game and not to the room.
TEST(LevelBar, RestartRebuildsTheRoomAndKeepsGameWideValues) {
  Harness h("room_Drizzlepot_03");
  h.run(2);
  Globals& v = h.game->globals();
  v.progress_counter = 9;
  v.music_on = 0;
  v.sound_on = 0;
  v.num = 4;
  // The id is taken before the click because the restart replaces this entity; afterwards only a
  // differing id tells a rebuilt bar from the old one.
  EntityId old_bar = h.game->first("replay")->id();
  Entity* replay = h.game->first("replay");
  h.click(replay->x(), replay->y());
  EXPECT_EQ(h.game->room_name(), "room_Drizzlepot_03");
  EXPECT_NE(h.game->first("replay")->id(), old_bar);
  EXPECT_EQ(h.game->count("replay"), 1);
  EXPECT_EQ(v.progress_counter, 9);
  EXPECT_EQ(v.music_on, 0);
  EXPECT_EQ(v.sound_on, 0);
  EXPECT_EQ(v.num, 4);
  EXPECT_EQ(h.count_sound("sound_bip"), 0) << "sound is off";
}

TEST(LevelBar, HomeGoesToThePageOfTheLevel) {
  struct Case {
    const char* room;
    const char* page;
  };
  // The cases sit on page edges. By the room order, Drizzlepot7_20 is level 21 + 19 = 40, the last
  // of its page, and Drizzlepot8_01 is level 41, the first of the next.
  for (const Case& c : {Case{"room_Drizzlepot_01", "room_levels_1_20"},
                        Case{"room_Drizzlepot7_20", "room_levels_21_40"},
                        Case{"room_Drizzlepot8_01", "room_levels_41_60"},
                        Case{"room_Drizzlepot9_20", "room_levels_61_80"}}) {
    Harness h(c.room);
    Entity* home = h.game->first("home");
    h.click(home->x(), home->y());
    EXPECT_EQ(h.game->room_name(), c.page) << c.room;
  }
}

TEST(LevelBar, MusicSwitchShowsAndEnforcesTheChoice) {
  Harness h("room_Drizzlepot_02");
  Audio& audio = h.game->audio();
  EXPECT_TRUE(audio.is_playing("sound_bkg_music"));
  auto* sw = dynamic_cast<MusicSwitch*>(h.game->first("music_off"));
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->frame, 0);
  h.click(sw->x(), sw->y());
  EXPECT_EQ(h.game->globals().music_on, 0);
  EXPECT_FALSE(audio.is_playing("sound_bkg_music"));
  EXPECT_EQ(sw->frame, 1);
  // A new room keeps the music off and shows it.
  h.game->goto_room("room_Drizzlepot_03");
  h.run(1);
  EXPECT_EQ(h.game->first("music_off")->frame, 1);
  EXPECT_FALSE(audio.is_playing("sound_bkg_music"));
  // Switched on again, the music starts once; entering a level does not restart it.
  Entity* sw2 = h.game->first("music_off");
  h.click(sw2->x(), sw2->y());
  EXPECT_TRUE(audio.is_playing("sound_bkg_music"));
  // Counted after the click that restarts the music, so an unchanged size means that entering the
  // next level started no second loop.
  size_t loops = h.state()["sounds"].size();
  h.game->goto_room("room_Drizzlepot_04");
  h.run(1);
  EXPECT_EQ(h.state()["sounds"].size(), loops);
}

// Two presses tell a one-way switch from a toggle, which would be back at 0 after the second. Each
// press still sounds.
TEST(LevelBar, HintButtonTurnsTheHintOnForGood) {
  Harness h("room_Drizzlepot_02");
  auto* help = dynamic_cast<HintButton*>(h.game->first("help"));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->enable_help, 0);
  h.click(help->x(), help->y());
  h.click(help->x(), help->y());
  EXPECT_EQ(help->enable_help, 1);
  EXPECT_EQ(h.count_sound("sound_bip"), 2);
}

// The captures are the screen as the window shows it: opaque, even where the water's blends
// left the screen's own alpha below 1.
TEST(LevelBar, SKeyCapturesNumberedScreens) {
  Harness h("room_Drizzlepot_02");
  h.run(150);  // the geyser's water is out
  int see_through = 0;
  const Surface& screen = h.game->render().screen();
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) see_through += screen.at(x, y).a < 255 ? 1 : 0;
  // This guards the test itself: on a fully opaque screen the alpha check on the captures would
  // prove nothing.
  ASSERT_GT(see_through, 100) << "the water leaves the screen's alpha below 1";
  // Each press gets its own frame, so the two captures take numbers 0 and 1 and leave num at 2.
  h.key(keys::kS);
  h.run(1);
  h.key(keys::kS);
  h.run(1);
  EXPECT_EQ(h.game->globals().num, 2);
  for (const char* name : {"screen_shot0.png", "screen_shot1.png"}) {
    SDL_Surface* png = IMG_Load((h.data_dir + "/" + name).c_str());
    ASSERT_NE(png, nullptr) << name;
    EXPECT_EQ(png->w, 1280);
    EXPECT_EQ(png->h, 768);
    SDL_FreeSurface(png);
    std::optional<Surface> shot = Surface::load_png(h.data_dir + "/" + name);
    ASSERT_TRUE(shot.has_value());
    int opaque = 0;
    for (int y = 0; y < shot->height(); ++y)
      for (int x = 0; x < shot->width(); ++x) opaque += shot->at(x, y).a == 255 ? 1 : 0;
    // Every pixel must be opaque, 983040 in all; a single one with alpha below 255 fails.
    EXPECT_EQ(opaque, 1280 * 768) << name;
  }
}

// The level page has no bar, so there the key must neither end the game nor create the progress
// file.
TEST(LevelBar, BackKeyWritesProgressAndEndsOnlyWhereTheBarIs) {
  {
    Harness h("room_levels_1_20");
    h.key(keys::kBack);
    h.run(1);
    EXPECT_FALSE(h.game->ended());
    EXPECT_FALSE(h.exists("game_progress_setting.ini"));
  }
  Harness h("room_Drizzlepot_05");
  h.game->globals().progress_counter = 32;
  h.key(keys::kBack);
  h.run(1);
  EXPECT_TRUE(h.game->ended());
  EXPECT_EQ(h.state()["exit"], "ended");
  // The fallback of -1 cannot be mistaken for the stored 32, so a file that was never written
  // fails here.
  EXPECT_EQ(h.game->read_progress(-1), 32);
}

TEST(LevelBar, ClosingTheWindowKeepsProgress) {
  Harness h("room_Drizzlepot_05");
  h.game->globals().progress_counter = 11;
  // No frame is run after the request, so the progress must be written within this call.
  h.game->request_quit();
  EXPECT_TRUE(h.game->ended());
  EXPECT_EQ(h.game->read_progress(-1), 11);
}

}  // namespace
}  // namespace dp::testing

namespace dp::testing {
namespace {

// In a room whose first view scrolls, the follower keeps the bar's main buttons on screen.
TEST(LevelBar, ViewFollowerKeepsButtonsOnScreen) {
  // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/drizzlepot-room-XXXXXX";
  std::string file = std::string(mkdtemp(tmpl)) + "/room_wide_test.json";
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the harness loads it.
  std::ofstream(file) << R"({"width": 2048, "height": 768,
      "views": [{"visible": true, "view": [0, 0, 1024, 768], "port": [0, 0, 1024, 768]}],
      "instances": [{"kind": "replay", "x": 330, "y": 700},
                    {"kind": "controls_shift_view", "x": 0, "y": 0}]})";
  Harness h("", "", {}, file);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  // The room is 2048 wide and the view 1024, so 700 is within the scroll range of 0 to 1024. The
  // frame that follows lets the follower move the buttons.
  h.game->view(0).view_x = 700;
  h.run(1);
  Entity* go = h.game->first("phy_fixture_create");
  EXPECT_FLOAT_EQ(go->x(), 700 + 450);
  EXPECT_FALSE(go->visible) << "the follower draws it instead";
  EXPECT_FLOAT_EQ(h.game->first("replay")->x(), 700 + 330);
  EXPECT_FLOAT_EQ(h.game->first("home")->x(), 1000) << "home scrolls away with the room";
  // A press at the button's screen place reaches it.
  Entity* replay = h.game->first("replay");
  EntityId before = replay->id();
  // With the view at 700, screen x 330 is room x 1030, where replay now stands.
  h.click(330, 700);
  EXPECT_NE(h.game->first("replay")->id(), before);
}

}  // namespace
}  // namespace dp::testing
