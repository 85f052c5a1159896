// The window's size, place and fullscreen state as further keys of the progress file: written
// beside the progress without touching it, read back, and a damaged value never opens a
// window that is too small, too large or half of a place.
#include <gtest/gtest.h>

#include "harness.h"
#include "platform/window.h"

namespace dp {
namespace {

TEST(WindowSettings, AreWrittenBesideTheProgressAndReadBack) {
  testing::Harness h("room_title", "7");
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  WindowPlacement p;
  p.width = 900;
  p.height = 600;
  p.position = std::make_pair(-40, 50);
  p.fullscreen = true;
  ASSERT_TRUE(write_window_placement(*h.game, p));
  EXPECT_EQ(h.game->read_progress(1), 7) << h.read_file("game_progress_setting.ini");
  EXPECT_FALSE(h.exists("game_progress_setting.ini.tmp"));

  const WindowPlacement back = read_window_placement(*h.game);
  EXPECT_EQ(back.width, 900);
  EXPECT_EQ(back.height, 600);
  EXPECT_EQ(back.position, std::make_optional(std::make_pair(-40, 50)));
  EXPECT_TRUE(back.fullscreen);

  // The progress written later keeps the window's keys.
  ASSERT_TRUE(h.game->write_progress(8));
  EXPECT_EQ(read_window_placement(*h.game).width, 900);
  EXPECT_EQ(h.game->read_progress(1), 8);
}

TEST(WindowSettings, AMissingOrDamagedValueTakesTheDefault) {
  struct Case {
    const char* keys;
    int width, height;
    bool has_position;
    bool fullscreen;
  };
  const Case cases[] = {
      {"", 1280, 768, false, false},
      {"window.width = 900\nwindow.height = 600\nwindow.x = 10\nwindow.y = 20\nwindow.fullscreen = 1\n", 900, 600,
       true, true},
      {"window.width = abc\nwindow.height = 600\n", 1280, 768, false, false},
      {"window.width = 900\n", 1280, 768, false, false},  // the size goes as a pair
      {"window.width = 50\nwindow.height = 600\n", 1280, 768, false, false},
      {"window.width = 900\nwindow.height = 99999\n", 1280, 768, false, false},
      {"window.width = 900.5\nwindow.height = 600\n", 1280, 768, false, false},
      {"window.width = -900\nwindow.height = -600\n", 1280, 768, false, false},
      {"window.x = 10\n", 1280, 768, false, false},  // and so does the place
      {"window.x = 10\nwindow.y = 99999999999\n", 1280, 768, false, false},
      {"window.fullscreen = 2\n", 1280, 768, false, false},
      {"window.fullscreen = yes\n", 1280, 768, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::Harness h("room_title");
    ASSERT_TRUE(h.game->ok());
    std::ofstream(h.data_dir + "/game_progress_setting.ini")
        << "[Settings]\nglobal.progress_counter = 3\n" << c.keys;
    const WindowPlacement p = read_window_placement(*h.game);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.position.has_value(), c.has_position);
    EXPECT_EQ(p.fullscreen, c.fullscreen);
    EXPECT_EQ(h.game->read_progress(1), 3);
  }
}

}  // namespace
}  // namespace dp
