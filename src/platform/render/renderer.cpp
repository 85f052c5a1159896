/*
 * Holds the screen and the canvases, works out where drawing lands on them, and puts off or skips
 * pixel work whose result is already known. Large fills wait in `pending_`, which flush() runs
 * before pixels are read, cleared or handed out. For the screen, each row has a word of blocks
 * written since the backdrop was laid (`written_`), a word of blocks whose content has a name
 * (`known_`), and the names themselves (`content_`). lay_backdrop restores just the written
 * blocks, and lay_over_backdrop copies kept rows when the names below are unchanged. Code that
 * changes screen pixels must therefore go through mark_written or mark_screen_written.
 */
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
      view_(ViewTransform::identity(screen_w, screen_h)) {
  // One name for each block of columns in each row, indexed y * kColumnBlocks + block. The zeros
  // mean nothing until the matching bit of `known_` is set.
  content_.assign(static_cast<size_t>(screen_.height()) * kColumnBlocks, 0);
  mark_screen_written();
}

Renderer::~Renderer() = default;

// The reference is writable and writes through it cannot be followed, so the whole screen counts
// as written. Fetch it again for later writes: a reference kept past the next lay_backdrop changes
// pixels that are then believed to be untouched.
Surface& Renderer::screen() {
  flush();
  mark_screen_written();
  return screen_;
}

// Read-only, so the record of written blocks stands and the next lay_backdrop can still restore
// just those.
const Surface& Renderer::screen_pixels() const {
  flush();
  return screen_;
}

// The fill must run before the surface is replaced, as its rectangle was cut to the old size.
// Backdrop, overlays and block names all describe old pixels and go together; the view returns to
// the identity, while target and scissor stay.
void Renderer::resize_screen(int w, int h) {
  flush();
  screen_ = Surface(w, h);
  backdrop_ = {};
  overlays_.clear();
  overlay_index_.clear();
  overlay_hand_ = 0;
  content_.assign(static_cast<size_t>(screen_.height()) * kColumnBlocks, 0);
  mark_screen_written();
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

// A waiting fill holds a pointer to the surface, so it has to be dropped before the erase, or the
// next flush would write to freed memory. An unknown id does nothing.
void Renderer::free_canvas(CanvasId id) {
  auto it = canvases_.find(id);
  if (it == canvases_.end()) return;
  if (pending_.active && pending_.surface == &it->second) pending_.active = false;  // its pixels go anyway
  canvases_.erase(it);
  if (target_ == id) target_ = kNoCanvas;
}

// An unknown id leaves the former target in place rather than going back to the screen.
void Renderer::set_target(CanvasId id) {
  if (canvas_exists(id)) target_ = id;
}

void Renderer::reset_target() { target_ = kNoCanvas; }

void Renderer::discard_canvases() {
  // A fill waiting for the screen survives; one for a canvas would be left with a dangling
  // pointer.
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

// Alpha is set to 255 in a copy, so the saved picture is opaque while the screen keeps the alpha
// that blending left there.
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
    // A target that no longer exists falls back to the screen, here and for later calls.
    if (it == canvases_.end()) {
      target_ = kNoCanvas;
    } else {
      t.surface = &it->second;
      t.clip = {0, 0, t.surface->width(), t.surface->height()};
    }
  }
  if (!t.surface) {
    t.surface = &screen_;
    // An invalid view gives an empty clip, so nothing is covered; returning here also avoids using
    // its scale.
    if (!view_.valid()) {
      t.clip = {};
      return t;
    }
    t.sx = view_.scale_x();
    t.sy = view_.scale_y();
    // Puts the view's corner on the port's corner: with port_x 10, view_x 100 and scale 2, tx is
    // 10 - 200 = -190, and 100 * 2 - 190 is 10 again.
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
    // Clamped before the cast, since converting a double outside the range of int is undefined.
    // Mapped edges 10.3 and 20.2 become the half-open range 10 to 21.
    auto lo = [](double v) { return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9))); };
    auto hi = [](double v) { return static_cast<int>(std::ceil(std::clamp(v, -1e9, 1e9))); };
    // The smaller mapped corner is taken as the low edge, so corners given in reverse order, or
    // turned round by the mapping, still work.
    t.clip.x0 = std::max(t.clip.x0, lo(std::min(xa, xb)));
    t.clip.x1 = std::min(t.clip.x1, hi(std::max(xa, xb)));
    t.clip.y0 = std::max(t.clip.y0, lo(std::min(ya, yb)));
    t.clip.y1 = std::min(t.clip.y1, hi(std::max(ya, yb)));
    if (t.clip.empty()) t.clip = {};
  }
  return t;
}

