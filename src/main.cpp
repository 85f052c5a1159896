/*
 * Runs the game on the arguments after argv[0]; its result becomes the exit status.
 */
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "shell/game_kinds.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return dp::run_game(args, dp::game_registrars());
}
