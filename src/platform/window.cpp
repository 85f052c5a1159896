/*
 * Opens an SDL window, copies each finished surface into a streaming texture drawn scaled and
 * centred on black, and queues pointer and key events as engine input. Pointer positions go back
 * through the same letterbox() that present() draws with, using the surface size it last saw, so a
 * click lands on the pixel shown under it. The last windowed size and place are kept in windowed_,
 * which placement() falls back on while the window is fullscreen, minimised or maximised. open()
 * must succeed before present(), poll() or wait(), which rely on window_ and renderer_.
 */
#include "platform/window.h"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>

#include "platform/content_values.h"
#include "platform/game.h"
#include "platform/render/surface.h"

namespace dp {

Window::~Window() {
  // Destroying a renderer also frees its textures, so the texture has to go first, and the
  // renderer before the window it draws into.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

namespace {

// A whole number in [lo, hi], else nothing.
std::optional<int> setting_int(const Game& game, const char* key, int lo, int hi) {
  const std::optional<std::string> text = game.read_setting(key);
  long v = 0;
  if (!text || !parse_whole(*text, lo, hi, &v)) return std::nullopt;
  return static_cast<int>(v);
}

// True when some display shows the window's top-left corner region (its title bar).
bool on_a_display(int x, int y) {
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) != 0) continue;
    // At least a 64 px strip must overlap sideways and the top edge must lie 32 px above the
    // bottom: a 1920 x 1080 display at (0, 0) accepts x from -63 to 1855 and y from 0 to 1047.
    if (x + 64 > r.x && x < r.x + r.w - 64 && y >= r.y && y < r.y + r.h - 32) return true;
  }
  return false;
}

}  // namespace

WindowPlacement read_window_placement(const Game& game) {
  using P = WindowPlacement;
  P p;
  const auto w = setting_int(game, "window.width", P::kMinSide, P::kMaxSide);
  const auto h = setting_int(game, "window.height", P::kMinSide, P::kMaxSide);
  if (w && h) {
    p.width = *w;
    p.height = *h;
  }
  const auto x = setting_int(game, "window.x", -P::kMaxOffset, P::kMaxOffset);
  const auto y = setting_int(game, "window.y", -P::kMaxOffset, P::kMaxOffset);
  if (x && y) p.position = std::make_pair(*x, *y);
  p.fullscreen = setting_int(game, "window.fullscreen", 0, 1).value_or(0) == 1;
  return p;
}

bool write_window_placement(const Game& game, const WindowPlacement& p) {
  std::vector<std::pair<std::string, std::string>> keys = {
      {"window.width", std::to_string(p.width)},
      {"window.height", std::to_string(p.height)},
      {"window.fullscreen", p.fullscreen ? "1" : "0"}};
  // Without a position both keys are left out, rather than written as numbers that a later read
  // would take for a real place.
  if (p.position) {
    keys.emplace_back("window.x", std::to_string(p.position->first));
    keys.emplace_back("window.y", std::to_string(p.position->second));
  }
  return game.write_settings(keys);
}

bool Window::open(const std::string& title, const WindowPlacement& placement, std::string* error) {
  // SDL reads this hint when a texture is created, so it has to be set before present() makes the
  // first one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (placement.position && on_a_display(placement.position->first, placement.position->second)) {
    x = placement.position->first;
    y = placement.position->second;
  }
  // Touch arrives as touch events; the mouse events SDL would synthesise from it are dropped
  // (see handle), so a finger is one pointer, not two.
  window_ = SDL_CreateWindow(title.c_str(), x, y, placement.width, placement.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  // The second try settles for software drawing and no longer asks for vsync. If it fails too,
  // window_ stays set and the destructor releases it.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    *error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }
  windowed_ = placement;
  windowed_.fullscreen = false;
  // Asks where the window really went, since the wanted position may have been absent or rejected
  // above.
  windowed_.position = frame_position();
  if (placement.fullscreen) toggle_fullscreen();
  return true;
}

void Window::toggle_fullscreen() {
  if (!window_) return;
  // Must be measured before the switch: afterwards SDL would report the fullscreen size, and the
  // way back would be lost.
  if (!fullscreen_) windowed_ = placement();  // the window to come back to
  const Uint32 flag = fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  // On failure fullscreen_ is left alone, so it still matches what the window is.
  if (SDL_SetWindowFullscreen(window_, flag) != 0) return;
  fullscreen_ = !fullscreen_;
  if (!fullscreen_) {
    // Some window managers forget the size they had; ask for it again.
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    if (windowed_.position) SDL_SetWindowPosition(window_, windowed_.position->first, windowed_.position->second);
  }
}

// SDL reports where the window's inside is, but a window manager places a new window by its
// frame: kept as the inside's place, a window would creep down by its title bar at every start.
std::pair<int, int> Window::frame_position() const {
  int x = 0, y = 0, top = 0, left = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  // If the border sizes cannot be had, the inside's position is returned as it is. With a top
  // border of 30 and a left one of 8, an inside at (100, 130) gives (92, 100).
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;
  return {x - left, y - top};
}

