// Reviews a level: a picture of it with its hint drawn, and a run in which the hint is drawn
// as a player draws it and go is pressed, reporting when the level is won.
//
//   tool_level_check ROOM [--picture FILE] [--run] [--no-line] [--tap] [--press N] [--go N]
//                    [--frames N] [--end-picture FILE] [--shot-at N FILE]...
//                    [--particles-at N FILE]... [--line FILE] [--straight X0 Y0 X1 Y1]
//                    [--perturb "offset=DX,DY jitter=J seed=N"] [--content DIR]
//
// --press N starts drawing in frame N (6 by default), --go N presses go in frame N instead of
// right after the release (a player who thinks before pressing go), --tap draws a line of one
// point in the top right instead of the hint (go then bursts the go walls and builds nothing),
// --shot-at N FILE writes a picture after frame N of the run (repeatable; the run then goes on
// after the win), --particles-at N FILE writes the place of every particle after frame N, one
// "x y" a line (repeatable), to measure where the water goes. --line FILE draws the points of
// a path file ({"points": [[x, y], ...]}) instead of the hint, --straight a straight line
// (the naive ramp from the water to the box, say). --perturb places every new particle a hair
// off (support/game/headless.h; the environment variable DP_PERTURB_WATER does the same for the
// tests): a level whose outcome flips under it wins or loses by rounding, not by design.
// --content DIR plays the content of another folder (an edited copy of content/, to try a
// change to a level while the tests play the real one).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "platform/game.h"
#include "platform/particles/particle_system.h"
#include "support/game/headless.h"
#include "shell/game_kinds.h"
#include "support/game/hint_replay.h"
#include "shell/level_bar.h"

using namespace dp;

namespace {

std::unique_ptr<Game> make_game(const std::string& room, const particles::Perturbation* perturb,
                                const std::string& content_dir) {
  GameOptions options = headless_options(make_temp_dir("drizzlepot-level"), room);
  if (perturb) options.water_perturbation = *perturb;
  if (!content_dir.empty()) options.content_dir = content_dir;
  auto game = std::make_unique<Game>(options, game_registrars());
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
                 "usage: tool_level_check ROOM [--picture FILE] [--run] [--no-line] [--tap] "
                 "[--press N] [--go N] [--frames N] [--end-picture FILE] [--shot-at N FILE]...\n");
    return 2;
  }
  std::string room = argv[1], picture, end_picture;
  bool run = false, no_line = false, tap = false;
  long frames = 1800, press = 6, go_at = -1;
  std::map<long, std::string> shots, dumps;
  Path own_line;
  particles::Perturbation perturb;
  bool perturbed = false;
  std::string content_dir;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--picture" && i + 1 < argc) picture = argv[++i];
    else if (a == "--end-picture" && i + 1 < argc) end_picture = argv[++i];
    else if (a == "--run") run = true;
    else if (a == "--no-line") no_line = true;
    else if (a == "--tap") tap = true;
    else if (a == "--press" && i + 1 < argc) press = std::atol(argv[++i]);
    else if (a == "--go" && i + 1 < argc) go_at = std::atol(argv[++i]);
    else if (a == "--frames" && i + 1 < argc) frames = std::atol(argv[++i]);
    else if (a == "--shot-at" && i + 2 < argc) {
      const long at = std::atol(argv[++i]);
      shots[at] = argv[++i];
    } else if (a == "--particles-at" && i + 2 < argc) {
      const long at = std::atol(argv[++i]);
      dumps[at] = argv[++i];
    } else if (a == "--line" && i + 1 < argc) {
      std::ifstream in(argv[++i]);
      const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
      if (!in || j.is_discarded() || !j.contains("points")) {
        std::fprintf(stderr, "%s: not a path file with \"points\"\n", argv[i]);
        return 2;
      }
      for (const auto& p : j["points"])
        own_line.points.push_back({p[0].get<float>(), p[1].get<float>()});
    } else if (a == "--content" && i + 1 < argc) {
      content_dir = argv[++i];
    } else if (a == "--perturb" && i + 1 < argc) {
      std::string why;
      if (!parse_water_perturbation(argv[++i], &perturb, &why)) {
        std::fprintf(stderr, "--perturb \"%s\": %s\n", argv[i], why.c_str());
        return 2;
      }
      perturbed = true;
    } else if (a == "--straight" && i + 4 < argc) {
      const float x0 = std::strtof(argv[i + 1], nullptr), y0 = std::strtof(argv[i + 2], nullptr);
      const float x1 = std::strtof(argv[i + 3], nullptr), y1 = std::strtof(argv[i + 4], nullptr);
      own_line = straight_path({x0, y0}, {x1, y1});
      i += 4;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  init_headless_sdl();
  if (!picture.empty()) {
    auto game = make_game(room, perturbed ? &perturb : nullptr, content_dir);
    game->run_frame();
    if (auto* help = game->first_as<HintButton>("help")) help->enable_help = 1;
    game->run_frame();
    game->save_screen(picture);
  }
  if (run) {
    auto game = make_game(room, perturbed ? &perturb : nullptr, content_dir);
    const Path* hint = hint_path_for_room(*game, room);
    std::vector<ScriptedEvent> script;
    long go = -1;
    const Path one_point{.points = {{1200, 100}}};
    if (tap) script = hint_drawing_script(one_point, press, &go, go_at);
    else if (!own_line.points.empty()) script = hint_drawing_script(own_line, press, &go, go_at);
    else if (hint && !no_line) script = hint_drawing_script(*hint, press, &go, go_at);
    if (go_at >= 0 && go > go_at) {
      std::fprintf(stderr, "--go %ld comes before the line is drawn (frame %ld)\n", go_at, go);
      return 2;
    }
    // How far the catch box has been carried from its place, the most in the run.
    const Entity* box = game->first("liquid_small_box_base");
    const Vec2 box_start = box ? box->pos() : Vec2{};
    float box_travel = 0;
    auto take_shots = [&](long frame) {
      if (box && box->alive()) {
        const Vec2 at = box->pos();
        box_travel = std::max(box_travel, std::hypot(at.x - box_start.x, at.y - box_start.y));
      }
      auto it = shots.find(frame);
      if (it != shots.end()) game->save_screen(it->second);
      auto dump = dumps.find(frame);
      if (dump == dumps.end()) return;
      std::ofstream out(dump->second);
      const auto& world = game->particles();
      std::vector<float> xy;
      for (int category = 0; category <= 8; ++category) {
        world.gather(0, category, xy);
        for (size_t k = 0; k + 1 < xy.size(); k += 2) out << xy[k] << ' ' << xy[k + 1] << '\n';
      }
    };
    LevelRun r =
        run_level(*game, script, frames, end_picture.empty() && shots.empty() && dumps.empty(),
                  take_shots);
    std::printf("%s: %s", room.c_str(), r.completed_frame >= 0 ? "won" : "not won");
    if (r.completed_frame >= 0) std::printf(" at frame %ld", r.completed_frame);
    std::printf(" (go at %ld, line points %d, best count %d, count now %d, box moved %.0f px)\n",
                go, r.line_points, r.best_count, r.final_count, box_travel);
    if (!end_picture.empty()) game->save_screen(end_picture);
    SDL_Quit();
    return r.completed_frame >= 0 ? 0 : 1;
  }
  SDL_Quit();
  return 0;
}
