// The cache of rasterised sprite frames, so that a start after the first does not rasterise
// the SVG pictures again (most of a cold start's time).
//
// One file per content: "sprites-<key>.bin" in the cache folder, the key a hash of every file
// of the sprite folder (names and bytes), of the SVG rasteriser's version and of the cache's
// own format. The file is never trusted: its key, every size and a checksum of the whole file
// are checked before any frame of it is used, and a file that fails any check is ignored (the
// frames are rasterised again and the file rewritten). It is written to a temporary name and
// renamed, so a crash or a second game starting at the same time leaves a whole file or none.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/render/surface.h"

namespace dp {

class SpriteCache {
 public:
  // The key of the sprite folder as it is now.
  static uint64_t content_key(const std::string& sprites_dir);
  static std::string file_name(uint64_t key);

  // Reads the cache file of `key` in `cache_dir`; false (and nothing kept) when it is missing,
  // damaged, cut short or made for other content.
  bool read(const std::string& cache_dir, uint64_t key);
  // A frame rasterised from `frame_file` at w x h, if the cache holds it (it is moved out).
  std::optional<Surface> take(const std::string& frame_file, int w, int h);
  // Records a frame for the next write.
  void put(const std::string& frame_file, const Surface& frame);
  // Writes every frame put since the last read, atomically, and removes the files of other
  // keys. False when the folder or the file cannot be written (the game runs on without).
  bool write(const std::string& cache_dir, uint64_t key) const;

  size_t size() const { return frames_.size(); }

  // The checksum that closes the file (its last 8 bytes), over every byte before it.
  static uint64_t checksum(const unsigned char* data, size_t n);

 private:
  // frame file name and size -> picture
  std::map<std::string, Surface> frames_;
  std::map<std::string, const Surface*> to_write_;
};

}  // namespace dp
