// Turning shapes into runs of covered pixels, row by row. A pixel (x, y) is covered when its
// centre (x + 0.5, y + 0.5) lies inside the shape. Every function calls span(y, x_begin,
// x_end) for the covered pixels x_begin <= x < x_end of row y, clipped to the clip rectangle.
#pragma once
#include <algorithm>
#include <cmath>

namespace dp {

struct ClipRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

struct PointD {
  double x = 0, y = 0;
};

// The first pixel whose centre is at or after coordinate a: x + 0.5 >= a.
inline int first_pixel_at(double a) {
  a = std::clamp(a, -1e9, 1e9);
  return static_cast<int>(std::ceil(a - 0.5));
}

// Axis-aligned rectangle [x0, x1) x [y0, y1).
template <typename Span>
void rect_spans(double x0, double y0, double x1, double y1, ClipRect c, Span&& span) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  const int xa = std::max(first_pixel_at(x0), c.x0), xb = std::min(first_pixel_at(x1), c.x1);
  const int ya = std::max(first_pixel_at(y0), c.y0), yb = std::min(first_pixel_at(y1), c.y1);
  if (xa >= xb) return;
  for (int y = ya; y < yb; ++y) span(y, xa, xb);
}

// Any simple polygon (here: quads of thick lines), even-odd rule, points in order.
template <typename Span>
void polygon_spans(const PointD* p, int n, ClipRect c, Span&& span) {
  double ymin = p[0].y, ymax = p[0].y;
  for (int i = 1; i < n; ++i) {
    ymin = std::min(ymin, p[i].y);
    ymax = std::max(ymax, p[i].y);
  }
  const int ya = std::max(first_pixel_at(ymin), c.y0), yb = std::min(first_pixel_at(ymax), c.y1);
  double xs[16];
  for (int y = ya; y < yb; ++y) {
    const double yc = y + 0.5;
    int k = 0;
    for (int i = 0, j = n - 1; i < n && k < 16; j = i++) {
      const PointD a = p[j], b = p[i];
      if ((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y)) {
        xs[k++] = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
      }
    }
    std::sort(xs, xs + k);
    for (int i = 0; i + 1 < k; i += 2) {
      const int xa = std::max(first_pixel_at(xs[i]), c.x0);
      const int xb = std::min(first_pixel_at(xs[i + 1]), c.x1);
      if (xa < xb) span(y, xa, xb);
    }
  }
}

// Half-width of an ellipse with radii (rx, ry) at vertical distance dy from its centre, or -1
// when the row misses it.
inline double ellipse_half_width(double rx, double ry, double dy) {
  if (rx <= 0 || ry <= 0) return -1;
  const double t = dy / ry;
  if (t * t > 1.0) return -1;
  return rx * std::sqrt(1.0 - t * t);
}

// Filled ellipse: centre distance (dx/rx)^2 + (dy/ry)^2 <= 1.
template <typename Span>
void ellipse_spans(double cx, double cy, double rx, double ry, ClipRect c, Span&& span) {
  const int ya = std::max(first_pixel_at(cy - ry), c.y0), yb = std::min(first_pixel_at(cy + ry) + 1, c.y1);
  for (int y = ya; y < yb; ++y) {
    const double h = ellipse_half_width(rx, ry, y + 0.5 - cy);
    if (h < 0) continue;
    // Closed on both sides: centres in [cx - h, cx + h].
    const int xa = std::max(first_pixel_at(cx - h), c.x0);
    const int xb = std::min(static_cast<int>(std::floor(std::clamp(cx + h - 0.5, -1e9, 1e9))) + 1, c.x1);
    if (xa < xb) span(y, xa, xb);
  }
}

// The ring between an outer and an inner ellipse of one centre.
template <typename Span>
void ring_spans(double cx, double cy, double rx_out, double ry_out, double rx_in, double ry_in, ClipRect c,
                Span&& span) {
  ellipse_spans(cx, cy, rx_out, ry_out, c, [&](int y, int xa, int xb) {
    const double h = ellipse_half_width(rx_in, ry_in, y + 0.5 - cy);
    if (h < 0) {
      span(y, xa, xb);
      return;
    }
    // Inner pixels (strictly inside the inner ellipse) are left out.
    const int ia = first_pixel_at(cx - h);
    const int ib = static_cast<int>(std::floor(std::clamp(cx + h - 0.5, -1e9, 1e9))) + 1;
    if (ia >= ib) {
      span(y, xa, xb);
      return;
    }
    if (xa < std::min(ia, xb)) span(y, xa, std::min(ia, xb));
    if (std::max(ib, xa) < xb) span(y, std::max(ib, xa), xb);
  });
}

}  // namespace dp
