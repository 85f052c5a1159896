// The game's window: shows the screen surface scaled to fit, letterboxed, and turns mouse,
// touch and key events into the engine's input events.
#pragma once
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace dp {

class Game;
class Surface;

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool open(const std::string& title, int width, int height, std::string* error);
  // Handles pending events; a close request ends the game through Game::request_quit.
  void poll(Game& game);
  void present(const Surface& screen);

 private:
  // Where the screen surface lands in the window: scaled to fit, centred.
  struct Letterbox {
    float x = 0, y = 0, scale = 1;
  };
  Letterbox letterbox(int surface_w, int surface_h) const;
  void handle(Game& game, const SDL_Event& e);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  int surface_w_ = 1280, surface_h_ = 768;
};

}  // namespace dp
