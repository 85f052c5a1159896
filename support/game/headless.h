// Running the game without a window or a sound device: the setting of tests, benchmarks and
// the level tool.
#pragma once
#include <string>

#include "platform/game.h"

namespace dp {

// Starts SDL once per process with no video and no audio device.
void init_headless_sdl();
// A new private folder "/tmp/<prefix>-XXXXXX"; empty when it cannot be made.
std::string make_temp_dir(const std::string& prefix);
// Options of a headless game on the game's own content, with `data_dir` as its private
// storage, starting in `room` (the first room when empty) or in the layout `room_file`.
GameOptions headless_options(const std::string& data_dir, const std::string& room = {},
                             const std::string& room_file = {});

}  // namespace dp
