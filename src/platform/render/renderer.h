// The software renderer: everything the game draws goes through here, into the screen surface
// or into off-screen canvases, with the blend arithmetic of blend.h.
//
// Coordinates. On the screen, positions are room pixels, mapped through the current view and
// clipped to its port. On a canvas, positions are the canvas's own pixels (a canvas pixel is a
// room pixel) and no view applies. A pixel is covered by a shape when its centre (x + 0.5,
// y + 0.5) lies inside; a picture drawn unscaled lands on whole pixels, its top-left corner at
// the nearest pixel boundary.
//
// Speed. The common blends run in vectorised kernels, repeated full fills of one colour are
// merged into one pass through lookup tables (fill_table.h), scaled and turned pictures are
// sampled row by row (image_rows.h), and the liquid's passes (blobs, sharpening, highlight and
// composition) are one pass over its rows (draw_liquid, draw_highlighted_canvas). All of that
// gives the same bytes as the reference path, which
// set_fast_paths(false) selects (for tests and benchmarks). Everything runs on the calling
// thread: at the game's sizes, splitting passes over threads was measured to cost more than
// it gave, on one core and on several.
//
// Merged fills wait until the next other operation. screen() and canvas() finish them before
// handing out the surface; code that keeps such a pointer across later drawing calls flush()
// before reading through it.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/blend.h"
#include "platform/render/effects.h"
#include "platform/render/fill_table.h"
#include "platform/render/font.h"
#include "platform/render/held_samples.h"
#include "platform/render/liquid_ring.h"
#include "platform/render/raster.h"
#include "platform/render/sprite.h"
#include "platform/render/surface.h"
#include "platform/render/turned_pictures.h"
#include "platform/render/view_transform.h"
#include "platform/types.h"

namespace dp {

using CanvasId = int;
inline constexpr CanvasId kNoCanvas = -1;

// Gauge fill directions: the side the fill grows from.
inline constexpr int kGaugeFromLeft = 0;
inline constexpr int kGaugeFromRight = 1;
inline constexpr int kGaugeFromTop = 2;
inline constexpr int kGaugeFromBottom = 3;

class Renderer {
 public:
  explicit Renderer(int screen_w = 1280, int screen_h = 768);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The screen surface (finishes any pending work on it first). The writable form counts the
  // whole screen as drawn over; code that only looks takes the const one.
  Surface& screen();
  const Surface& screen_pixels() const;
  void resize_screen(int w, int h);  // keeps nothing; resets the view to the whole screen

  // The view applies while the target is the screen; drawing there is clipped to its port.
  void set_view(const ViewTransform& v);
  void reset_view();  // the whole screen, 1:1

  // Limits every drawing operation, clear included, to a rectangle in room coordinates (canvas
  // pixels on a canvas), within the target's own bounds, until reset_scissor().
  void set_scissor(float x0, float y0, float x1, float y1);
  void reset_scissor();
  const ViewTransform& view() const { return view_; }

  // Blending stays as set until changed (also across target changes).
  void set_blend(BlendMode m);
  BlendMode blend() const { return blend_; }

  // Off-screen canvases. Ids are never reused, so a stale id simply names no canvas.
  CanvasId create_canvas(int w, int h);
  bool canvas_exists(CanvasId id) const;
  void free_canvas(CanvasId id);
  // Draws into the canvas from now on; an id that names no canvas leaves the target as it is.
  void set_target(CanvasId id);
  void reset_target();  // back to the screen
  CanvasId target() const { return target_; }
  // Frees every canvas, as a real platform may when it loses its video memory; the target goes
  // back to the screen. Owners see canvas_exists() false and create theirs again.
  void discard_canvases();
  Surface* canvas(CanvasId id);  // nullptr when it does not exist
  bool save_canvas_png(CanvasId id, const std::string& path) const;
  // The screen as the player sees it: the window shows it opaque, whatever alpha the blends
  // left in its pixels, so the picture is saved opaque too.
  bool save_screen_png(const std::string& path) const;

  // Sets every pixel of the current target to (colour, alpha), whatever the blend and view.
  void clear(Rgb colour, float alpha);
  // The canvas's top-left corner at (x, y), every pixel tinted and faded.
  void draw_canvas(CanvasId id, float x, float y, Rgb tint = colors::white, float alpha = 1.f);

