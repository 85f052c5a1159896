// Conversion from SDL's surfaces (what SDL_image and SDL_ttf hand back) to ours.
#pragma once
#include <optional>

#include "platform/render/surface.h"

struct SDL_Surface;

namespace dp {

// Copies any SDL surface into an RGBA8 surface; nullopt when SDL cannot convert it.
std::optional<Surface> surface_from_sdl(SDL_Surface* s);

}  // namespace dp
