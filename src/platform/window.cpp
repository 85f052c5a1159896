#include "platform/window.h"

#include <algorithm>

#include <SDL.h>

#include "platform/game.h"
#include "platform/render/surface.h"

namespace dp {

Window::~Window() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Window::open(const std::string& title, int width, int height, std::string* error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Touch arrives as touch events; the mouse events SDL would synthesise from it are dropped
  // (see handle), so a finger is one pointer, not two.
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    *error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }
  return true;
}

Window::Letterbox Window::letterbox(int sw, int sh) const {
  int ww = 1, wh = 1;
  SDL_GetRendererOutputSize(renderer_, &ww, &wh);
  Letterbox lb;
  lb.scale = std::min(static_cast<float>(ww) / static_cast<float>(sw),
                      static_cast<float>(wh) / static_cast<float>(sh));
  lb.x = (static_cast<float>(ww) - static_cast<float>(sw) * lb.scale) / 2;
  lb.y = (static_cast<float>(wh) - static_cast<float>(sh) * lb.scale) / 2;
  return lb;
}

void Window::present(const Surface& screen) {
  surface_w_ = screen.width();
  surface_h_ = screen.height();
  if (!texture_ || texture_w_ != surface_w_ || texture_h_ != surface_h_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                 surface_w_, surface_h_);
    texture_w_ = surface_w_;
    texture_h_ = surface_h_;
  }
  SDL_UpdateTexture(texture_, nullptr, screen.data(), surface_w_ * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  Letterbox lb = letterbox(surface_w_, surface_h_);
  SDL_FRect dst{lb.x, lb.y, static_cast<float>(surface_w_) * lb.scale,
                static_cast<float>(surface_h_) * lb.scale};
  SDL_RenderCopyF(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void Window::poll(Game& game) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(game, e);
}

void Window::handle(Game& game, const SDL_Event& e) {
  // Window pixels (logical, as SDL reports mouse positions) to screen-surface pixels.
  auto to_surface = [&](float wx, float wy) {
    int lw = 1, lh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &lw, &lh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    float dpi = static_cast<float>(ow) / static_cast<float>(std::max(lw, 1));
    float dpi_y = static_cast<float>(oh) / static_cast<float>(std::max(lh, 1));
    Letterbox lb = letterbox(surface_w_, surface_h_);
    return Vec2{(wx * dpi - lb.x) / lb.scale, (wy * dpi_y - lb.y) / lb.scale};
  };
  auto button_of = [](Uint8 b) {
    return b == SDL_BUTTON_RIGHT ? MouseButton::Right
                                 : b == SDL_BUTTON_MIDDLE ? MouseButton::Middle : MouseButton::Left;
  };
  InputEvent ev;
  switch (e.type) {
    case SDL_QUIT: game.request_quit(); return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::Press : InputEvent::Type::Release;
      ev.button = button_of(e.button.button);
      ev.screen = to_surface(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      ev.type = InputEvent::Type::Move;
      ev.screen = to_surface(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      int lw = 1, lh = 1;
      SDL_GetWindowSize(window_, &lw, &lh);
      ev.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::Press
                : e.type == SDL_FINGERUP ? InputEvent::Type::Release
                                         : InputEvent::Type::Move;
      ev.screen = to_surface(e.tfinger.x * static_cast<float>(lw), e.tfinger.y * static_cast<float>(lh));
      break;
    }
    case SDL_KEYDOWN: {
      if (e.key.repeat) return;
      SDL_Keycode k = e.key.keysym.sym;
      ev.type = InputEvent::Type::Key;
      if (k == SDLK_BACKSPACE || k == SDLK_AC_BACK) ev.key = keys::kBack;
      else if (k >= SDLK_a && k <= SDLK_z) ev.key = static_cast<int>('A' + (k - SDLK_a));
      else if (k >= SDLK_0 && k <= SDLK_9) ev.key = static_cast<int>(k);
      else if (k == SDLK_ESCAPE) ev.key = 27;
      else if (k == SDLK_SPACE) ev.key = 32;
      else if (k == SDLK_RETURN) ev.key = 13;
      else return;
      break;
    }
    default: return;
  }
  game.input().queue(ev);
}

}  // namespace dp
