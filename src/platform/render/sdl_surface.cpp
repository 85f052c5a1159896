#include "platform/render/sdl_surface.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace dp {

std::optional<Surface> surface_from_sdl(SDL_Surface* s) {
  if (!s) return std::nullopt;
  // SDL_PIXELFORMAT_RGBA32 is bytes r, g, b, a in memory on every byte order.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!c) return std::nullopt;
  Surface out(c->w, c->h);
  if (SDL_MUSTLOCK(c)) SDL_LockSurface(c);
  for (int y = 0; y < out.height(); ++y) {
    std::memcpy(out.row(y), static_cast<const uint8_t*>(c->pixels) + static_cast<size_t>(y) * c->pitch,
                static_cast<size_t>(out.width()) * 4);
  }
  if (SDL_MUSTLOCK(c)) SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
  return out;
}

}  // namespace dp
