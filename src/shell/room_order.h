// What the room order means to the shell: level numbers, the level pages, where the game
// starts.
#pragma once
#include <string>
#include <string_view>

namespace dp {

class Game;

inline constexpr int kLevelCount = 80;

// The rooms the shell links to by name.
inline constexpr const char* kFirstLevelRoom = "room_Drizzlepot_01";
inline constexpr const char* kClosingRoom = "room_last";  // follows level 80
inline constexpr const char* kSettingsRoom = "room_setting";
inline constexpr const char* kFirstPageRoom = "room_levels_1_20";

// A room is a main level when its name contains "room_Drizzlepot": it counts its catch box
// toward a win and carries no rover.
bool is_main_level(std::string_view room_name);

// The level page that lists the level in room `index`; empty for a room on no page
// (the title, and every room after level 80).
std::string page_for_room(int index);
// The first room index listed on a page, or -1 when the name is not a page.
int page_first_level_index(std::string_view page_room);
// The room the title and the continue button go to: level 1 for a progress of 0, else the
// room whose index is the progress.
void go_to_progress_room(Game& game);
// Plays a click when sound effects are on.
void play_click(Game& game);

}  // namespace dp
