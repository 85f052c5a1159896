/*
 * Maps level numbers to the pages that list them and back through one table, kPages, and picks the
 * room the stored progress leads to.
 */
#include "shell/room_order.h"

#include "platform/audio.h"
#include "platform/game.h"
#include "shell/shell_content.h"

namespace dp {

namespace {
struct Page {
  const char* room;
  int first;  // b: the page lists levels b+1 .. b+20
  const char* title;
};
constexpr Page kPages[] = {
    {kFirstPageRoom, 0, "1 - 20"},
    {"room_levels_21_40", 20, "21 - 40"},
    {"room_levels_41_60", 40, "41 - 60"},
    {"room_levels_61_80", 60, "61 - 80"},
};
}  // namespace

bool is_main_level(std::string_view room_name) {
  return room_name.find("room_Drizzlepot") != std::string_view::npos;
}

std::string page_for_room(int index) {
  if (index < 1 || index > kLevelCount) return {};
  // Room 20 gives 19 / 20 = 0 and room 21 gives 1; room 80 gives 3, the last entry, so kLevelCount
  // must not outgrow kPages.
  return kPages[(index - 1) / 20].room;
}

int page_first_level_index(std::string_view page_room) {
  for (const Page& p : kPages)
    if (page_room == p.room) return p.first;
  return -1;
}

void go_to_progress_room(Game& game) {
  int progress = game.globals().progress_counter;
  if (progress == 0) game.goto_room(kFirstLevelRoom);
  else game.goto_room(progress);
}

void play_click(Game& game) {
  if (game.globals().sound_on == 1) game.audio().play(kClickSound);
}

}  // namespace dp
