/*
 * Turns a basin outline into particle positions, scanning it once per row and carrying x_start and
 * x_end across segments and rows.
 */
#include "liquid/row_fill.h"

#include <cstddef>

namespace dp {

namespace {

// Reals closer than this count as equal, and a strict comparison between them is false.
constexpr double kTolerance = 1e-6;
bool at_least(double a, double b) { return a > b - kTolerance; }
bool below(double a, double b) { return a < b - kTolerance; }

}  // namespace

std::vector<Vec2> fill_basin_rows(const std::vector<Vec2>& outline, float y_start, float y_end) {
  std::vector<Vec2> out;
  if (outline.empty()) return out;
  double x_start = 0, x_end = 0;
  for (double y = y_start; below(y, y_end); y += kRowSpacing) {
    for (std::size_t i = 1; i < outline.size(); ++i) {
      const Vec2 a = outline[i - 1], b = outline[i];
      if (at_least(b.y, y) && at_least(y, a.y)) x_start = b.x + kOutlineMargin;
      if (at_least(a.y, y) && at_least(y, b.y)) {
        x_end = b.x - kOutlineMargin;
        // With x_start 16 and x_end 80, n is 4 and the run is 16, 32, 48, 64: x_end itself gets no
        // particle. An x_end at or left of x_start gives none.
        const double n = (x_end - x_start) / kParticleSpacing;
        for (int k = 0; below(k, n); ++k)
          out.push_back({static_cast<float>(x_start + kParticleSpacing * k), static_cast<float>(y)});
      }
    }
  }
  return out;
}

}  // namespace dp
