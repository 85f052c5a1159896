// Internal to the renderer: the surface being drawn into and how room coordinates map onto it.
#pragma once
#include "platform/render/raster.h"
#include "platform/render/renderer.h"

namespace dp {

// target_x = tx + sx * room_x, target_y = ty + sy * room_y, clipped to `clip`.
struct Renderer::Target {
  Surface* surface = nullptr;
  ClipRect clip;
  double sx = 1, sy = 1, tx = 0, ty = 0;

  double map_x(double x) const { return tx + sx * x; }
  double map_y(double y) const { return ty + sy * y; }
  bool unscaled() const { return sx == 1.0 && sy == 1.0; }
};

}  // namespace dp
