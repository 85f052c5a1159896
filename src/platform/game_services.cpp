// Services of the engine that are not part of the frame loop: notices, screen captures,
// quitting and the --state report.
#include <cstdio>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "platform/audio.h"
#include "platform/game.h"
#include "platform/particles/particle_system.h"
#include "platform/render/renderer.h"

namespace dp {

void Game::show_message(const std::string& text) {
  messages_.push_back(text);
  if (options_.headless) {
    std::fprintf(stderr, "notice: %s\n", text.c_str());
    return;
  }
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Drizzlepot", text.c_str(), nullptr);
}

bool Game::save_screen(const std::string& path) const { return renderer_->screen().save_png(path); }

// Closing the window keeps the player's progress as the back key does; the file is only
// touched when the value in memory differs from the one stored.
void Game::request_quit() {
  if (room_index_ > 0 && read_progress(-1) != globals_.progress_counter)
    write_progress(globals_.progress_counter);
  ended_ = true;
}

std::string Game::state_json() const {
  nlohmann::json s;
  s["frame"] = frame_;
  s["room"] = room_name_;
  s["room_index"] = room_index_;
  const Globals& g = globals_;
  nlohmann::json globals = {
      {"progress_counter", g.progress_counter}, {"music_on", g.music_on},
      {"sound_on", g.sound_on},                 {"num", g.num},
      {"luno_start_end", g.luno_start_end},
  };
  globals["room_to_return"] = g.room_to_return ? nlohmann::json(*g.room_to_return) : nlohmann::json();
  // The folders' game-wide state (the drawn line's flags, under their old names).
  for (const auto& [type, state] : states_) state->report_state(*this, globals);
  s["globals"] = globals;
  nlohmann::json counts = nlohmann::json::object();
  for (const auto& e : entities_) {
    if (!e->alive()) continue;
    auto& c = counts[e->kind().name];
    c = c.is_number() ? c.get<int>() + 1 : 1;
  }
  s["entities"] = counts;
  s["liquid"] = nlohmann::json::array();
  s["level_completed"] = nullptr;
  for (const auto& e : entities_)
    if (e->alive()) e->report_state(s);
  s["particles"] = particles_->count();
  s["sounds"] = audio_->requests();
  s["messages"] = messages_;
  s["exit"] = ended_ ? "ended" : "running";
  // Names come from file names too, which need not be UTF-8: such bytes are replaced.
  return s.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace dp
