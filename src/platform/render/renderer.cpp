#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/render/pixel_rows.h"
#include "platform/render/renderer_target.h"
#include "platform/render/pixel_rows_simd.h"

namespace dp {

Renderer::Renderer(int screen_w, int screen_h)
    : screen_(screen_w, screen_h),
      view_(ViewTransform::identity(screen_w, screen_h)) {}

Renderer::~Renderer() = default;

Surface& Renderer::screen() {
  flush();
  return screen_;
}

void Renderer::resize_screen(int w, int h) {
  flush();
  screen_ = Surface(w, h);
  view_ = ViewTransform::identity(screen_.width(), screen_.height());
}

void Renderer::set_view(const ViewTransform& v) { view_ = v; }
void Renderer::reset_view() { view_ = ViewTransform::identity(screen_.width(), screen_.height()); }
void Renderer::set_blend(BlendMode m) { blend_ = m; }

CanvasId Renderer::create_canvas(int w, int h) {
  if (w <= 0 || h <= 0) return kNoCanvas;
  const CanvasId id = next_canvas_++;
  canvases_.emplace(id, Surface(w, h));
  return id;
}

bool Renderer::canvas_exists(CanvasId id) const { return canvases_.count(id) != 0; }

void Renderer::free_canvas(CanvasId id) {
  auto it = canvases_.find(id);
  if (it == canvases_.end()) return;
  if (pending_.active && pending_.surface == &it->second) pending_.active = false;  // its pixels go anyway
  canvases_.erase(it);
  if (target_ == id) target_ = kNoCanvas;
}

void Renderer::set_target(CanvasId id) {
  if (canvas_exists(id)) target_ = id;
}

void Renderer::reset_target() { target_ = kNoCanvas; }

void Renderer::discard_canvases() {
  if (pending_.active && pending_.surface != &screen_) pending_.active = false;
  canvases_.clear();
  target_ = kNoCanvas;
}

Surface* Renderer::canvas(CanvasId id) {
  auto it = canvases_.find(id);
  if (it == canvases_.end()) return nullptr;
  flush();
  return &it->second;
}

bool Renderer::save_canvas_png(CanvasId id, const std::string& path) const {
  auto it = canvases_.find(id);
  if (it == canvases_.end()) return false;
  flush();
  return it->second.save_png(path);
}

bool Renderer::save_screen_png(const std::string& path) const {
  flush();
  Surface shown = screen_;
  uint8_t* p = shown.data();
  const size_t n = static_cast<size_t>(shown.width()) * static_cast<size_t>(shown.height());
  for (size_t i = 0; i < n; ++i) p[4 * i + 3] = 255;
  return shown.save_png(path);
}

Renderer::Target Renderer::current_target() {
  Target t;
  t.surface = nullptr;
  if (target_ != kNoCanvas) {
    auto it = canvases_.find(target_);
    if (it == canvases_.end()) {
      target_ = kNoCanvas;
    } else {
      t.surface = &it->second;
      t.clip = {0, 0, t.surface->width(), t.surface->height()};
    }
  }
  if (!t.surface) {
    t.surface = &screen_;
    if (!view_.valid()) {
      t.clip = {};
      return t;
    }
    t.sx = view_.scale_x();
    t.sy = view_.scale_y();
    t.tx = view_.port_x - view_.view_x * t.sx;
    t.ty = view_.port_y - view_.view_y * t.sy;
    t.clip = {std::max(0, view_.port_x), std::max(0, view_.port_y),
              std::min(screen_.width(), view_.port_x + view_.port_w),
              std::min(screen_.height(), view_.port_y + view_.port_h)};
  }
  if (scissor_on_) {
    // The scissor's corners on the target, rounded outward to whole pixels.
    const double xa = t.map_x(scissor_[0]), xb = t.map_x(scissor_[2]);
    const double ya = t.map_y(scissor_[1]), yb = t.map_y(scissor_[3]);
    auto lo = [](double v) { return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9))); };
    auto hi = [](double v) { return static_cast<int>(std::ceil(std::clamp(v, -1e9, 1e9))); };
    t.clip.x0 = std::max(t.clip.x0, lo(std::min(xa, xb)));
    t.clip.x1 = std::min(t.clip.x1, hi(std::max(xa, xb)));
    t.clip.y0 = std::max(t.clip.y0, lo(std::min(ya, yb)));
    t.clip.y1 = std::min(t.clip.y1, hi(std::max(ya, yb)));
    if (t.clip.empty()) t.clip = {};
  }
  return t;
}