// The corners are stored unmapped and go through the mapping in current_target at each use, so a
// later change of view or target moves the scissor's pixels too.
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

// Overwrites colour and alpha without blending. The flush comes first, as a fill asked for before
// the clear would otherwise land on top of it. Without a scissor the whole surface is cleared,
// even outside the view's port.
void Renderer::clear(Rgb colour, float alpha) {
  flush();
  const Target t = current_target();
  Surface* s = t.surface;
  if (!s || s->empty()) return;
  const Rgba c{colour.r, colour.g, colour.b, alpha_to_byte(alpha)};
  uint32_t v;
  const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
  // Copying the bytes keeps the order r, g, b, a in memory whatever the byte order of the machine.
  std::memcpy(&v, bytes, 4);
  // The whole target, or under a scissor only its rectangle.
  const ClipRect r = scissor_on_ ? t.clip : ClipRect{0, 0, s->width(), s->height()};
  if (r.empty()) return;
  mark_written(s, r.x0, r.y0, r.x1, r.y1);
  const int w = s->width();
  // Full-width rows follow one another in memory, so they go as one run: 480 rows of 640 pixels
  // are a single run of 307200.
  if (r.x0 == 0 && r.x1 == w) {
    simd::store_run(s->row(r.y0), 0, (r.y1 - r.y0) * w, v);
    return;
  }
  for (int y = r.y0; y < r.y1; ++y) simd::store_run(s->row(y), r.x0, r.x1 - r.x0, v);
}

void Renderer::set_fast_paths(bool on) {
  flush();
  fast_ = on;
  // With all blocks written and none named, neither shortcut relies on pixels drawn under the
  // former setting.
  mark_screen_written();
}

namespace {

// Bits lo..hi of a word (lo <= hi < 64).
uint64_t bit_range(int lo, int hi) { return (~uint64_t{0} >> (63 - (hi - lo))) << lo; }

}  // namespace

// A block touched in a single pixel counts as written whole, and its name is withdrawn. With
// blocks 20 wide, pixels 30 to 49 (x1 = 50) mark blocks 1 and 2. Surfaces other than the screen
// are not tracked.
void Renderer::mark_written(const Surface* s, int x0, int y0, int x1, int y1) const {
  if (s != &screen_) return;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, screen_.width());
  y1 = std::min(y1, static_cast<int>(written_.size()));
  if (x0 >= x1) return;
  const int cb = column_block();
  const uint64_t bits = bit_range(x0 / cb, (x1 - 1) / cb);
  for (int y = y0; y < y1; ++y) {
    written_[static_cast<size_t>(y)] |= bits;
    known_[static_cast<size_t>(y)] &= ~bits;
  }
}

void Renderer::mark_screen_written() const {
  written_.assign(static_cast<size_t>(screen_.height()), ~uint64_t{0});
  known_.assign(static_cast<size_t>(screen_.height()), 0);
}

