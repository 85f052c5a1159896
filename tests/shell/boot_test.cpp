// Start-up, the room order and the progress file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "harness.h"

namespace dp::testing {
namespace {

TEST(Boot, TitleWaits100FramesThenEntersTheFurthestLevel) {
  struct Case {
    const char* stored;  // "" = no file
    const char* room;
    int progress;
  };
  const Case cases[] = {
      {"", "room_Drizzlepot_01", 1},
      {"7", "room_Drizzlepot_07", 7},
      {"0", "room_Drizzlepot_01", 0},
      {"81", "room_last", 81},
      // Damaged files start in a room that exists.
      {"garbage", "room_Drizzlepot_01", 1},
      {"-3", "room_Drizzlepot_01", 1},
      {"7.6", "room_Drizzlepot_07", 7},
      {"100000", "room_last", 81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Harness h("", c.stored);
    ASSERT_TRUE(h.game->ok()) << h.game->error();
    std::string before = h.read_file("game_progress_setting.ini");
    h.run(99);
    EXPECT_EQ(h.game->room_name(), "room_title");
    h.run(1);  // the title's timer fires in frame 100; the level starts with frame 101
    auto s = h.state();
    EXPECT_EQ(s["room"], c.room);
    EXPECT_EQ(s["globals"]["progress_counter"], c.progress);
    EXPECT_EQ(h.read_file("game_progress_setting.ini"), before) << "reading never writes";
  }
}

TEST(Boot, TitleStartsMusicAndResetsSwitches) {
  Harness h;
  h.game->globals().num = 5;
  h.run(1);
  auto s = h.state();
  EXPECT_EQ(s["sounds"][0], "sound_bkg_music");
  EXPECT_EQ(s["globals"]["music_on"], 1);
  EXPECT_EQ(s["globals"]["sound_on"], 1);
}

TEST(Boot, RoomOrderNumbersTheLevels) {
  Harness h;
  const Game& g = *h.game;
  EXPECT_EQ(g.room_index_of("room_title"), 0);
  EXPECT_EQ(g.room_index_of("room_Drizzlepot_01"), 1);
  EXPECT_EQ(g.room_index_of("room_Drizzlepot_20"), 20);
  EXPECT_EQ(g.room_index_of("room_Drizzlepot7_01"), 21);
  EXPECT_EQ(g.room_index_of("room_Drizzlepot8_01"), 41);
  EXPECT_EQ(g.room_index_of("room_Drizzlepot9_20"), 80);
  EXPECT_EQ(g.room_index_of("room_last"), 81);
  EXPECT_GT(g.room_index_of("room_levels_1_20"), 81);
  EXPECT_GT(g.room_index_of("room_setting"), 81);
}

TEST(Boot, ProgressWriteIsReadBackAndLeavesNoTemporaryFile) {
  Harness h;
  EXPECT_TRUE(h.game->write_progress(42));
  EXPECT_EQ(h.game->read_progress(1), 42);
  EXPECT_FALSE(h.exists("game_progress_setting.ini.tmp"));
  EXPECT_NE(h.read_file("game_progress_setting.ini").find("global.progress_counter"),
            std::string::npos);
}

// A save that cannot be made (here the data folder has become a file) keeps the old progress,
// tells the player for a few seconds, and is made by the next write once it can be.
TEST(Boot, AFailedSaveIsShownAndMadeByTheNextWrite) {
  Harness h("room_Drizzlepot_01", "7");
  namespace fs = std::filesystem;
  const std::string kept = h.data_dir + ".kept";
  fs::rename(h.data_dir, kept);
  std::ofstream(h.data_dir) << "not a folder";
  EXPECT_FALSE(h.game->write_progress(8));
  h.run(1);
  EXPECT_EQ(h.game->notice(), "Progress could not be saved");
  EXPECT_EQ(h.state()["notice"], "Progress could not be saved");

  fs::remove(h.data_dir);
  fs::rename(kept, h.data_dir);
  EXPECT_EQ(h.game->read_progress(-1), 7) << "the old file is kept";
  EXPECT_TRUE(h.game->write_progress(9));
  EXPECT_EQ(h.game->read_progress(-1), 9);
  h.run(1);
  EXPECT_EQ(h.game->notice(), "") << "a save that is made takes the notice away";
  EXPECT_FALSE(h.state().contains("notice"));
}

// Without a new failure the notice goes by itself, and play never waits on it.
TEST(Boot, TheNoticeOfAFailedSaveGoesAfterAFewSeconds) {
  Harness h("room_Drizzlepot_01");
  h.game->show_notice("Progress could not be saved");
  h.run(179);
  EXPECT_EQ(h.game->notice(), "Progress could not be saved");
  h.run(2);
  EXPECT_EQ(h.game->notice(), "");
}

TEST(Boot, ContinueButtonGoesWhereTheTitleGoes) {
  Harness h("room_setting");
  h.game->globals().progress_counter = 12;
  Entity* cont = h.game->first("return");
  ASSERT_NE(cont, nullptr);
  h.click(cont->x(), cont->y());
  h.run(1);
  EXPECT_EQ(h.game->room_index(), 12);
  EXPECT_EQ(h.count_sound("sound_bip"), 1);
}

}  // namespace
}  // namespace dp::testing
