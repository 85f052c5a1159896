// All sprites of the game, read from the sprite index files.
//
// Every content/sprites/*.json is an index (each developer keeps their own file):
//   { "spr_name": { "frames": ["spr_name.svg", ...], "size": [w, h], "origin": [ox, oy],
//                   "mask": "precise" | "box" } }
// Frame files lie beside the index: SVG (rasterised at the given size) or PNG. "size" is
// needed for SVG and optional for PNG (taken from the file, and then every frame must match);
// "origin" defaults to the centre, "mask" to "precise". A name defined twice, in one file or
// in two, is an error that names both places.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/sprite.h"

namespace dp {

class SpriteBank {
 public:
  // Reads every <content_dir>/sprites/*.json and rasterises every frame. On a bad file returns
  // false, sets *error to "file:line: what is wrong" and keeps the bank as it was. With a
  // cache folder, SVG frames come from the cache of rasterised frames when it is sound for
  // this content, and the cache is (re)written when it was not (see sprite_cache.h).
  bool load(const std::string& content_dir, std::string* error, const std::string& cache_dir = "");
  const Sprite* find(std::string_view name) const;  // nullptr when unknown
  // Adds (or replaces, in place: earlier pointers stay valid) a one-frame sprite from a PNG;
  // nullptr if the file is unreadable.
  const Sprite* add_png(const std::string& name, const std::string& path, float xorigin, float yorigin);
  size_t size() const { return sprites_.size(); }

 private:
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace dp
