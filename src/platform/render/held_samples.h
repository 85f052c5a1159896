// Turned and scaled pictures of bodies at rest, kept as sampled: a body resting at an angle
// keeps moving by millionths of a pixel, which changes no sampled pixel, so its picture is
// laid 1:1 from the kept samples (and copied where it lies over what it lay over before)
// instead of being sampled and blended anew every frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "platform/render/image_rows.h"
#include "platform/render/surface.h"

namespace dp {

class HeldSamples {
 public:
  // The picture sampled through `map` over `box`, box-sized: each covered pixel its texel,
  // every other pixel clear. Only while the picture is the same picture (its stamp) and `map`
  // samples exactly what the kept map sampled; nullptr otherwise (the caller samples it).
  // A picture is sampled and kept the second time it comes still, over the same box.
  const Surface* find(const Surface& img, const ImageMap& map, ClipRect box);
  size_t made() const { return made_; }  // pictures sampled and kept so far

 private:
  struct Key {
    uint64_t stamp;
    int x0, y0, x1, y1;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = k.stamp * 0x9e3779b97f4a7c15ull;
      for (int v : {k.x0, k.y0, k.x1, k.y1}) h = (h ^ static_cast<uint32_t>(v)) * 0x100000001b3ull;
      return static_cast<size_t>(h);
    }
  };
  struct Held {
    ImageMap map;             // the map last seen, or the one sampled while `pixels` is kept
    SampleMargins margins;
    Surface pixels;           // empty: seen, not kept
    int hits = 0;             // frames laid from `pixels` since it was sampled
    int rest = 0;             // sightings left before it may be sampled again
    uint64_t last_used = 0;
  };
  static constexpr size_t kMaxHeld = 192;
  static constexpr long kMaxArea = 1 << 16;       // pixels of one box
  static constexpr long kMaxPixels = 1 << 21;     // pixels kept in all (8 MB)
  // A picture that moved by less than this since it was last seen counts as still.
  static constexpr double kStill = 1e-5;

  void sample(Held& h, const Surface& img, ClipRect box);
  void drop_pixels(Held& h);
  void evict();

  std::unordered_map<Key, Held, KeyHash> held_;
  long pixels_ = 0;  // pixels kept in all
  uint64_t uses_ = 0;
  size_t made_ = 0;
};

}  // namespace dp