// Lays an opaque picture 1:1 with normal blending, untinted, on the screen; only the pixels
// written since it was last laid, when it is the same picture at the same place. False when
// the picture is not such a backdrop (the caller draws it).
bool Renderer::lay_backdrop(const Surface& img, int X0, int Y0, const ClipRect& rect, SourceTint tint) {
  // The caller must pass a rectangle inside both the screen and the picture placed at (X0, Y0), as
  // the rows are read and written unchecked, and must have run any waiting fill, which would
  // otherwise land on top later. False leaves the screen untouched.
  if (!fast_ || !(blend_ == BlendMode::normal()) || !tint.identity() || &img == &screen_) return false;
  // Only a picture that covers most of the view is taken for the backdrop: an opaque tile laid
  // over it would otherwise take its place, and the whole backdrop be laid again next frame.
  const ClipRect view = current_target().clip;
  auto area = [](const ClipRect& r) { return static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0); };
  if (2 * area(rect) < area(view)) return false;
  // The stamp stands for the picture's content, so the scan for opaque pixels is skipped while the
  // last picture that passed it comes again.
  const uint64_t stamp = img.stamp();
  if (stamp != opaque_stamp_) {
    const uint8_t* p = img.data();
    const size_t n = static_cast<size_t>(img.width()) * static_cast<size_t>(img.height());
    for (size_t i = 0; i < n; ++i)
      if (p[4 * i + 3] != 255) return false;
    opaque_stamp_ = stamp;
  }
  const bool again = backdrop_.stamp == stamp && backdrop_.X0 == X0 && backdrop_.Y0 == Y0 &&
                     backdrop_.rect.x0 == rect.x0 && backdrop_.rect.y0 == rect.y0 &&
                     backdrop_.rect.x1 == rect.x1 && backdrop_.rect.y1 == rect.y1;
  const int cb = column_block(), w = screen_.width();
  // The blocks wholly inside the picture: laid now, they are the picture's again.
  const int first_inside = (rect.x0 + cb - 1) / cb;
  // Rounded inward: with blocks 20 wide, a picture over 30 to 89 wholly covers blocks 2 and 3. At
  // the screen's right edge the last block is counted in, although it may be narrower than the
  // others.
  const int last_inside = rect.x1 == w ? kColumnBlocks - 1 : rect.x1 / cb - 1;
  const uint64_t inside = first_inside <= last_inside ? bit_range(first_inside, last_inside) : 0;
  // Normal blending of an opaque, untinted source gives the source itself.
  for (int y = rect.y0; y < rect.y1; ++y) {
    uint64_t& bits = written_[static_cast<size_t>(y)];
    const uint8_t* src = img.row(y - Y0);
    uint8_t* dst = screen_.row(y);
    auto lay = [&](int xa, int xb) {
      xa = std::max(xa, rect.x0);
      xb = std::min(xb, rect.x1);
      if (xa < xb) std::memcpy(dst + 4 * xa, src + 4 * (xa - X0), 4 * static_cast<size_t>(xb - xa));
    };
    if (!again) {
      lay(rect.x0, rect.x1);
    } else {
      // Runs of written blocks.
      uint64_t left = bits;
      while (left) {
        // Takes the lowest run of set bits: for binary 1101100, lo is 2 and len is 2, then the
        // next turn finds lo 5 and len 2. The test for a full word is needed because
        // __builtin_ctzll(0) is undefined.
        const int lo = __builtin_ctzll(left);
        const uint64_t from_lo = left >> lo;
        const int len = ~from_lo == 0 ? 64 - lo : __builtin_ctzll(~from_lo);
        lay(lo * cb, (lo + len) * cb);
        left = len + lo >= 64 ? 0 : left & ~bit_range(lo, lo + len - 1);
      }
    }
    // A block only partly under the picture keeps its bit, so its covered part is laid again next
    // time.
    bits &= ~inside;
    // Every block drawn over since is the backdrop again, or only partly and then unknown.
    known_[static_cast<size_t>(y)] = 0;
  }
  if (!again) {
    // Names given over the old backdrop say nothing about the pixels over this one.
    backdrop_name_ = ++next_name_;
    // The loop above reached only the picture's own rows; the names in the remaining rows are
    // withdrawn here.
    std::fill(known_.begin(), known_.end(), 0);
  }
  backdrop_ = {stamp, X0, Y0, rect};
  return true;
}