  // A canvas laid over the screen with a highlight cut from it, as the liquid is drawn: the
  // highlight canvas is cleared to (clear_colour, alpha 0), the canvas is drawn onto it with
  // normal blending and again at (cut_x, cut_y) with the blend `cut`; then, on the screen, the
  // highlight canvas is drawn additively with its tint and the canvas over it with normal
  // blending and its tint. The target ends on the screen, the blending normal. The same bytes
  // as those eight calls (set_target, clear, set_blend, draw_canvas, set_blend, draw_canvas,
  // reset_target, set_blend, draw_canvas, set_blend, draw_canvas), made in one pass over the
  // rows where it can: both canvases of one size and the screen's view unscaled. True when it
  // was made in one pass.
  struct HighlightedCanvas {
    CanvasId canvas = kNoCanvas;
    CanvasId highlight = kNoCanvas;
    Rgb clear_colour = colors::white;
    BlendMode cut = BlendMode::normal();
    float cut_x = 0, cut_y = 0;
    Rgb highlight_tint = colors::white;
    float highlight_alpha = 1.f;
    Rgb tint = colors::white;
    float alpha = 1.f;
  };
  bool draw_highlighted_canvas(const HighlightedCanvas& h);

  // A liquid canvas drawn and laid over the screen, only in the rectangles `rects` (canvas
  // pixels), as these calls would, each under a scissor of the rectangle named:
  //   for each rectangle: clear the canvas to (clear_colour, alpha 0);
  //   under `blob_clip`: draw `blob` additively at every point of `xy` (draw_particles);
  //   for each rectangle: blend the fill (fill_*) `fills` times with `fill_mode` (fill_rect);
  //   for each rectangle: draw_highlighted_canvas(compose).
  // The scissor is off afterwards, the target the screen, the blending normal. Made in one pass
  // over the rows where it can: each canvas row summed, sharpened and laid over the screen
  // while it is in the cache, instead of four passes over the canvas. That takes rectangles
  // that share no row, top to bottom, blobs whose pixels all lie in them, and the screen's
  // view unscaled at whole pixels. True when it was made in one pass.
  struct LiquidDraw {
    HighlightedCanvas compose;  // the canvas, its highlight, and how both are laid
    Rgb clear_colour = colors::white;
    std::vector<ClipRect> rects;
    const Sprite* blob = nullptr;
    int blob_frame = 0;
    const float* xy = nullptr;  // x0, y0, x1, y1, ...
    size_t count = 0;
    ClipRect blob_clip;
    BlendMode fill_mode;
    int fills = 0;
    float fill_x0 = 0, fill_y0 = 0, fill_x1 = 0, fill_y1 = 0;
    Rgb fill_colour = colors::white;
    float fill_alpha = 1.f;
    // False where the caller never reads either canvas itself and every pixel of both
    // canvases outside `rects` is of alpha 0 when the call starts (the liquid renderer draws
    // last frame's rectangles again). The screen gets the same bytes, but the canvas rows may
    // then be made in a few rows of scratch memory, leaving both canvases with any content.
    bool keep_canvases = true;
  };
  bool draw_liquid(const LiquidDraw& d);

  // Pictures. The sprite's origin lands on (x, y); scale, then rotation counter-clockwise in
  // degrees, about the origin.
  void draw_sprite(const Sprite& s, int frame, float x, float y, float xscale = 1.f, float yscale = 1.f,
                   float angle_deg = 0.f, Rgb tint = colors::white, float alpha = 1.f);
  // The frame stretched over the w x h rectangle whose top-left corner is (x, y).
  void draw_sprite_stretched(const Sprite& s, int frame, float x, float y, float w, float h,
                             Rgb tint = colors::white, float alpha = 1.f);
  // Any surface, its top-left corner at (x, y), unscaled (captures, thumbnails).
  void draw_surface(const Surface& s, float x, float y, Rgb tint = colors::white, float alpha = 1.f);
  // The frame drawn at each of `count` points, xy interleaved (x0, y0, x1, y1, ...), with the
  // sprite's origin on the point.
  void draw_particles(const Sprite& s, int frame, const float* xy, size_t count, Rgb tint = colors::white,
                      float alpha = 1.f);

