// A headless game for tests: the real content and kinds, a private data folder of its own,
// input queued by hand and frames stepped one by one.
#pragma once
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/game.h"
#include "shell/game_kinds.h"
#include "support/game/headless.h"

namespace dp::testing {

class Harness {
 public:
  // Starts in `room` (the title when empty). `progress` writes a progress file first.
  explicit Harness(std::string room = {}, std::string stored_progress = {},
                   std::vector<Game::Registrar> extra_kinds = {}, std::string room_file = {}) {
    init_headless_sdl();
    data_dir = make_temp_dir("drizzlepot-test");
    if (!stored_progress.empty()) write_progress_file(stored_progress);
    auto registrars = game_registrars();
    registrars.insert(registrars.end(), extra_kinds.begin(), extra_kinds.end());
    game = std::make_unique<Game>(headless_options(data_dir, room, room_file), registrars);
    if (game->ok()) game->start();
  }
  ~Harness() {
    game.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_dir, ec);
  }

  void write_progress_file(const std::string& value) {
    std::ofstream(data_dir + "/game_progress_setting.ini")
        << "[Settings]\nglobal.progress_counter = " << value << "\n";
  }
  std::string read_file(const std::string& name) const {
    std::ifstream in(data_dir + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& name) const {
    return std::filesystem::exists(data_dir + "/" + name);
  }

  void run(int frames) {
    for (int i = 0; i < frames && !game->ended(); ++i) game->run_frame();
  }
  // Input is delivered in the next frame that runs.
  void press(float x, float y, MouseButton b = MouseButton::Left) {
    queue(InputEvent::Type::Press, x, y, b);
  }
  void release(float x, float y, MouseButton b = MouseButton::Left) {
    queue(InputEvent::Type::Release, x, y, b);
  }
  void move(float x, float y) { queue(InputEvent::Type::Move, x, y, MouseButton::Left); }
  void key(int code) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.key = code;
    game->input().queue(e);
  }
  // Presses and releases on a point, then runs one frame.
  void click(float x, float y) {
    press(x, y);
    release(x, y);
    run(1);
  }
  nlohmann::json state() const { return nlohmann::json::parse(game->state_json()); }
  int count_sound(const std::string& name) const {
    int n = 0;
    nlohmann::json s = state();  // kept alive for the loop
    for (const auto& played : s["sounds"]) n += played == name ? 1 : 0;
    return n;
  }

  std::string data_dir;
  std::unique_ptr<Game> game;

 private:
  void queue(InputEvent::Type t, float x, float y, MouseButton b) {
    InputEvent e;
    e.type = t;
    e.button = b;
    e.screen = {x, y};
    game->input().queue(e);
  }
};

}  // namespace dp::testing
