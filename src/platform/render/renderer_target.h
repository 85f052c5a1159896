// Internal to the renderer: the surface being drawn into and how room coordinates map onto it.
#pragma once
#include <cmath>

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

// A position that can be placed on whole pixels.
inline bool finite_coordinate(double v) { return std::isfinite(v) && std::fabs(v) < 1e8; }

// The source pixel of a shape of one colour.
inline Rgba shape_colour(Rgb c, float alpha) { return {c.r, c.g, c.b, alpha_to_byte(alpha)}; }

}  // namespace dp