  // Text, the top-left corner of the first line at (x, y); "\n" starts a new line.
  void draw_text(const Font* font, float x, float y, std::string_view text, Rgb colour, float alpha = 1.f);
  void draw_number(const Font* font, float x, float y, double value, Rgb colour, float alpha = 1.f);
  // The default number format: whole values without decimals, others with two ("12", "0.50").
  static std::string format_number(double v);

  // Shapes. Rectangles span from corner to corner; outlines are one room pixel wide, inside the
  // shape's edge for rectangles and centred on the radius for circles.
  void draw_line(float x1, float y1, float x2, float y2, float width, Rgb colour, float alpha = 1.f);
  void fill_rect(float x1, float y1, float x2, float y2, Rgb colour, float alpha = 1.f);
  void outline_rect(float x1, float y1, float x2, float y2, Rgb colour, float alpha = 1.f);
  void fill_circle(float x, float y, float r, Rgb colour, float alpha = 1.f);
  void outline_circle(float x, float y, float r, Rgb colour, float alpha = 1.f);
  // A bar like a health bar: optional background `back`, a fill of value 0..100 of the length
  // growing from the side `direction` (kGaugeFrom*), coloured from min_colour at 0 to
  // max_colour at 100, and an optional black border. Drawn opaque with the current blend.
  void draw_gauge(float x1, float y1, float x2, float y2, float value, Rgb back, Rgb min_colour,
                  Rgb max_colour, int direction, bool show_back, bool show_border);

  // Effects, in room coordinates: the engine calls step_effects() once per frame and
  // draw_effects() last in the drawing of each view.
  void add_explosion(float x, float y, float size, Rgb colour);
  void step_effects();
  void draw_effects();
  void clear_effects();
  size_t effect_count() const { return effects_.count(); }

  // Fast paths on (default) or the reference arithmetic everywhere; the same bytes either way.
  void set_fast_paths(bool on);
  bool fast_paths() const { return fast_; }
  // Finishes deferred work (merged fills) on every surface. Accessors call it themselves.
  void flush() const;

 private:
  struct Target;
  struct PendingFill {
    bool active = false;
    Surface* surface = nullptr;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Rgba colour;
    BlendMode mode;
    int count = 0;
  };

  Target current_target();
  Surface* target_surface();
  void fill_row(Rgba colour, uint8_t* dst, int n) const;
  void fill_target_rect(int x0, int y0, int x1, int y1, Rgba colour);
  void run_pending_fill() const;
  // Rows [ya, yb) of a merged fill, clipped to its rectangle, through its table (nullptr for
  // a single fill).
  const FillTable* fill_table_of(const PendingFill& p) const;
  void apply_fill_rows(const PendingFill& p, const FillTable* table, int ya, int yb) const;
  void draw_highlighted_canvas_by_calls(const HighlightedCanvas& h);
  bool draw_highlighted_canvas_fused(const HighlightedCanvas& h);
  struct HighlightPass;
  bool prepare_highlight_pass(const HighlightedCanvas& h, HighlightPass* pass);
  void draw_liquid_by_calls(const LiquidDraw& d);
  bool draw_liquid_fused(const LiquidDraw& d);
  static bool canvases_may_go_stale(const LiquidDraw& d);
  void clear_if_stale(CanvasId id);
  void mark_stale(CanvasId id);
  // The additive term of a blob picture (kept while the picture is unchanged).
  const std::vector<uint8_t>& blob_term(const Surface& img);
  // A picture with its point (ox, oy) placed at room (x, y), then scaled and rotated.
  void draw_image(const Surface& img, float ox, float oy, float x, float y, float xscale, float yscale,
                  float angle_deg, SourceTint tint);
  // A picture laid 1:1 with its top-left corner at target pixel (X0, Y0), within `clip`.
  void draw_unscaled(Surface& dst, const Surface& img, int X0, int Y0, const ClipRect& clip, SourceTint tint);
  template <typename SpanFn>
  void fill_spans(Rgba colour, SpanFn&& spans);

