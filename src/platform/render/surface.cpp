/*
 * Holds the pixel work of a surface: allocation, bounds-checked access, filling, and exchange with
 * image files through SDL. Writable access resets the stamp to 0, and the next stamp() call then
 * draws a new number, which ties a number to one state of the pixels.
 */
#include "platform/render/surface.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/render/sdl_surface.h"

namespace dp {

// One bad side empties both: 5 x -1 becomes 0 x 0.
Surface::Surface(int w, int h)
    : w_(w > 0 && h > 0 ? w : 0),
      h_(w > 0 && h > 0 ? h : 0),
      px_(static_cast<size_t>(w_) * h_ * 4, 0) {}

uint64_t Surface::stamp() const {
  static std::atomic<uint64_t> next{1};
  // Counting starts at 1 because 0 means no stamp. Relaxed order is enough, as the numbers need
  // only be unique.
  if (stamp_ == 0) stamp_ = next.fetch_add(1, std::memory_order_relaxed);
  return stamp_;
}

Rgba Surface::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return {};
  const uint8_t* p = row(y) + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

void Surface::set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  // The writable row() also resets the stamp.
  uint8_t* p = row(y) + x * 4;
  p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
}

void Surface::fill(Rgba c) {
  uint32_t v;
  const uint8_t b[4] = {c.r, c.g, c.b, c.a};
  std::memcpy(&v, b, 4);
  // The pixels are written directly below, without data() or row(), so the stamp must be reset
  // here.
  stamp_ = 0;
  uint32_t* p = reinterpret_cast<uint32_t*>(px_.data());
  std::fill(p, p + static_cast<size_t>(w_) * h_, v);
}

bool Surface::save_png(const std::string& path) const {
  if (empty()) return false;
  // SDL borrows the pixels here; freeing `s` leaves px_ alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px_.data()), w_, h_, 32,
                                                      w_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  // A name no other writer in this process or another one uses at the same time.
  static std::atomic<unsigned> counter{0};
  const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" +
                          std::to_string(counter.fetch_add(1));
  const bool written = IMG_SavePNG(s, tmp.c_str()) == 0;
  SDL_FreeSurface(s);
  std::error_code ec;
  if (written) std::filesystem::rename(tmp, path, ec);
  if (!written || ec) {
    // The outcome of this removal is ignored; the save has failed either way.
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

std::optional<Surface> Surface::load_png(const std::string& path) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return std::nullopt;
  std::optional<Surface> out = surface_from_sdl(s);
  SDL_FreeSurface(s);
  return out;
}

}  // namespace dp
