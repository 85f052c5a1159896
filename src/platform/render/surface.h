// A picture in memory: RGBA8 with straight (not premultiplied) alpha, row-major, four bytes
// per pixel in the order r, g, b, a. Screens, off-screen canvases, sprite frames and glyphs are
// all surfaces.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/blend.h"

namespace dp {

class Surface {
 public:
  Surface() = default;
  Surface(int w, int h);  // transparent black
  // A copy or a move is a new picture as far as stamp() goes.
  Surface(const Surface& o) : w_(o.w_), h_(o.h_), px_(o.px_) {}
  Surface(Surface&& o) noexcept : w_(o.w_), h_(o.h_), px_(std::move(o.px_)) { o.forget(); }
  Surface& operator=(const Surface& o) {
    w_ = o.w_;
    h_ = o.h_;
    px_ = o.px_;
    stamp_ = 0;
    return *this;
  }
  Surface& operator=(Surface&& o) noexcept {
    w_ = o.w_;
    h_ = o.h_;
    px_ = std::move(o.px_);
    stamp_ = 0;
    o.forget();
    return *this;
  }

  int width() const { return w_; }
  int height() const { return h_; }
  bool empty() const { return w_ == 0 || h_ == 0; }
  uint8_t* data() {
    stamp_ = 0;
    return px_.data();
  }
  const uint8_t* data() const { return px_.data(); }
  uint8_t* row(int y) {
    stamp_ = 0;
    return px_.data() + static_cast<size_t>(y) * w_ * 4;
  }
  const uint8_t* row(int y) const { return px_.data() + static_cast<size_t>(y) * w_ * 4; }
  size_t byte_size() const { return px_.size(); }
  // A number that names these pixels: it stays the same while nothing can have written to
  // them (no writable access since it was taken) and is never given to other pixels. Lets a
  // drawer know that a picture it drew before is still the same picture.
  uint64_t stamp() const;

  Rgba at(int x, int y) const;  // transparent black outside
  void set(int x, int y, Rgba c);  // ignored outside
  void fill(Rgba c);

  // Writes a PNG through SDL_image; the file appears whole or not at all (written to a
  // temporary name beside it, then renamed).
  bool save_png(const std::string& path) const;
  // Reads a PNG (or any picture SDL_image reads); nullopt when missing or unreadable.
  static std::optional<Surface> load_png(const std::string& path);

 private:
  int w_ = 0;
  int h_ = 0;
  std::vector<uint8_t> px_;
  mutable uint64_t stamp_ = 0;  // 0: not taken since the last writable access

  void forget() {
    w_ = h_ = 0;
    px_.clear();
    stamp_ = 0;
  }
};

}  // namespace dp