  // The backdrop: an opaque picture laid 1:1 on the screen with normal blending leaves its own
  // pixels there whatever was below. Laid again at the same place, from the same unchanged
  // picture, only the pixels drawn over since need laying again. `written_` holds, per screen
  // row, a bit for each of 64 blocks of columns written since the backdrop was last laid.
  struct Backdrop {
    uint64_t stamp = 0;  // the picture's stamp; 0: no backdrop
    int X0 = 0, Y0 = 0;  // its top-left corner on the screen
    ClipRect rect;       // the pixels it covered
  };
  static constexpr int kColumnBlocks = 64;
  int column_block() const { return std::max(1, (screen_.width() + kColumnBlocks - 1) / kColumnBlocks); }
  // A picture laid 1:1 over pixels it was laid over before gives the same pixels again: kept,
  // they are copied instead of blended, row by row where what lies below is the same as when
  // they were kept. What lies below is told by content names: a block of a row still untouched
  // since the backdrop was laid holds the backdrop (`backdrop_name_`); one where kept pixels
  // were laid holds the name given to that row of that overlay when it was kept
  // (`content_`, valid where `known_` has its bit); any other write leaves the block unknown.
  // Names are never given twice, so the same names below mean the same pixels below: the
  // level bar's buttons and texts over its translucent strip are copied like the strip.
  struct Overlay {
    Backdrop under;
    uint64_t stamp = 0;
    int X0 = 0, Y0 = 0;
    ClipRect rect;
    SourceTint tint;
    BlendMode mode;
    Surface pixels;               // the rectangle as it came out
    std::vector<bool> row_kept;   // rows of `pixels` filled in
    std::vector<uint64_t> below;  // per kept row, the names of the blocks it was laid over
    std::vector<uint64_t> uniform;  // per kept row, their one name when they had one, else 0
    std::vector<uint64_t> named;  // per kept row, the name its blocks took
    uint64_t key = 0;             // the hash of what finds it (picture, place, tint, blend, backdrop)
    bool used = false;            // laid since the clock's hand last passed it
  };
  static constexpr size_t kMaxOverlays = 256;
  bool lay_over_backdrop(const Surface& img, int X0, int Y0, const ClipRect& rect, SourceTint tint);
  void mark_written(const Surface* s, int x0, int y0, int x1, int y1) const;
  void mark_screen_written() const;
  bool lay_backdrop(const Surface& img, int X0, int Y0, const ClipRect& rect, SourceTint tint);

  mutable Surface screen_;
  mutable std::unordered_map<CanvasId, Surface> canvases_;
  CanvasId next_canvas_ = 0;
  CanvasId target_ = kNoCanvas;
  ViewTransform view_;
  bool scissor_on_ = false;
  float scissor_[4] = {0, 0, 0, 0};
  BlendMode blend_ = BlendMode::normal();
  bool fast_ = true;
  mutable PendingFill pending_;
  mutable FillTableCache fill_tables_;
  Effects effects_;
  Backdrop backdrop_;
  mutable std::vector<uint64_t> written_;
  mutable std::vector<uint64_t> known_;  // per row, blocks written with a known content name
  std::vector<uint64_t> content_;        // per row, kColumnBlocks content names
  uint64_t backdrop_name_ = 0;
  uint64_t next_name_ = 0;
  uint64_t opaque_stamp_ = 0;  // the last picture found opaque throughout
  std::vector<Overlay> overlays_;
  std::unordered_map<uint64_t, size_t> overlay_index_;
  size_t overlay_hand_ = 0;
  TurnedPictures turned_;  // quarter-turned and mirrored pictures drawn 1:1
  HeldSamples held_;       // pictures at rest at other angles and scales, as sampled
  uint64_t blob_term_stamp_ = 0;
  std::vector<uint8_t> blob_term_;
  // draw_liquid without kept canvases: the canvas rows in flight (liquid_ring.h); canvases
  // left with stale content, cleared (to 0) before draw_liquid next makes them.
  LiquidRing liquid_ring_;
  std::vector<CanvasId> stale_canvases_;
};

}  // namespace dp
