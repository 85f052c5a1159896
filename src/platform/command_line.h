// The game's command line and its two ways to run: in a window, or headless for a number of
// frames (tests, scripts, replays).
#pragma once
#include <string>
#include <vector>

#include "platform/game.h"
#include "platform/install_paths.h"

namespace dp {

struct CommandLine {
  std::string room;
  std::string room_file;
  std::string data_dir;
  std::string content_dir;
  bool headless = false;
  long frames = -1;
  std::string input_file;
  std::string screenshot_file;
  std::string state_file;  // "-" is standard output
  bool list_rooms = false;
  bool check_content = false;
  bool help = false;
  bool version = false;
};

// False with a message on a bad argument.
bool parse_command_line(const std::vector<std::string>& args, CommandLine* out, std::string* error);
std::string usage_text();
// "drizzlepot 1.0.0"
std::string version_text();

// Runs the game as the command line asks; returns the process exit code (2 for bad arguments
// or content).
int run_game(const std::vector<std::string>& args, const std::vector<Game::Registrar>& registrars);

}  // namespace dp