// Draws a picture that lies within the backdrop, reusing earlier results. Equal names mean equal
// pixels, so the same picture with the same tint and blend over the same names gives the same row,
// which can be copied. False means nothing was drawn and the caller must draw and mark it, as
// happens the first time a picture is seen.
bool Renderer::lay_over_backdrop(const Surface& img, int X0, int Y0, const ClipRect& rect, SourceTint tint) {
  const Backdrop& b = backdrop_;
  if (!fast_ || b.stamp == 0 || &img == &screen_ || rect.x0 < b.rect.x0 || rect.y0 < b.rect.y0 ||
      rect.x1 > b.rect.x1 || rect.y1 > b.rect.y1)
    return false;
  const int cb = column_block();
  const uint64_t touched = bit_range(rect.x0 / cb, (rect.x1 - 1) / cb);
  auto same_rect = [](const ClipRect& p, const ClipRect& q) {
    return p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1;
  };
  const uint64_t stamp = img.stamp();
  uint64_t key = stamp * 0x9e3779b97f4a7c15ull;
  for (const int64_t v : {int64_t{X0}, int64_t{Y0}, int64_t{rect.x0}, int64_t{rect.y0}, int64_t{rect.x1}, int64_t{rect.y1},
                          int64_t{tint.r} | tint.g << 8 | tint.b << 16 | int64_t{tint.a} << 24,
                          int64_t{static_cast<int>(blend_.src)} | static_cast<int>(blend_.dst) << 8, int64_t(b.stamp),
                          int64_t{b.X0}, int64_t{b.Y0}})
    key = (key ^ static_cast<uint64_t>(v)) * 0x100000001b3ull;
  Overlay* kept = nullptr;
  // The hash only finds a candidate. Different overlays can share a key, so all the fields are
  // compared before the kept pixels are trusted.
  if (const auto found = overlay_index_.find(key); found != overlay_index_.end()) {
    Overlay& o = overlays_[found->second];
    if (o.stamp == stamp && o.X0 == X0 && o.Y0 == Y0 && same_rect(o.rect, rect) && o.tint.r == tint.r &&
        o.tint.g == tint.g && o.tint.b == tint.b && o.tint.a == tint.a && o.mode == blend_ &&
        o.under.stamp == b.stamp && o.under.X0 == b.X0 && o.under.Y0 == b.Y0 && same_rect(o.under.rect, b.rect))
      kept = &o;
  }
  const RowBlender blend(blend_, fast_);
  const int n = rect.x1 - rect.x0;
  const size_t bytes = 4 * static_cast<size_t>(n);
  if (!kept) {
    // Seen once: remembered, but the pixels are kept only when it comes again (canvases and
    // other pictures drawn anew every frame never do). When all places are taken, one not
    // used since the hand last passed it goes (the clock's second chance).
    size_t slot = overlays_.size();
    if (slot < kMaxOverlays) {
      overlays_.emplace_back();
    } else {
      // With used flags 1, 1, 0 and the hand at 0, the first two are cleared and place 2 is taken.
      // The loop ends within one turn, since by then the hand meets a flag it has cleared.
      while (overlays_[overlay_hand_].used) {
        overlays_[overlay_hand_].used = false;
        overlay_hand_ = (overlay_hand_ + 1) % overlays_.size();
      }
      slot = overlay_hand_;
      overlay_hand_ = (overlay_hand_ + 1) % overlays_.size();
      // Another overlay with the same key may have taken over the index entry, so it is erased
      // only if it still points to this place.
      if (const auto old = overlay_index_.find(overlays_[slot].key); old != overlay_index_.end() && old->second == slot)
        overlay_index_.erase(old);
    }
    Overlay& o = overlays_[slot];
    o = Overlay{};
    o.under = b;
    o.stamp = stamp;
    o.X0 = X0;
    o.Y0 = Y0;
    o.rect = rect;
    o.tint = tint;
    o.mode = blend_;
    o.key = key;
    overlay_index_[key] = slot;
    return false;
  }
  kept->used = true;
  const int b0 = rect.x0 / cb, blocks = (rect.x1 - 1) / cb - b0 + 1;
  const size_t rows = static_cast<size_t>(rect.y1 - rect.y0);
  // Second sighting: the storage is made now, with no row marked as kept, so this pass still
  // blends every row and fills the copies as it goes.
  if (kept->pixels.empty()) {
    kept->pixels = Surface(n, rect.y1 - rect.y0);
    kept->row_kept.assign(rows, false);
    kept->below.assign(rows * static_cast<size_t>(blocks), 0);
    kept->named.assign(rows, 0);
    kept->uniform.assign(rows, 0);
  }
  // Each row is kept when it is laid over named pixels, and copied while they stay the same.
  uint64_t below[kColumnBlocks];
  for (int y = rect.y0; y < rect.y1; ++y) {
    uint8_t* dst = screen_.row(y) + 4 * rect.x0;
    const size_t k = static_cast<size_t>(y - rect.y0);
    uint64_t& written = written_[static_cast<size_t>(y)];
    uint64_t& known = known_[static_cast<size_t>(y)];
    uint64_t* names = content_.data() + static_cast<size_t>(y) * kColumnBlocks + b0;
    uint64_t* kept_below = kept->below.data() + k * static_cast<size_t>(blocks);
    // Mostly every block below holds one name: the backdrop's, or that of the picture below.
    const uint64_t drawn = written & touched;
    // The one name shared by all blocks below, or 0 when they differ or some are unknown. It lets
    // one comparison replace the walk over the blocks.
    uint64_t uniform = 0;
    if (drawn == 0) {
      uniform = backdrop_name_;
    } else if (drawn == touched && (known & touched) == touched) {
      uint64_t differ = 0;
      for (int b = 1; b < blocks; ++b) differ |= names[b] ^ names[0];
      if (differ == 0) uniform = names[0];
    }
    bool named = true, same = kept->row_kept[k] && kept->uniform[k] == uniform;
    if (uniform == 0) {
      for (int b = 0; b < blocks; ++b) {
        const uint64_t bit = uint64_t{1} << (b0 + b);
        // An unwritten block still shows the backdrop; a written one has its own name if known,
        // else 0, which rules out both copying and keeping this row.
        below[b] = !(written & bit) ? backdrop_name_ : known & bit ? names[b] : 0;
        named = named && below[b] != 0;
        same = same && below[b] == kept_below[b];
      }
    }
    // Set only after the names below have been worked out, which depend on the old bits.
    written |= touched;
    if (named && same) {
      std::memcpy(dst, kept->pixels.row(static_cast<int>(k)), bytes);
    } else {
      blend(img.row(y - Y0) + 4 * (rect.x0 - X0), dst, n, tint);
      kept->row_kept[k] = named;
      if (!named) {
        // A result over unknown pixels cannot be named, so any older names of these blocks must go
        // too, or a picture laid above would copy a stale row.
        known &= ~touched;
        continue;
      }
      std::memcpy(kept->pixels.row(static_cast<int>(k)), dst, bytes);
      kept->uniform[k] = uniform;
      if (uniform == 0) std::memcpy(kept_below, below, sizeof(uint64_t) * static_cast<size_t>(blocks));
      // New pixels get a new name, while a copied row keeps its old one. That is what lets a
      // picture laid over this one find the same names next time and be copied in turn.
      kept->named[k] = ++next_name_;
    }
    known |= touched;
    std::fill(names, names + blocks, kept->named[k]);
  }
  return true;
}

