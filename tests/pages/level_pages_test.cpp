// The level pages and the settings screen: locks, level buttons, page arrows, the settings
// round trip and the sound switch.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <utility>

#include "harness.h"
#include "pages_fixture.h"
#include "platform/render/renderer.h"
#include "shell/level_pages.h"
#include "shell/level_records.h"

namespace dp::testing {
namespace {

const char* const kPages[] = {"room_levels_1_20", "room_levels_21_40", "room_levels_41_60",
                              "room_levels_61_80"};

// Enters a room with the progress already set, so the page builds its grid from it.
void enter(Harness& h, const std::string& room, int progress) {
  h.game->globals().progress_counter = progress;
  h.game->goto_room(room);
  h.run(1);
}

Vec2 button_centre(int cell) {
  Vec2 at = level_button_position(cell % kPageColumns, cell / kPageColumns);
  return {at.x + 100, at.y + 60};
}

void press_entity(Harness& h, const char* kind) {
  Entity* e = h.game->first(kind);
  ASSERT_NE(e, nullptr) << kind;
  h.click(e->x(), e->y());
}

TEST(LevelPages, LocksFollowTheProgressOnEveryPage) {
  Harness h("room_levels_1_20");
  for (int progress : {1, 25, 0, 81, 200}) {
    for (int p = 0; p < 4; ++p) {
      enter(h, kPages[p], progress);
      const std::string where = std::string(kPages[p]) + " progress " + std::to_string(progress);
      auto* grid = h.game->first_as<LevelPageBuilder>("level_20_buttons");
      ASSERT_NE(grid, nullptr);
      ASSERT_EQ(h.game->count("level_button"), 20) << where;

      std::set<std::pair<int, int>> locks;
      for (Entity* lock : h.game->all("lock")) locks.insert({int(lock->x()), int(lock->y())});
      int expected_locks = 0;
      for (int cell = 0; cell < 20; ++cell) {
        const int k = 20 * p + cell;
        const bool locked = k + 1 > progress;
        expected_locks += locked;
        auto* button = h.game->find_as<LevelButton>(grid->level_button(k));
        ASSERT_NE(button, nullptr) << where << " level " << k + 1;
        EXPECT_EQ(button->level_index(), k);
        Vec2 at = level_button_position(cell % 5, cell / 5);
        EXPECT_EQ(button->pos().x, at.x);
        EXPECT_EQ(button->pos().y, at.y);
        EXPECT_EQ(button->locked(), locked) << where << " level " << k + 1;
        Vec2 lock = lock_position(cell % 5, cell / 5);
        EXPECT_EQ(locks.count({int(lock.x), int(lock.y)}), locked ? 1u : 0u) << where << " level " << k + 1;
      }
      EXPECT_EQ(h.game->count("lock"), expected_locks) << where;
    }
  }
}

TEST(LevelPages, OpenButtonsOpenTheirLevelAndLockedOnesDoNothing) {
  struct Case {
    int progress;
    int page;
    int cell;
    int room_after;  // -1: stays on the page
  };
  const Case cases[] = {
      {1, 0, 0, 1},     {1, 0, 1, -1},    // only level 1 opens
      {0, 0, 0, -1},                      // everything locked, level 1 too
      {25, 1, 4, 25},   {25, 1, 5, -1},   // level 25 opens, 26 does not
      {81, 3, 19, 80},                    // the last level
  };
  for (const Case& c : cases) {
    Harness h("room_levels_1_20");
    enter(h, kPages[c.page], c.progress);
    Vec2 at = button_centre(c.cell);
    h.click(at.x, at.y);
    const int expected = c.room_after < 0 ? h.game->room_index_of(kPages[c.page]) : c.room_after;
    EXPECT_EQ(h.game->room_index(), expected) << "progress " << c.progress << " level " << 20 * c.page + c.cell + 1;
    EXPECT_EQ(h.count_sound("sound_bip"), 0) << "level buttons do not click";
  }
}

TEST(LevelPages, ArrowsStepBetweenPagesAndOnlyClickAtTheEnds) {
  struct Case {
    const char* from;
    const char* arrow;
    const char* to;
  };
  const Case cases[] = {
      {"room_levels_1_20", "next_20_levels", "room_levels_21_40"},
      {"room_levels_41_60", "next_20_levels", "room_levels_61_80"},
      {"room_levels_61_80", "next_20_levels", "room_levels_61_80"},
      {"room_levels_61_80", "prev_20_levels", "room_levels_41_60"},
      {"room_levels_21_40", "prev_20_levels", "room_levels_1_20"},
      {"room_levels_1_20", "prev_20_levels", "room_levels_1_20"},
  };
  for (const Case& c : cases) {
    for (int sound_on : {1, 0}) {
      Harness h(c.from);
      h.game->globals().sound_on = sound_on;
      const EntityId before = h.game->first(c.arrow)->id();
      press_entity(h, c.arrow);
      EXPECT_EQ(h.game->room_name(), c.to) << c.from << " " << c.arrow;
      EXPECT_EQ(h.count_sound("sound_bip"), sound_on) << c.from << " " << c.arrow;
      if (std::string(c.from) == c.to) {
        EXPECT_EQ(h.game->first(c.arrow)->id(), before) << "the page is not re-entered";
      }
    }
  }
}

TEST(LevelPages, PageTitleNamesTheLevelsShown) {
  EXPECT_EQ(page_title(0), "1 - 20");
  EXPECT_EQ(page_title(20), "21 - 40");
  EXPECT_EQ(page_title(60), "61 - 80");
}

// A thumbnail in the private storage shows on its level's button, and only there.
// Each open button shows what the progress file keeps of its level: the best count on a dark
// badge, on a green one with a tick once won; a damaged record and a locked level show none.
TEST(LevelPages, ButtonsShowTheBestCountAndTheWin) {
  Harness h("room_title");
  std::ofstream(h.data_dir + "/game_progress_setting.ini")
      << "[Settings]\nglobal.progress_counter = 5\n"
      << "level.2.best = 57\nlevel.3.best = 131\nlevel.3.won = 1\n"
      << "level.4.best = lots\nlevel.4.won = maybe\nlevel.7.best = 80\nlevel.7.won = 1\n";
  enter(h, "room_levels_1_20", 5);
  h.run(1);
  auto* grid = h.game->first_as<LevelPageBuilder>("level_20_buttons");
  auto button = [&](int k) { return h.game->find_as<LevelButton>(grid->level_button(k)); };
  EXPECT_EQ(button(0)->record(), LevelRecord{});
  EXPECT_EQ(button(1)->record(), (LevelRecord{57, false}));
  EXPECT_EQ(button(2)->record(), (LevelRecord{131, true}));
  EXPECT_EQ(button(3)->record(), LevelRecord{});
  EXPECT_TRUE(button(6)->locked());

  // Green pixels in the lower right of the panel (x 15..185, y 14..102 of the button).
  auto green_pixels = [&](int k) {
    const Vec2 at = level_button_position(k % kPageColumns, k / kPageColumns);
    int n = 0;
    for (int y = static_cast<int>(at.y) + 70; y < static_cast<int>(at.y) + 102; ++y)
      for (int x = static_cast<int>(at.x) + 100; x < static_cast<int>(at.x) + 185; ++x) {
        const Rgba p = screen_pixel(*h.game, static_cast<float>(x), static_cast<float>(y));
        n += p.g > 120 && p.g > p.r + 60 && p.g > p.b + 40 ? 1 : 0;
      }
    return n;
  };
  EXPECT_GT(green_pixels(2), 200) << "won";
  for (int k : {0, 1, 3, 6}) EXPECT_LT(green_pixels(k), 20) << k;
}

TEST(LevelPages, ButtonsShowTheThumbnailsThatExist) {
  Harness h("room_title");
  write_solid_png(h.data_dir + "/level3.png", 200, 120, {220, 30, 40, 255});
  write_solid_png(h.data_dir + "/level22.png", 200, 120, {30, 200, 60, 255});
  enter(h, "room_levels_1_20", 81);
  h.run(1);
  auto* grid = h.game->first_as<LevelPageBuilder>("level_20_buttons");
  for (int k = 0; k < 20; ++k)
    EXPECT_EQ(h.game->find_as<LevelButton>(grid->level_button(k))->has_thumbnail(), k == 3) << k;
  // Inside the panel of level 4's button, clear of the number badge.
  Vec2 at = level_button_position(3, 0);
  Rgba seen = screen_pixel(*h.game, at.x + 150, at.y + 85);
  EXPECT_EQ(seen, (Rgba{220, 30, 40, 255}));
  Rgba plain = screen_pixel(*h.game, at.x + 245 + 150, at.y + 85);
  EXPECT_NE(plain, (Rgba{220, 30, 40, 255}));

  enter(h, "room_levels_21_40", 81);
  grid = h.game->first_as<LevelPageBuilder>("level_20_buttons");
  EXPECT_TRUE(h.game->find_as<LevelButton>(grid->level_button(22))->has_thumbnail());
  EXPECT_FALSE(h.game->find_as<LevelButton>(grid->level_button(23))->has_thumbnail());
}

TEST(SettingsScreen, ReturnsToTheRoomItWasOpenedFrom) {
  Harness h("room_levels_41_60");
  press_entity(h, "setting");
  EXPECT_EQ(h.game->room_name(), "room_setting");
  EXPECT_EQ(h.count_sound("sound_bip"), 1);
  press_entity(h, "return_from_setting");
  EXPECT_EQ(h.game->room_name(), "room_levels_41_60");
  EXPECT_EQ(h.count_sound("sound_bip"), 2);

  // Opened again from another page, it follows the new page.
  h.game->goto_room("room_levels_1_20");
  h.run(1);
  press_entity(h, "setting");
  press_entity(h, "return_from_setting");
  EXPECT_EQ(h.game->room_name(), "room_levels_1_20");
}

TEST(SettingsScreen, EnteredDirectlyItReturnsToTheFirstPage) {
  Harness h("room_setting");
  press_entity(h, "return_from_setting");
  EXPECT_EQ(h.game->room_name(), "room_levels_1_20");
}

TEST(SettingsScreen, SoundSwitchClicksBothWaysAndShowsTheSwitch) {
  Harness h("room_setting");
  Entity* sw = h.game->first("sound_off_on");
  EXPECT_EQ(sw->frame, 0);
  press_entity(h, "sound_off_on");
  EXPECT_EQ(h.game->globals().sound_on, 0);
  EXPECT_EQ(sw->frame, 1);
  EXPECT_EQ(h.count_sound("sound_bip"), 1) << "the last click before silence";
  press_entity(h, "sound_off_on");
  EXPECT_EQ(h.game->globals().sound_on, 1);
  EXPECT_EQ(sw->frame, 0);
  EXPECT_EQ(h.count_sound("sound_bip"), 2);

  // The switch shows the game-wide state when the screen is entered again, and with sound
  // off the screen's other buttons are silent.
  press_entity(h, "sound_off_on");
  h.game->restart_room();
  h.run(1);
  EXPECT_EQ(h.game->first("sound_off_on")->frame, 1);
  press_entity(h, "return_from_setting");
  EXPECT_EQ(h.count_sound("sound_bip"), 3);
}

}  // namespace
}  // namespace dp::testing
