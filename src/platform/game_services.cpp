// Services of the engine that are not part of the frame loop: notices, screen captures,
// quitting and the --state report.
#include <cstdio>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "platform/audio.h"
#include "platform/content_names.h"
#include "platform/game.h"
#include "platform/particles/particle_system.h"
#include "platform/render/font.h"
#include "platform/render/renderer.h"
#include "platform/render/surface.h"

namespace dp {

void Game::show_message(const std::string& text) {
  messages_.push_back(text);
  if (options_.headless) {
    std::fprintf(stderr, "notice: %s\n", text.c_str());
    return;
  }
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Drizzlepot", text.c_str(), nullptr);
}

namespace {
constexpr long kNoticeFrames = 180;  // three seconds at the usual 60 frames a second
DP_FONT_NAME(kNoticeFont, "smal_num");
}  // namespace

void Game::show_notice(const std::string& text) const {
  if (notice_ != text || frame_ >= notice_until_) std::fprintf(stderr, "notice: %s\n", text.c_str());
  notice_ = text;
  notice_until_ = frame_ + kNoticeFrames;
}

// Over everything, in the bottom left corner of the screen.
void Game::draw_notice() {
  if (notice_.empty()) return;
  if (frame_ >= notice_until_) {
    notice_.clear();
    return;
  }
  const Font* font = fonts_->find(kNoticeFont);
  Surface& screen = renderer_->screen();
  const float h = static_cast<float>(screen.height());
  renderer_->reset_target();
  renderer_->reset_view();
  const float text_w = font ? static_cast<float>(font->text_width(notice_)) : 200.f;
  renderer_->fill_rect(10, h - 44, 30 + text_w, h - 10, Rgb{20, 20, 28}, 0.85f);
  renderer_->draw_text(font, 20, h - 38, notice_, Rgb{255, 214, 120});
}

bool Game::save_screen(const std::string& path) const {
  if (renderer_->save_screen_png(path)) return true;
  show_notice("The picture could not be saved");
  return false;
}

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
  if (!notice_.empty() && frame_ < notice_until_) s["notice"] = notice_;
  // Names come from file names too, which need not be UTF-8: such bytes are replaced.
  return s.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace dp
