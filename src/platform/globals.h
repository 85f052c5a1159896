// Game-wide values the engine keeps across every room change, reset only at start-up. State
// that belongs to one part of the game (the drawn line, the push-button walls) is an object of
// that part's own (platform/game_state.h).
#pragma once
#include <optional>

namespace dp {

struct Globals {
  int progress_counter = 1;  // room index of the furthest unlocked level; the one stored value
  int music_on = 1;          // 0 or 1, as the progress file and the --state report give them
  int sound_on = 1;
  int num = 0;                        // number in the next capture file name
  std::optional<int> room_to_return;  // room the settings screen goes back to
  int luno_start_end = 0;             // side the rover enters its screen from: 0 left, 1 right
};

}  // namespace dp