// Rectangles of one colour. Large ones wait in `pending_`: an identical fill right after
// (same surface, pixels, colour and blend) only counts up, and the run of n fills is done at
// the next other operation as one pass through a table of n-fill results.
void Renderer::fill_target_rect(int x0, int y0, int x1, int y1, Rgba colour) {
  Surface* s = target_surface();
  if (!s || x0 >= x1 || y0 >= y1) return;
  // Such a fill changes nothing, so it returns before the flush and does not break a run of equal
  // fills.
  if (colour.a == 0 && blend_ignores_clear_source(blend_)) return;
  constexpr long kMergeArea = 4096;
  // A rectangle of 64 x 64 pixels is just large enough to wait; smaller ones are drawn at once,
  // after the fill already waiting.
  if (fast_ && static_cast<long>(x1 - x0) * (y1 - y0) >= kMergeArea) {
    PendingFill& p = pending_;
    if (p.active && p.surface == s && p.x0 == x0 && p.y0 == y0 && p.x1 == x1 && p.y1 == y1 &&
        p.colour == colour && p.mode == blend_) {
      // Five equal calls in a row leave one fill with count 5. The blocks were marked when the
      // first was queued.
      ++p.count;
      return;
    }
    flush();
    pending_ = {true, s, x0, y0, x1, y1, colour, blend_, 1};
    mark_written(s, x0, y0, x1, y1);
    return;
  }
  flush();
  mark_written(s, x0, y0, x1, y1);
  for (int y = y0; y < y1; ++y) fill_row(colour, s->row(y) + 4 * x0, x1 - x0);
}

void Renderer::flush() const {
  if (pending_.active) run_pending_fill();
}

void Renderer::run_pending_fill() const {
  PendingFill p = pending_;
  // The fill is copied out and marked as done first, so a flush during the work would not run it
  // again.
  pending_.active = false;
  apply_fill_rows(p, fill_table_of(p), p.y0, p.y1);
}

const FillTable* Renderer::fill_table_of(const PendingFill& p) const {
  // A single fill is blended directly; a table is fetched only for repeats.
  return p.count == 1 ? nullptr : &fill_tables_.get(p.mode, p.colour, p.count);
}

// Applies the part of the fill within rows ya to yb - 1, cut to the fill's own rows; a null table
// means one plain fill.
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

// Whole values print without decimals, others with two: 3.0000000001 gives "3" and 2.5 gives
// "2.50". The tolerance grows with the size of the value, as rounding noise does.
std::string Renderer::format_number(double v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
  const double r = std::round(v);
  char buf[64];
  // Whole within the rounding noise of a double (a count summed from fractions still prints
  // whole).
  if (std::fabs(v - r) <= 1e-9 * std::max(1.0, std::fabs(v))) {
    // A result of zero is replaced by 0.0, since -0.0 would print as "-0".
    std::snprintf(buf, sizeof buf, "%.0f", r == 0 ? 0.0 : r);
  } else {
    std::snprintf(buf, sizeof buf, "%.2f", v);
    // Small negative values such as -0.001 round to this text; the sign is dropped.
    if (std::string_view(buf) == "-0.00") return "0.00";
  }
  return buf;
}

void Renderer::add_explosion(float x, float y, float size, Rgb colour) { effects_.add_explosion(x, y, size, colour); }
void Renderer::step_effects() { effects_.step(); }
void Renderer::clear_effects() { effects_.clear(); }

}  // namespace dp
