// Drawing pictures: sprites, canvases, surfaces and particle batches.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/render/image_rows.h"
#include "platform/render/pixel_rows.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_target.h"

namespace dp {

namespace {

constexpr double kPi = 3.14159265358979323846;

// cos and sin of a picture angle, exact at the quarter turns (so an upright picture samples
// exactly like an unrotated one).
void angle_cos_sin(double deg, double* c, double* s) {
  double a = std::fmod(deg, 360.0);
  if (a < 0) a += 360.0;
  if (a == 0.0) { *c = 1; *s = 0; return; }
  if (a == 90.0) { *c = 0; *s = 1; return; }
  if (a == 180.0) { *c = -1; *s = 0; return; }
  if (a == 270.0) { *c = 0; *s = -1; return; }
  *c = std::cos(a * kPi / 180.0);
  *s = std::sin(a * kPi / 180.0);
}

}  // namespace

// The picture point (ox, oy) goes to room (x, y). With u, v the picture's own coordinates,
// on the target (y down, angle counter-clockwise on screen):
//
//   P = B + A (u - ox, v - oy),   B = target(x, y)
//   A = [ sx  0 ] [  cos  sin ] [ xs  0 ]
//       [ 0  sy ] [ -sin  cos ] [ 0  ys ]
//
// Each covered target pixel takes the picture pixel under its centre (nearest sampling):
//   (u, v) = A^-1 (P + 0.5 - B) + (ox, oy),  texel (floor u, floor v).
// When A is the identity the picture is copied row by row with its top-left corner at
//   X0 = ceil(Bx - ox - 0.5), Y0 = ceil(By - oy - 0.5).
void Renderer::draw_image(const Surface& img_in, float ox, float oy, float x, float y, float xscale,
                          float yscale, float angle_deg, SourceTint tint) {
  flush();
  if (img_in.empty()) return;
  if (tint.a == 0 && blend_ignores_clear_source(blend_)) return;
  Target t = current_target();
  if (!t.surface || t.clip.empty()) return;
  const double bx = t.map_x(x), by = t.map_y(y);
  if (!finite_coordinate(bx) || !finite_coordinate(by)) return;
  // A canvas drawn onto itself reads a copy.
  Surface copy;
  const Surface* img = &img_in;
  if (img == t.surface) {
    copy = img_in;
    img = &copy;
  }
  double c, s;
  angle_cos_sin(angle_deg, &c, &s);
  const double a00 = t.sx * c * xscale, a01 = t.sx * s * yscale;
  const double a10 = -t.sy * s * xscale, a11 = t.sy * c * yscale;
  const int w = img->width(), h = img->height();
  Surface& dst = *t.surface;

  if (a00 == 1.0 && a11 == 1.0 && a01 == 0.0 && a10 == 0.0) {
    draw_unscaled(dst, *img, first_pixel_at(bx - ox), first_pixel_at(by - oy), t.clip, tint);
    return;
  }

  const double det = a00 * a11 - a01 * a10;
  if (!(std::fabs(det) > 1e-12)) return;
  ImageMap map;
  map.m00 = a11 / det;
  map.m01 = -a01 / det;
  map.m10 = -a10 / det;
  map.m11 = a00 / det;
  map.bx = bx;
  map.by = by;
  map.ox = ox;
  map.oy = oy;
  map.w = w;
  map.h = h;
  // Bounding box of the four corners.
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
  for (int k = 0; k < 4; ++k) {
    const double u = (k & 1 ? w : 0) - ox, v = (k & 2 ? h : 0) - oy;
    const double px = bx + a00 * u + a01 * v, py = by + a10 * u + a11 * v;
    xmin = std::min(xmin, px); xmax = std::max(xmax, px);
    ymin = std::min(ymin, py); ymax = std::max(ymax, py);
  }
  const ClipRect box{std::max(first_pixel_at(xmin), t.clip.x0), std::max(first_pixel_at(ymin), t.clip.y0),
                     std::min(first_pixel_at(xmax) + 1, t.clip.x1), std::min(first_pixel_at(ymax) + 1, t.clip.y1)};
  if (box.empty()) return;
  // At scale 1 and a whole number of quarter turns to within the rounding that no pixel centre
  // feels (a body at rest), the picture, or its turned copy, is laid 1:1 instead.
  ImageMap::Lattice lattice;
  if (fast_ && map.lattice(box, &lattice) && (lattice.upright() || img == &img_in)) {
    const TurnedPictures::Placed p = turned_.place(*img, lattice);
    draw_unscaled(dst, *p.picture, p.X0, p.Y0, box, tint);
    return;
  }
  // Kept samples are laid with their clear pixels, which change nothing under these blends.
  if (fast_ && &dst == &screen_ && img == &img_in && blend_ignores_clear_source(blend_)) {
    if (const Surface* held = held_.find(*img, map, box)) {
      draw_unscaled(dst, *held, box.x0, box.y0, box, tint);
      return;
    }
  }
  mark_written(&dst, box.x0, box.y0, box.x1, box.y1);
  const ImageRows rows(*img, map, box, fast_);
  ImageRows::Scratch scratch = rows.scratch();
  const RowBlender blend(blend_, fast_);
  for (int yy = box.y0; yy < box.y1; ++yy) {
    uint8_t* line = dst.row(yy);
    rows.row(yy, scratch, [&](int x, int n, const uint8_t* px) { blend(px, line + 4 * x, n, tint); });
  }
}

void Renderer::draw_unscaled(Surface& dst, const Surface& img, int X0, int Y0, const ClipRect& clip, SourceTint tint) {
  const int xa = std::max(X0, clip.x0), xb = std::min(X0 + img.width(), clip.x1);
  const int ya = std::max(Y0, clip.y0), yb = std::min(Y0 + img.height(), clip.y1);
  if (xa >= xb || ya >= yb) return;
  if (&dst == &screen_ && (lay_backdrop(img, X0, Y0, ClipRect{xa, ya, xb, yb}, tint) ||
                           lay_over_backdrop(img, X0, Y0, ClipRect{xa, ya, xb, yb}, tint)))
    return;
  mark_written(&dst, xa, ya, xb, yb);
  const RowBlender blend(blend_, fast_);
  for (int yy = ya; yy < yb; ++yy) blend(img.row(yy - Y0) + 4 * (xa - X0), dst.row(yy) + 4 * xa, xb - xa, tint);
}

void Renderer::draw_sprite(const Sprite& s, int frame, float x, float y, float xscale, float yscale,
                           float angle_deg, Rgb tint, float alpha) {
  draw_image(s.frame(frame), s.xorigin, s.yorigin, x, y, xscale, yscale, angle_deg, SourceTint::of(tint, alpha));
}

void Renderer::draw_sprite_stretched(const Sprite& s, int frame, float x, float y, float w, float h, Rgb tint,
                                     float alpha) {
  const Surface& f = s.frame(frame);
  if (f.empty()) return;
  draw_image(f, 0.f, 0.f, x, y, w / f.width(), h / f.height(), 0.f, SourceTint::of(tint, alpha));
}

void Renderer::draw_surface(const Surface& s, float x, float y, Rgb tint, float alpha) {
  draw_image(s, 0.f, 0.f, x, y, 1.f, 1.f, 0.f, SourceTint::of(tint, alpha));
}

void Renderer::draw_canvas(CanvasId id, float x, float y, Rgb tint, float alpha) {
  auto it = canvases_.find(id);
  if (it == canvases_.end()) return;
  draw_image(it->second, 0.f, 0.f, x, y, 1.f, 1.f, 0.f, SourceTint::of(tint, alpha));
}

// A batch of one picture at many points. Unscaled, the picture's rows are blended straight
// into the target. Under a source-term blend (additive among them: dst factor One) the term
// mul(s, Fs) of the whole frame is worked out once and each copy is a saturating add; since
// every term is >= 0, min(255, min(255, d + t1) + t2) = min(255, d + t1 + t2), so the copies
// may land in any order. Bands of rows run on the pool, each band drawing every point's rows
// that fall inside it, in point order, so even order-dependent blends give the same bytes.
void Renderer::draw_particles(const Sprite& sprite, int frame, const float* xy, size_t count, Rgb tint_rgb,
                              float alpha) {
  flush();
  const Surface& img = sprite.frame(frame);
  const SourceTint tint = SourceTint::of(tint_rgb, alpha);
  if (img.empty() || count == 0 || !xy) return;
  if (tint.a == 0 && blend_ignores_clear_source(blend_)) return;
  Target t = current_target();
  if (!t.surface || t.clip.empty()) return;
  if (!t.unscaled()) {
    for (size_t i = 0; i < count; ++i) {
      draw_image(img, sprite.xorigin, sprite.yorigin, xy[2 * i], xy[2 * i + 1], 1.f, 1.f, 0.f, tint);
    }
    return;
  }
  const int w = img.width(), h = img.height();
  // Top-left corners on the target, as draw_image places an unscaled picture.
  struct Corner { int x, y; };
  std::vector<Corner> corners;
  corners.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const double bx = t.map_x(xy[2 * i]), by = t.map_y(xy[2 * i + 1]);
    if (!finite_coordinate(bx) || !finite_coordinate(by)) continue;
    const Corner cr{first_pixel_at(bx - sprite.xorigin), first_pixel_at(by - sprite.yorigin)};
    if (cr.x >= t.clip.x1 || cr.y >= t.clip.y1 || cr.x + w <= t.clip.x0 || cr.y + h <= t.clip.y0) continue;
    corners.push_back(cr);
  }
  if (corners.empty()) return;
  Surface& dst = *t.surface;
  const bool term_add = fast_ && blend_is_source_term_add(blend_);
  std::vector<uint8_t> term;
  if (term_add) {
    term.resize(img.byte_size());
    source_term_row(img.data(), term.data(), w * h, tint, blend_);
  }
  const int ya = std::max(t.clip.y0, std::min_element(corners.begin(), corners.end(), [](Corner a, Corner b) {
                                       return a.y < b.y;
                                     })->y);
  const int yb = std::min(t.clip.y1, std::max_element(corners.begin(), corners.end(), [](Corner a, Corner b) {
                                       return a.y < b.y;
                                     })->y + h);
  const RowBlender blend(blend_, fast_);
  const size_t term_stride = 4 * static_cast<size_t>(w), dst_stride = 4 * static_cast<size_t>(dst.width());
  for (const Corner& cr : corners) {
    const int y0 = std::max(cr.y, ya), y1 = std::min(cr.y + h, yb);
    if (y0 >= y1) continue;
    const int x0 = std::max(cr.x, t.clip.x0), x1 = std::min(cr.x + w, t.clip.x1);
    const int n = x1 - x0;
    const int u0 = x0 - cr.x;
    mark_written(&dst, x0, y0, x1, y1);
    if (term_add) {
      add_term_rows(term.data() + (static_cast<size_t>(y0 - cr.y) * w + u0) * 4, term_stride, dst.row(y0) + 4 * x0,
                    dst_stride, n, y1 - y0);
      continue;
    }
    for (int yy = y0; yy < y1; ++yy) blend(img.row(yy - cr.y) + 4 * u0, dst.row(yy) + 4 * x0, n, tint);
  }
}

}  // namespace dp
