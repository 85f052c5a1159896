// A sprite: a named picture with one or more frames of one size, an origin (the point of the
// picture that lands on the drawing position) and a collision mask.
#pragma once
#include <string>
#include <vector>

#include "platform/render/surface.h"

namespace dp {

enum class SpriteMask : uint8_t {
  Precise,  // the frame's pixels with alpha >= 128
  Box,      // the whole rectangle
};

class Sprite {
 public:
  std::string name;
  int width = 0;
  int height = 0;
  float xorigin = 0.f;  // in sprite pixels from the top-left corner
  float yorigin = 0.f;
  SpriteMask mask = SpriteMask::Precise;
  std::vector<Surface> frames;

  int frame_count() const { return static_cast<int>(frames.size()); }
  // Frame i, wrapping modulo the count (negative indices too); an empty surface when the
  // sprite has no frames.
  const Surface& frame(int i) const;
  // Precise shape test at (lx, ly), in the sprite's own unrotated, unscaled pixels measured
  // from its top-left corner.
  bool hit(int frame, float lx, float ly) const;
};

}  // namespace dp
