// Makes the desktop icon in the hicolor theme's sizes from one SVG of the game's art: each
// size is rasterised from the drawing itself (not scaled down from a large picture), so the
// small icons stay sharp. The build runs it; the package installs what it writes.
//
//   tool_make_icons ART.svg OUT_DIR NAME SIZE...
//
// writes OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png for every SIZE.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/render/sdl_surface.h"
#include "platform/render/surface.h"

namespace {

std::optional<dp::Surface> rasterise(const std::string& svg, int size) {
  SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
  if (!rw) return std::nullopt;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, size, size);
  SDL_RWclose(rw);
  if (!s) return std::nullopt;
  std::optional<dp::Surface> pic = dp::surface_from_sdl(s);
  SDL_FreeSurface(s);
  return pic;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: tool_make_icons ART.svg OUT_DIR NAME SIZE...\n");
    return 2;
  }
  const std::string art = argv[1];
  const std::filesystem::path out = argv[2];
  const std::string name = argv[3];
  for (int i = 4; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 8 || size > 1024) {
      std::fprintf(stderr, "tool_make_icons: \"%s\" is not an icon size (8 to 1024)\n", argv[i]);
      return 2;
    }
    const int n = static_cast<int>(size);
    std::optional<dp::Surface> pic = rasterise(art, n);
    if (!pic || pic->width() != n || pic->height() != n) {
      std::fprintf(stderr, "tool_make_icons: %s: cannot be drawn at %dx%d (a square drawing is needed)\n",
                   art.c_str(), n, n);
      return 1;
    }
    const std::string side = std::to_string(n);
    const std::filesystem::path dir = out / (side + "x" + side) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string file = (dir / (name + ".png")).string();
    if (!pic->save_png(file)) {
      std::fprintf(stderr, "tool_make_icons: %s: cannot be written\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
