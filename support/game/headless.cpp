#include "support/game/headless.h"

#include <SDL.h>
#include <stdlib.h>

#include <vector>

namespace dp {

void init_headless_sdl() {
  static const bool started = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return SDL_Init(0) == 0;
  }();
  (void)started;
}

std::string make_temp_dir(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  return made ? std::string(made) : std::string();
}

GameOptions headless_options(const std::string& data_dir, const std::string& room,
                             const std::string& room_file) {
  GameOptions o;
  o.content_dir = DRIZZLEPOT_CONTENT_DIR;
  o.data_dir = data_dir;
  o.headless = true;
  o.start_room = room;
  o.extra_room_file = room_file;
  return o;
}

}  // namespace dp
