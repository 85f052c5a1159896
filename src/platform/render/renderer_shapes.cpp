// Drawing shapes: lines, rectangles, circles and the gauge bar, in one colour each.
#include <algorithm>
#include <cmath>

#include "platform/render/pixel_rows.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_target.h"

namespace dp {

namespace {

// Shapes are mapped through the current target, turned into horizontal runs of pixels and blended
// in one colour. Lines, circles and outlines hand fill_spans a callback that emits clipped runs;
// fill_rect works out its own pixel bounds, and draw_gauge is put together from fill_rect and
// outline_rect. Target, clip and blend are renderer state read during the call, so they must be
// set beforehand.
bool finite4(float a, float b, float c, float d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

}  // namespace

// The callback gets the target and a writer for row y, columns [xa, xb). The writer does not clip,
// so the callback must keep its runs inside t.clip.
template <typename SpanFn>
void Renderer::fill_spans(Rgba colour, SpanFn&& spans) {
  flush();
  // Under other blends a colour with alpha 0 can still change pixels, so it has to go through.
  if (colour.a == 0 && blend_ignores_clear_source(blend_)) return;
  Target t = current_target();
  if (!t.surface || t.clip.empty()) return;
  spans(t, [&](int y, int xa, int xb) {
    mark_written(t.surface, xa, y, xb, y + 1);
    fill_row(colour, t.surface->row(y) + 4 * xa, xb - xa);
  });
}

void Renderer::fill_rect(float x1, float y1, float x2, float y2, Rgb colour, float alpha) {
  if (!finite4(x1, y1, x2, y2)) return;
  Target t = current_target();
  if (!t.surface || t.clip.empty()) return;
  double ax = t.map_x(x1), bx = t.map_x(x2), ay = t.map_y(y1), by = t.map_y(y2);
  // Sorted after mapping, which covers both corners given in reverse and an axis the target
  // mirrors.
  if (bx < ax) std::swap(ax, bx);
  if (by < ay) std::swap(ay, by);
  // A pixel is filled when its centre lies between the edges: 2.3 to 5.5 gives pixels 2, 3 and 4,
  // and a neighbour starting at 5.5 begins at 5, leaving neither gap nor overlap.
  const int xa = std::max(first_pixel_at(ax), t.clip.x0), xb = std::min(first_pixel_at(bx), t.clip.x1);
  const int ya = std::max(first_pixel_at(ay), t.clip.y0), yb = std::min(first_pixel_at(by), t.clip.y1);
  fill_target_rect(xa, ya, xb, yb, shape_colour(colour, alpha));
}

// Four one-pixel bands inside the edges that do not overlap, so a faded outline is even.
void Renderer::outline_rect(float x1, float y1, float x2, float y2, Rgb colour, float alpha) {
  if (!finite4(x1, y1, x2, y2)) return;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const float lw = std::min(1.f, x2 - x1), lh = std::min(1.f, y2 - y1);
  fill_spans(shape_colour(colour, alpha), [&](const Target& t, auto&& span) {
    auto band = [&](double ax, double ay, double bx, double by) {
      rect_spans(t.map_x(ax), t.map_y(ay), t.map_x(bx), t.map_y(by), t.clip, span);
    };
    band(x1, y1, x2, y1 + lh);
    // Height 3 gets top, bottom and sides; height 1.5 gets the top band and then the remaining 0.5
    // below; height 1 or less is covered by the top band alone.
    if (y2 - lh > y1 + lh) {
      band(x1, y2 - lh, x2, y2);
      band(x1, y1 + lh, x1 + lw, y2 - lh);
      if (x2 - lw > x1 + lw) band(x2 - lw, y1 + lh, x2, y2 - lh);
    } else if (y2 - lh > y1) {
      band(x1, y1 + lh, x2, y2);
    }
  });
}

// A line of the given width is the quad around the segment:
//   corners = p1 +- n * width / 2, p2 -+ n * width / 2,  n = unit normal of p2 - p1.
// It is at least one target pixel wide, so thin lines do not vanish between pixel centres.
void Renderer::draw_line(float x1, float y1, float x2, float y2, float width, Rgb colour, float alpha) {
  if (!finite4(x1, y1, x2, y2) || !std::isfinite(width)) return;
  fill_spans(shape_colour(colour, alpha), [&](const Target& t, auto&& span) {
    const double ax = t.map_x(x1), ay = t.map_y(y1), bx = t.map_x(x2), by = t.map_y(y2);
    const double scale = std::min(std::fabs(t.sx), std::fabs(t.sy));
    // The smaller axis scale counts: width 3 at scales 2 and 1 gives half = 1.5.
    const double half = std::max(1.0, std::fabs(width) * scale) / 2;
    double dx = bx - ax, dy = by - ay;
    const double len = std::hypot(dx, dy);
    // So short a segment has no usable direction to divide by, so a square of side 2 * half stands
    // for it.
    if (len < 1e-9) {
      rect_spans(ax - half, ay - half, ax + half, ay + half, t.clip, span);
      return;
    }
    const double nx = -dy / len * half, ny = dx / len * half;
    const PointD quad[4] = {{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
    polygon_spans(quad, 4, t.clip, span);
  });
}

void Renderer::fill_circle(float x, float y, float r, Rgb colour, float alpha) {
  if (!finite4(x, y, r, 0.f) || r < 0) return;
  fill_spans(shape_colour(colour, alpha), [&](const Target& t, auto&& span) {
    ellipse_spans(t.map_x(x), t.map_y(y), r * std::fabs(t.sx), r * std::fabs(t.sy), t.clip, span);
  });
}

// The ring between radii r - 0.5 and r + 0.5.
void Renderer::outline_circle(float x, float y, float r, Rgb colour, float alpha) {
  if (!finite4(x, y, r, 0.f) || r < 0) return;
  fill_spans(shape_colour(colour, alpha), [&](const Target& t, auto&& span) {
    // The half is added before scaling: r = 10 at scale 2 gives radii 21 and 19, a ring two pixels
    // thick.
    const double ro = r + 0.5, ri = r - 0.5;
    const double sx = std::fabs(t.sx), sy = std::fabs(t.sy);
    ring_spans(t.map_x(x), t.map_y(y), ro * sx, ro * sy, ri * sx, ri * sy, t.clip, span);
  });
}

// Fill length = value / 100 of the bar, colour = min + (max - min) * value / 100 per channel.
void Renderer::draw_gauge(float x1, float y1, float x2, float y2, float value, Rgb back, Rgb min_colour,
                          Rgb max_colour, int direction, bool show_back, bool show_border) {
  if (!finite4(x1, y1, x2, y2)) return;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  // A value that is not finite counts as 0, even positive infinity.
  const float v = std::isfinite(value) ? std::clamp(value, 0.f, 100.f) : 0.f;
  const float f = v / 100.f;
  if (show_back) fill_rect(x1, y1, x2, y2, back);
  if (v > 0.f) {
    // The difference is taken in float so a channel may fall: 200 to 100 at f = 0.25 gives 175.
    auto mix = [f](uint8_t a, uint8_t b) {
      return static_cast<uint8_t>(std::lround(a + (static_cast<float>(b) - a) * f));
    };
    const Rgb c{mix(min_colour.r, max_colour.r), mix(min_colour.g, max_colour.g), mix(min_colour.b, max_colour.b)};
    const float lw = (x2 - x1) * f, lh = (y2 - y1) * f;
    switch (direction) {
      case kGaugeFromRight: fill_rect(x2 - lw, y1, x2, y2, c); break;
      case kGaugeFromTop: fill_rect(x1, y1, x2, y1 + lh, c); break;
      case kGaugeFromBottom: fill_rect(x1, y2 - lh, x2, y2, c); break;
      default: fill_rect(x1, y1, x1 + lw, y2, c); break;
    }
  }
  // Drawn last, so the border stays on top of the fill.
  if (show_border) outline_rect(x1, y1, x2, y2, colors::black);
}

}  // namespace dp