void Renderer::set_scissor(float x0, float y0, float x1, float y1) {
  flush();
  scissor_on_ = true;
  scissor_[0] = x0;
  scissor_[1] = y0;
  scissor_[2] = x1;
  scissor_[3] = y1;
}

void Renderer::reset_scissor() {
  flush();
  scissor_on_ = false;
}

Surface* Renderer::target_surface() { return current_target().surface; }

void Renderer::fill_row(Rgba colour, uint8_t* dst, int n) const {
  if (fast_) {
    fill_row_fast(colour, dst, n, blend_);
  } else {
    fill_row_reference(colour, dst, n, blend_);
  }
}

void Renderer::clear(Rgb colour, float alpha) {
  flush();
  const Target t = current_target();
  Surface* s = t.surface;
  if (!s || s->empty()) return;
  const Rgba c{colour.r, colour.g, colour.b, alpha_to_byte(alpha)};
  uint32_t v;
  const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
  std::memcpy(&v, bytes, 4);
  // The whole target, or under a scissor only its rectangle.
  const ClipRect r = scissor_on_ ? t.clip : ClipRect{0, 0, s->width(), s->height()};
  if (r.empty()) return;
  const int w = s->width();
  if (r.x0 == 0 && r.x1 == w) {
    simd::store_run(s->row(r.y0), 0, (r.y1 - r.y0) * w, v);
    return;
  }
  for (int y = r.y0; y < r.y1; ++y) simd::store_run(s->row(y), r.x0, r.x1 - r.x0, v);
}

void Renderer::set_fast_paths(bool on) {
  flush();
  fast_ = on;
}


// Rectangles of one colour. Large ones wait in `pending_`: an identical fill right after
// (same surface, pixels, colour and blend) only counts up, and the run of n fills is done at
// the next other operation as one pass through a table of n-fill results.
void Renderer::fill_target_rect(int x0, int y0, int x1, int y1, Rgba colour) {
  Surface* s = target_surface();
  if (!s || x0 >= x1 || y0 >= y1) return;
  if (colour.a == 0 && blend_ignores_clear_source(blend_)) return;
  constexpr long kMergeArea = 4096;
  if (fast_ && static_cast<long>(x1 - x0) * (y1 - y0) >= kMergeArea) {
    PendingFill& p = pending_;
    if (p.active && p.surface == s && p.x0 == x0 && p.y0 == y0 && p.x1 == x1 && p.y1 == y1 &&
        p.colour == colour && p.mode == blend_) {
      ++p.count;
      return;
    }
    flush();
    pending_ = {true, s, x0, y0, x1, y1, colour, blend_, 1};
    return;
  }
  flush();
  for (int y = y0; y < y1; ++y) fill_row(colour, s->row(y) + 4 * x0, x1 - x0);
}

void Renderer::flush() const {
  if (pending_.active) run_pending_fill();
}

void Renderer::run_pending_fill() const {
  PendingFill p = pending_;
  pending_.active = false;
  apply_fill_rows(p, fill_table_of(p), p.y0, p.y1);
}

const FillTable* Renderer::fill_table_of(const PendingFill& p) const {
  return p.count == 1 ? nullptr : &fill_tables_.get(p.mode, p.colour, p.count);
}

void Renderer::apply_fill_rows(const PendingFill& p, const FillTable* table, int ya, int yb) const {
  ya = std::max(ya, p.y0);
  yb = std::min(yb, p.y1);
  const int n = p.x1 - p.x0;
  if (ya >= yb || n <= 0) return;
  for (int y = ya; y < yb; ++y) {
    uint8_t* row = p.surface->row(y) + 4 * p.x0;
    if (table) table->apply_row(row, n);
    else fill_row_fast(p.colour, row, n, p.mode);
  }
}

std::string Renderer::format_number(double v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
  const double r = std::round(v);
  char buf[64];
  // Whole within the rounding noise of a double (a count summed from fractions still prints
  // whole).
  if (std::fabs(v - r) <= 1e-9 * std::max(1.0, std::fabs(v))) {
    std::snprintf(buf, sizeof buf, "%.0f", r == 0 ? 0.0 : r);
  } else {
    std::snprintf(buf, sizeof buf, "%.2f", v);
    if (std::string_view(buf) == "-0.00") return "0.00";
  }
  return buf;
}

void Renderer::add_explosion(float x, float y, float size, Rgb colour) { effects_.add_explosion(x, y, size, colour); }
void Renderer::step_effects() { effects_.step(); }
void Renderer::clear_effects() { effects_.clear(); }

}  // namespace dp
