// The game's window: shows the screen surface scaled to fit, letterboxed, and turns mouse,
// touch and key events into the engine's input events. F11 and Alt+Enter switch between the
// window and desktop fullscreen (letterboxed the same way). It tells the run loop when it is
// minimised or has lost the focus, so that the game holds still meanwhile, and it remembers
// its size, place and fullscreen state in the progress file.
#pragma once
#include <optional>
#include <string>
#include <utility>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace dp {

class Game;
class Surface;

// Where the window stands: its size and place as a window (kept while it is fullscreen, to go
// back to) and whether it is fullscreen.
struct WindowPlacement {
  int width = 1280;
  int height = 768;
  std::optional<std::pair<int, int>> position;  // none: centred on the first display
  bool fullscreen = false;

  static constexpr int kMinSide = 200;
  static constexpr int kMaxSide = 16384;
  static constexpr int kMaxOffset = 65536;
};

// The placement stored in the progress file ("window.width", "window.height", "window.x",
// "window.y", "window.fullscreen"). A key that is missing, not a whole number or out of range
// takes the default (the size as a pair, the position as a pair), so a damaged file never
// opens a window off every screen or too small to use.
WindowPlacement read_window_placement(const Game& game);
bool write_window_placement(const Game& game, const WindowPlacement& placement);

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // A position that lies on no display now is dropped (the window opens centred).
  bool open(const std::string& title, const WindowPlacement& placement, std::string* error);
  // Handles pending events; a close request ends the game through Game::request_quit.
  void poll(Game& game);
  // Waits up to `ms` milliseconds for an event, then handles every pending one.
  void wait(Game& game, int ms);
  void present(const Surface& screen);
  void toggle_fullscreen();
  // False while minimised, hidden or without the focus: the game does not advance then.
  bool active() const { return focused_ && shown_; }
  WindowPlacement placement() const;

 private:
  // Where the screen surface lands in the window: scaled to fit, centred.
  struct Letterbox {
    float x = 0, y = 0, scale = 1;
  };
  Letterbox letterbox(int surface_w, int surface_h) const;
  void handle(Game& game, const SDL_Event& e);
  std::pair<int, int> frame_position() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  int surface_w_ = 1280, surface_h_ = 768;
  // The window's own size and place, followed while it is not fullscreen.
  WindowPlacement windowed_;
  bool fullscreen_ = false;
  bool focused_ = true;  // until it is told otherwise: some desktops never send the first focus
  bool shown_ = true;
};

}  // namespace dp
