// The line test room, headless, with helpers that draw by scripted pointer input.
#pragma once
#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "drawing/drawn_line.h"
#include "drawing/line_builder.h"
#include "drawing/line_points.h"
#include "drawing/line_recorder.h"
#include "platform/audio.h"
#include "platform/game.h"
#include "shell/game_kinds.h"
#include "support/game/headless.h"

namespace dp::testing {

inline constexpr Vec2 kGoButton{450, 700};
inline constexpr Vec2 kResetButton{570, 700};

class LineRoom {
 public:
  explicit LineRoom(const std::string& room_file = std::string(DRIZZLEPOT_CONTENT_DIR) +
                                                   "/rooms/room_line_test.json") {
    init_headless_sdl();
    data_dir_ = make_temp_dir("drizzlepot-line");
    game = std::make_unique<Game>(headless_options(data_dir_, {}, room_file), game_registrars());
    if (game->ok()) game->start();
  }
  ~LineRoom() {
    game.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_dir_, ec);
  }

  Globals& globals() { return game->globals(); }
  DrawnLine& line() { return game->state<DrawnLine>(); }
  LineRecorder* recorder() { return game->find_as<LineRecorder>(line().recorder); }
  // The body of point k of the line, kNoEntity past its end.
  EntityId line_body(int k) {
    return k >= 0 && k < line().point_count() ? line().points[static_cast<size_t>(k)].body : kNoEntity;
  }
  GoButton* go() { return game->first_as<GoButton>("phy_fixture_create"); }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) game->run_frame();
  }
  void press(Vec2 p) { queue(InputEvent::Type::Press, p); }
  void release(Vec2 p) { queue(InputEvent::Type::Release, p); }
  void move(Vec2 p) { queue(InputEvent::Type::Move, p); }
  void click(Vec2 p) {
    press(p);
    release(p);
    run(1);
  }

  // Presses at p (which samples at once) and holds the pointer down.
  void start_drawing(Vec2 p) {
    press(p);
    run(1);
    at_ = p;
  }
  // Moves the pointer so that the recorder's next timed sample sees it at p.
  void sample_at(Vec2 p) {
    // A timer at 2 fires in two frames; the move is delivered in the first of them, after
    // that frame's timers.
    for (int guard = 0; recorder() && recorder()->timer(0) != 2 && guard < 10; ++guard) run(1);
    move(p);
    run(2);
    at_ = p;
  }
  // n further samples, each `step` on from the last.
  void sweep(Vec2 step, int n) {
    for (int i = 0; i < n; ++i) sample_at(at_ + step);
  }
  void stop_drawing() {
    release(at_);
    run(1);
  }
  // A finished horizontal line of n points from p, 3 px apart.
  void draw_line(Vec2 p, int n, Vec2 step = {3, 0}) {
    start_drawing(p);
    sweep(step, n - 1);
    stop_drawing();
  }

  int sounds(const std::string& name) const {
    int n = 0;
    for (const auto& s : game->audio().requests()) n += s == name ? 1 : 0;
    return n;
  }

  std::unique_ptr<Game> game;

 private:
  void queue(InputEvent::Type t, Vec2 p) {
    InputEvent e;
    e.type = t;
    e.screen = p;
    game->input().queue(e);
  }
  std::string data_dir_;
  Vec2 at_;
};

}  // namespace dp::testing
