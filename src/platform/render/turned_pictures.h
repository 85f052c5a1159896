// Pictures turned by quarter turns or mirrored, kept while the picture they come from is
// unchanged: a body at rest at a quarter turn is laid 1:1 from its turned picture every frame
// instead of being sampled anew.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/image_rows.h"
#include "platform/render/surface.h"

namespace dp {

class TurnedPictures {
 public:
  // The picture as the lattice samples it, its pixel (i, j) the texel of the target pixel
  // (X0 + i, Y0 + j): the picture itself when the lattice is upright.
  struct Placed {
    const Surface* picture = nullptr;
    int X0 = 0, Y0 = 0;
  };
  Placed place(const Surface& img, const ImageMap::Lattice& l);
  void clear() { kept_.clear(); }
  size_t size() const { return kept_.size(); }

 private:
  struct Kept {
    uint64_t stamp = 0;
    int turn = 0;  // which of the lattices, from its steps
    Surface picture;
    uint64_t last_used = 0;
  };
  static constexpr size_t kMaxKept = 64;
  std::vector<Kept> kept_;
  uint64_t uses_ = 0;
};

}  // namespace dp