WindowPlacement Window::placement() const {
  WindowPlacement p = windowed_;
  p.fullscreen = fullscreen_;
  // A minimised or maximised window has no size worth coming back to, so the values last stored by
  // open() or toggle_fullscreen() are returned instead.
  if (window_ && !fullscreen_ && !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) {
    SDL_GetWindowSize(window_, &p.width, &p.height);
    p.position = frame_position();
  }
  return p;
}

Window::Letterbox Window::letterbox(int sw, int sh) const {
  int ww = 1, wh = 1;
  SDL_GetRendererOutputSize(renderer_, &ww, &wh);
  Letterbox lb;
  // The smaller ratio makes both sides fit. A 1280 x 768 surface in 1920 x 1080 gives min(1.5,
  // 1.40625) = 1.40625, so it is 1800 wide with bars of 60 at left and right and none above or
  // below.
  lb.scale = std::min(static_cast<float>(ww) / static_cast<float>(sw),
                      static_cast<float>(wh) / static_cast<float>(sh));
  lb.x = (static_cast<float>(ww) - static_cast<float>(sw) * lb.scale) / 2;
  lb.y = (static_cast<float>(wh) - static_cast<float>(sh) * lb.scale) / 2;
  return lb;
}

void Window::present(const Surface& screen) {
  // Remembered for handle(), which needs the size of the picture on show to map pointer positions.
  surface_w_ = screen.width();
  surface_h_ = screen.height();
  if (!texture_ || texture_w_ != surface_w_ || texture_h_ != surface_h_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                 surface_w_, surface_h_);
    texture_w_ = surface_w_;
    texture_h_ = surface_h_;
  }
  // The pitch is in bytes: rows of four-byte pixels with no padding between them.
  SDL_UpdateTexture(texture_, nullptr, screen.data(), surface_w_ * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Clearing the whole output to black paints the letterbox bars, which the copy below does not
  // cover.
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

void Window::wait(Game& game, int ms) {
  SDL_Event e;
  // The wait takes the event off the queue, so it is handled here before poll() drains the rest;
  // after a timeout e holds nothing to handle.
  if (SDL_WaitEventTimeout(&e, ms)) handle(game, e);
  poll(game);
}

void Window::handle(Game& game, const SDL_Event& e) {
  // Window pixels (logical, as SDL reports mouse positions) to screen-surface pixels.
  auto to_surface = [&](float wx, float wy) {
    int lw = 1, lh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &lw, &lh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Window units and output pixels differ on high-DPI displays. In a 960 x 540 window with 1920
    // x 1080 output the factor is 2, so (480, 270) becomes (960, 540) and, less the bar of 60 and
    // divided by 1.40625, the surface's centre (640, 384). A point over a bar falls outside the
    // surface and is not clamped here.
    float dpi = static_cast<float>(ow) / static_cast<float>(std::max(lw, 1));
    float dpi_y = static_cast<float>(oh) / static_cast<float>(std::max(lh, 1));
    Letterbox lb = letterbox(surface_w_, surface_h_);
    return Vec2{(wx * dpi - lb.x) / lb.scale, (wy * dpi_y - lb.y) / lb.scale};
  };
  // Buttons other than right and middle, extra side buttons included, count as left.
  auto button_of = [](Uint8 b) {
    return b == SDL_BUTTON_RIGHT ? MouseButton::Right
                                 : b == SDL_BUTTON_MIDDLE ? MouseButton::Middle : MouseButton::Left;
  };
  InputEvent ev;
  switch (e.type) {
    case SDL_QUIT: game.request_quit(); return;
    case SDL_WINDOWEVENT:
      // Focus and visibility are tracked apart because active() needs both: a window restored
      // without the focus still holds the game.
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: shown_ = false; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: shown_ = true; break;
        default: break;
      }
      return;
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
      // SDL gives finger positions as fractions of the window, so they are scaled to window units
      // first, as to_surface expects.
      SDL_GetWindowSize(window_, &lw, &lh);
      ev.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::Press
                : e.type == SDL_FINGERUP ? InputEvent::Type::Release
                                         : InputEvent::Type::Move;
      ev.screen = to_surface(e.tfinger.x * static_cast<float>(lw), e.tfinger.y * static_cast<float>(lh));
      break;
    }
    case SDL_KEYDOWN: {
      // Holding a key down yields one Key event, and a held F11 does not flip the window back and
      // forth.
      if (e.key.repeat) return;
      SDL_Keycode k = e.key.keysym.sym;
      // The window's own keys, not the game's.
      if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
        toggle_fullscreen();
        return;
      }
      ev.type = InputEvent::Type::Key;
      // Letters become their capital's ASCII code whatever the Shift state, so d gives 68, while
      // digit keycodes already are ASCII. Keys not listed here are dropped.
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
  // While the game is held, pointer moves over the window would only pile up; the next one
  // after it goes on tells where the pointer is (presses and releases carry their place).
  if (!active() && ev.type == InputEvent::Type::Move) return;
  game.input().queue(ev);
}

}  // namespace dp
