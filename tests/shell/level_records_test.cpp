// What the progress file keeps of each level besides the unlocking: the best count and the win,
// as further keys of its one section.
#include <gtest/gtest.h>

#include "harness.h"
#include "shell/level_records.h"

namespace dp::testing {
namespace {

TEST(LevelRecords, KeptBesideTheProgressWhichStaysUntouched) {
  Harness h("room_title", "7");
  EXPECT_EQ(read_level_record(*h.game, 3), LevelRecord{});
  ASSERT_TRUE(remember_level_record(*h.game, 3, LevelRecord{57, false}));
  ASSERT_TRUE(remember_level_record(*h.game, 12, LevelRecord{131, true}));
  EXPECT_EQ(read_level_record(*h.game, 3), (LevelRecord{57, false}));
  EXPECT_EQ(read_level_record(*h.game, 12), (LevelRecord{131, true}));
  EXPECT_EQ(read_level_record(*h.game, 4), LevelRecord{}) << "a level never played";
  EXPECT_EQ(h.game->read_progress(-1), 7);
  EXPECT_NE(h.read_file("game_progress_setting.ini").find("[Settings]"), std::string::npos);
  EXPECT_FALSE(h.exists("game_progress_setting.ini.tmp")) << "written through a file renamed into place";

  // Only a better count replaces the stored one, and a win is never taken back.
  ASSERT_TRUE(remember_level_record(*h.game, 12, LevelRecord{104, false}));
  EXPECT_EQ(read_level_record(*h.game, 12), (LevelRecord{131, true}));
  ASSERT_TRUE(remember_level_record(*h.game, 3, LevelRecord{88, true}));
  EXPECT_EQ(read_level_record(*h.game, 3), (LevelRecord{88, true}));

  // Writing the progress keeps the records, as the records keep the progress.
  ASSERT_TRUE(h.game->write_progress(9));
  EXPECT_EQ(read_level_record(*h.game, 12), (LevelRecord{131, true}));
  EXPECT_EQ(h.game->read_progress(-1), 9);
}

// A record edited by hand or damaged reads as nothing stored, key by key; the next visit's
// record then writes sound values over it.
TEST(LevelRecords, DamagedValuesReadAsNothingStored) {
  struct Case {
    const char* best;
    const char* won;
    LevelRecord read;
  };
  const Case cases[] = {
      {"120", "1", {120, true}},   {"0", "0", {0, false}},        {"abc", "yes", {0, false}},
      {"-5", "-1", {0, false}},    {"12.5", "1.0", {0, false}},   {"", "", {0, false}},
      {"99999999999", "2", {0, false}}, {" 40", "1 ", {0, false}}, {"40x", "true", {0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.best) + " / " + c.won);
    const std::map<std::string, std::string> keys{{level_best_key(5), c.best}, {level_won_key(5), c.won}};
    EXPECT_EQ(level_record_from(keys, 5), c.read);
    EXPECT_EQ(level_record_from(keys, 6), LevelRecord{}) << "another level's keys";
  }

  Harness h("room_title");
  std::ofstream(h.data_dir + "/game_progress_setting.ini")
      << "[Settings]\nglobal.progress_counter = 4\nlevel.5.best = lots\nlevel.5.won = maybe\n";
  EXPECT_EQ(read_level_record(*h.game, 5), LevelRecord{});
  ASSERT_TRUE(remember_level_record(*h.game, 5, LevelRecord{33, false}));
  EXPECT_EQ(read_level_record(*h.game, 5), (LevelRecord{33, false}));
  EXPECT_EQ(h.game->read_progress(-1), 4);
}

}  // namespace
}  // namespace dp::testing
