// Reviews a level: a picture of it with its hint drawn, and a run in which the hint is drawn
// as a player draws it and go is pressed, reporting when the level is won.
//
//   tool_level_check ROOM [--picture FILE] [--run] [--no-line] [--frames N] [--end-picture FILE]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/game.h"
#include "support/game/headless.h"
#include "shell/game_kinds.h"
#include "support/game/hint_replay.h"
#include "shell/level_bar.h"

using namespace dp;

namespace {

std::unique_ptr<Game> make_game(const std::string& room) {
  auto game = std::make_unique<Game>(headless_options(make_temp_dir("drizzlepot-level"), room),
                                     game_registrars());
  if (!game->ok()) {
    std::fprintf(stderr, "%s\n", game->error().c_str());
    std::exit(2);
  }
  game->start();
  return game;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: tool_level_check ROOM [--picture FILE] [--run] [--no-line] "
                 "[--frames N] [--end-picture FILE]\n");
    return 2;
  }
  std::string room = argv[1], picture, end_picture;
  bool run = false, no_line = false;
  long frames = 1800;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--picture" && i + 1 < argc) picture = argv[++i];
    else if (a == "--end-picture" && i + 1 < argc) end_picture = argv[++i];
    else if (a == "--run") run = true;
    else if (a == "--no-line") no_line = true;
    else if (a == "--frames" && i + 1 < argc) frames = std::atol(argv[++i]);
    else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  init_headless_sdl();
  if (!picture.empty()) {
    auto game = make_game(room);
    game->run_frame();
    if (auto* help = game->first_as<HintButton>("help")) help->enable_help = 1;
    game->run_frame();
    game->save_screen(picture);
  }
  if (run) {
    auto game = make_game(room);
    const Path* hint = hint_path_for_room(*game, room);
    std::vector<ScriptedEvent> script;
    long go = -1;
    if (hint && !no_line) script = hint_drawing_script(*hint, 6, &go);
    LevelRun r = run_level(*game, script, frames, end_picture.empty());
    std::printf("%s: %s", room.c_str(), r.completed_frame >= 0 ? "won" : "not won");
    if (r.completed_frame >= 0) std::printf(" at frame %ld", r.completed_frame);
    std::printf(" (go at %ld, line points %d, best count %d, count now %d)\n", go, r.line_points,
                r.best_count, r.final_count);
    if (!end_picture.empty()) game->save_screen(end_picture);
    SDL_Quit();
    return r.completed_frame >= 0 ? 0 : 1;
  }
  SDL_Quit();
  return 0;
}
