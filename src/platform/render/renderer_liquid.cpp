// A liquid canvas drawn and laid over the screen in one pass over its rows (draw_liquid).
//
// Done by calls, the canvas is cleared, the blobs are added over it one after the other (in
// no order of rows), the sharpening fills pass over it and the highlight pass reads it back:
// four passes over the canvas. But each step only reads what the step before left finished.
// After the sharpening a canvas row depends only on its own pixels and on the blobs that cross
// it, whose terms add with saturation, so in any order (min(255, min(255, d + a) + b) =
// min(255, d + a + b) for a, b >= 0); highlight row y reads canvas rows y and y - cut_y and
// writes nothing the canvas rows depend on. So the rows are made one after the other: each
// canvas row cleared, summed and sharpened while it is in the cache, stored once, and laid over
// the screen with its highlight as soon as the canvas rows it reads are finished. The bytes
// are those of the calls.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/render/highlight_pass.h"
#include "platform/render/pixel_rows.h"
#include "platform/render/pixel_rows_simd.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_target.h"

namespace dp {

bool Renderer::draw_liquid(const LiquidDraw& d) {
  if (draw_liquid_fused(d)) return true;
  clear_if_stale(d.compose.canvas);
  clear_if_stale(d.compose.highlight);
  draw_liquid_by_calls(d);
  return false;
}

// Without kept canvases the screen depends on the canvas outside the rectangles only through
// the alpha there (0): a cut that reads no colour of its source, and the compositions only
// inside the rectangles. Then the rows can be made in scratch memory.
bool Renderer::canvases_may_go_stale(const LiquidDraw& d) {
  using F = BlendFactor;
  const BlendMode c = d.compose.cut;
  return !d.keep_canvases && c.src == F::Zero &&
         (c.dst == F::Zero || c.dst == F::One || c.dst == F::SrcAlpha || c.dst == F::InvSrcAlpha);
}

void Renderer::clear_if_stale(CanvasId id) {
  auto at = std::find(stale_canvases_.begin(), stale_canvases_.end(), id);
  if (at == stale_canvases_.end()) return;
  stale_canvases_.erase(at);
  auto it = canvases_.find(id);
  if (it != canvases_.end() && !it->second.empty()) std::memset(it->second.data(), 0, it->second.byte_size());
}

void Renderer::mark_stale(CanvasId id) {
  if (std::find(stale_canvases_.begin(), stale_canvases_.end(), id) == stale_canvases_.end())
    stale_canvases_.push_back(id);
}

void Renderer::draw_liquid_by_calls(const LiquidDraw& d) {
  auto scissor = [this](const ClipRect& c) {
    set_scissor(static_cast<float>(c.x0), static_cast<float>(c.y0), static_cast<float>(c.x1),
                static_cast<float>(c.y1));
  };
  set_target(d.compose.canvas);
  for (const ClipRect& c : d.rects) {
    scissor(c);
    clear(d.clear_colour, 0.f);
  }
  scissor(d.blob_clip);
  set_target(d.compose.canvas);
  set_blend(BlendMode::additive());
  if (d.blob) draw_particles(*d.blob, d.blob_frame, d.xy, d.count);
  reset_target();
  for (const ClipRect& c : d.rects) {
    scissor(c);
    set_target(d.compose.canvas);
    set_blend(d.fill_mode);
    for (int k = 0; k < d.fills; ++k) fill_rect(d.fill_x0, d.fill_y0, d.fill_x1, d.fill_y1, d.fill_colour, d.fill_alpha);
    reset_target();
  }
  for (const ClipRect& c : d.rects) {
    scissor(c);
    draw_highlighted_canvas(d.compose);
  }
  reset_scissor();
  reset_target();
  set_blend(BlendMode::normal());
}

const std::vector<uint8_t>& Renderer::blob_term(const Surface& img) {
  const uint64_t stamp = img.stamp();
  if (stamp != blob_term_stamp_ || blob_term_.size() != img.byte_size()) {
    blob_term_.resize(img.byte_size());
    source_term_row(img.data(), blob_term_.data(), img.width() * img.height(), SourceTint{}, BlendMode::additive());
    blob_term_stamp_ = stamp;
  }
  return blob_term_;
}

bool Renderer::draw_liquid_fused(const LiquidDraw& d) {
  if (!fast_) return false;
  const HighlightedCanvas& h = d.compose;
  auto canvas_it = canvases_.find(h.canvas);
  if (canvas_it == canvases_.end() || h.canvas == h.highlight) return false;
  Surface& liquid = canvas_it->second;
  const int w = liquid.width(), ht = liquid.height();
  if (liquid.empty()) return false;
  flush();

  // The screen's view unscaled at whole pixels: each rectangle's screen pixels then lie over
  // its own canvas rows.
  const bool saved_scissor = scissor_on_;
  const CanvasId saved_target = target_;
  scissor_on_ = false;
  target_ = kNoCanvas;
  const Target on_screen = current_target();
  scissor_on_ = saved_scissor;
  target_ = saved_target;
  if (!on_screen.unscaled() || on_screen.tx != std::floor(on_screen.tx) || on_screen.ty != std::floor(on_screen.ty))
    return false;

  // The rectangles on the canvas (as their scissors clip), in bands of rows: the rectangles of
  // a band share its rows and lie left to right without overlapping; bands lie top to bottom.
  constexpr int kExact = 1 << 24;  // whole numbers up to here pass through a float unchanged
  auto exact = [](const ClipRect& c) {
    return c.x0 <= c.x1 && c.y0 <= c.y1 && std::abs(c.x0) <= kExact && std::abs(c.x1) <= kExact &&
           std::abs(c.y0) <= kExact && std::abs(c.y1) <= kExact;
  };
  auto on_canvas = [w, ht](const ClipRect& c) {
    return ClipRect{std::max(c.x0, 0), std::max(c.y0, 0), std::min(c.x1, w), std::min(c.y1, ht)};
  };
  struct Band {
    int y0, y1;
    size_t first, end;  // its rectangles
  };
  std::vector<ClipRect> rects;
  std::vector<Band> bands;
  rects.reserve(d.rects.size());
  std::vector<int> row_band(static_cast<size_t>(ht), -1);
  for (const ClipRect& c : d.rects) {
    if (!exact(c)) return false;
    const ClipRect r = on_canvas(c);
    if (r.empty()) continue;
    if (!bands.empty() && r.y0 == bands.back().y0 && r.y1 == bands.back().y1) {
      if (r.x0 < rects.back().x1) return false;
      rects.push_back(r);
      bands.back().end = rects.size();
      continue;
    }
    if (!bands.empty() && r.y0 < bands.back().y1) return false;
    for (int y = r.y0; y < r.y1; ++y) row_band[static_cast<size_t>(y)] = static_cast<int>(bands.size());
    bands.push_back({r.y0, r.y1, rects.size(), rects.size() + 1});
    rects.push_back(r);
  }

  // The highlight pass of each rectangle, as its scissor sets it.
  std::vector<HighlightPass> passes(rects.size());
  for (size_t k = 0; k < rects.size(); ++k) {
    const ClipRect& r = rects[k];
    scissor_on_ = true;
    scissor_[0] = static_cast<float>(r.x0);
    scissor_[1] = static_cast<float>(r.y0);
    scissor_[2] = static_cast<float>(r.x1);
    scissor_[3] = static_cast<float>(r.y1);
    const bool ok = prepare_highlight_pass(h, &passes[k]);
    scissor_on_ = saved_scissor;
    if (!ok) return false;
    const HighlightPass& p = passes[k];
    if (p.row_begin < p.row_end && (p.row_begin < r.y0 || p.row_end > r.y1)) return false;
  }

  // The blobs, placed and clipped as draw_particles places them, each wholly in the rectangles.
  struct Blob {
    int x, y;    // top-left corner
    int x0, x1;  // columns drawn
    int y0, y1;  // rows drawn
  };
  std::vector<Blob> blobs;
  const Surface* img = d.blob ? &d.blob->frame(d.blob_frame) : nullptr;
  const int bw = img ? img->width() : 0, bh = img ? img->height() : 0;
  if (img && !img->empty() && d.xy && d.count > 0 && exact(d.blob_clip)) {
    const ClipRect clip = on_canvas(d.blob_clip);
    blobs.reserve(d.count);
    for (size_t i = 0; i < d.count && !clip.empty(); ++i) {
      const double bx = d.xy[2 * i], by = d.xy[2 * i + 1];
      if (!finite_coordinate(bx) || !finite_coordinate(by)) continue;
      Blob b;
      b.x = first_pixel_at(bx - d.blob->xorigin);
      b.y = first_pixel_at(by - d.blob->yorigin);
      if (b.x >= clip.x1 || b.y >= clip.y1 || b.x + bw <= clip.x0 || b.y + bh <= clip.y0) continue;
      b.x0 = std::max(b.x, clip.x0);
      b.x1 = std::min(b.x + bw, clip.x1);
      b.y0 = std::max(b.y, clip.y0);
      b.y1 = std::min(b.y + bh, clip.y1);
      for (int y = b.y0; y < b.y1;) {
        const int k = row_band[static_cast<size_t>(y)];
        if (k < 0) return false;
        const Band& band = bands[static_cast<size_t>(k)];
        // The band's last rectangle that starts at or before the blob's first column.
        const auto after = std::upper_bound(rects.begin() + static_cast<long>(band.first),
                                            rects.begin() + static_cast<long>(band.end), b.x0,
                                            [](int x, const ClipRect& r) { return x < r.x0; });
        if (after == rects.begin() + static_cast<long>(band.first) || b.x1 > std::prev(after)->x1) return false;
        y = band.y1;
      }
      blobs.push_back(b);
    }
  } else if (img && !img->empty() && d.xy && d.count > 0) {
    return false;
  }
  // In order of their first row (a counting sort: the particles come in no order of rows).
  {
    std::vector<int> first(static_cast<size_t>(ht) + 1, 0);
    for (const Blob& b : blobs) ++first[static_cast<size_t>(b.y0) + 1];
    for (size_t y = 1; y < first.size(); ++y) first[y] += first[y - 1];
    std::vector<Blob> sorted(blobs.size());
    for (const Blob& b : blobs) sorted[static_cast<size_t>(first[static_cast<size_t>(b.y0)]++)] = b;
    blobs.swap(sorted);
  }
  const uint8_t* term = blobs.empty() ? nullptr : blob_term(*img).data();

  // The sharpening: its pixels, and the table of its fills.
  int fill_xa = 0, fill_xb = 0, fill_ya = 0, fill_yb = 0;
  const FillTable* table = nullptr;
  const Rgba fill_colour = shape_colour(d.fill_colour, d.fill_alpha);
  if (d.fills > 0 && std::isfinite(d.fill_x0) && std::isfinite(d.fill_y0) && std::isfinite(d.fill_x1) &&
      std::isfinite(d.fill_y1) && !(fill_colour.a == 0 && blend_ignores_clear_source(d.fill_mode))) {
    fill_xa = first_pixel_at(std::min(d.fill_x0, d.fill_x1));
    fill_xb = first_pixel_at(std::max(d.fill_x0, d.fill_x1));
    fill_ya = first_pixel_at(std::min(d.fill_y0, d.fill_y1));
    fill_yb = first_pixel_at(std::max(d.fill_y0, d.fill_y1));
    table = &fill_tables_.get(d.fill_mode, fill_colour, d.fills);
  }

  uint32_t clear_px;
  const Rgba clear{d.clear_colour.r, d.clear_colour.g, d.clear_colour.b, 0};
  std::memcpy(&clear_px, &clear, 4);

  // Canvas rows made a few at a time, in order: cleared, the blobs that cross them added,
  // sharpened. The highlight of row y once the canvas rows it reads are made.
  // Without kept canvases (canvases_may_go_stale), where the cut reads only rows above, not
  // too far, and each rectangle is highlighted whole: the canvas rows are made in a ring of
  // rows in the cache instead of on the canvas, and the highlight rows in one scratch row.
  // The ring's pixels are the clear colour but for the rows in flight, whose pixels in the
  // rectangles are put back to it after their last read: so a cut that reaches beyond the
  // rectangles reads alpha 0 there, as it would on the canvas.
  constexpr int kRingRows = LiquidRing::kRows;  // above the rows in flight (16 made ahead, the cut's reach behind)
  bool in_ring = canvases_may_go_stale(d) && !passes.empty();
  for (size_t k = 0; k < rects.size() && in_ring; ++k) {
    const ClipRect& r = rects[k];
    const HighlightPass& p = passes[k];
    in_ring = p.cy > 0 && p.cy <= 16 && p.hc.x0 == r.x0 && p.hc.x1 == r.x1 && p.hc.y0 == r.y0 && p.hc.y1 == r.y1 &&
              p.row_begin == r.y0 && p.row_end == r.y1;
  }
  if (in_ring) {
    liquid_ring_.fit(w, clear_px);
    for (HighlightPass& p : passes) p.use_ring(&liquid_ring_);
    mark_stale(h.canvas);
    mark_stale(h.highlight);
  } else {
    clear_if_stale(h.canvas);
    clear_if_stale(h.highlight);
  }
  auto row_of = [&](int y) { return in_ring ? liquid_ring_.row(y) : liquid.row(y); };
  // Rows [y0, y1) in runs that do not wrap round the ring.
  auto in_runs = [&](int y0, int y1, auto&& run) {
    while (y0 < y1) {
      const int y = in_ring ? std::min(y1, (y0 | (kRingRows - 1)) + 1) : y1;
      run(y0, y);
      y0 = y;
    }
  };

  std::vector<size_t> active;  // blobs that may cross the rows being made
  size_t next_blob = 0;
  const size_t term_stride = 4 * static_cast<size_t>(bw);
  const size_t row_stride = in_ring ? liquid_ring_.stride() : 4 * static_cast<size_t>(w);
  auto make_rows = [&](const Band& band, int ya, int yb) {
    for (size_t j = band.first; j < band.end && !in_ring; ++j)  // the ring's rows are clear already
      for (int y = ya; y < yb; ++y) simd::store_run(liquid.row(y), rects[j].x0, rects[j].x1 - rects[j].x0, clear_px);
    while (next_blob < blobs.size() && blobs[next_blob].y0 < yb) active.push_back(next_blob++);
    for (size_t i = 0; i < active.size();) {
      const Blob& b = blobs[active[i]];
      if (b.y1 <= ya) {
        active[i] = active.back();
        active.pop_back();
        continue;
      }
      ++i;
      const int y0 = std::max(b.y0, ya), y1 = std::min(b.y1, yb);
      if (y0 >= y1) continue;
      in_runs(y0, y1, [&](int ra, int rb) {
        add_term_rows(term + static_cast<size_t>(ra - b.y) * term_stride + 4 * static_cast<size_t>(b.x0 - b.x),
                      term_stride, row_of(ra) + 4 * b.x0, row_stride, b.x1 - b.x0, rb - ra);
      });
    }
    if (!table) return;
    for (size_t j = band.first; j < band.end; ++j) {
      const int a = std::max(rects[j].x0, fill_xa), b = std::min(rects[j].x1, fill_xb);
      if (a >= b) continue;
      in_runs(std::max(ya, fill_ya), std::min(yb, fill_yb),
              [&](int ra, int rb) { table->apply_rows(row_of(ra) + 4 * a, row_stride, b - a, rb - ra); });
    }
  };
  const int lag = passes.empty() ? 0 : std::max(0, -passes.front().cy);  // a cut from below reads ahead
  // The ring's rows of the rectangles put back to the clear colour, up to row y_end.
  int restored_to = 0;
  auto restore_ring_to = [&](int y_end) {
    for (int y = std::max(restored_to, 0); y < y_end; ++y) {
      const int k = row_band[static_cast<size_t>(y)];
      if (k < 0) continue;
      const Band& band = bands[static_cast<size_t>(k)];
      for (size_t j = band.first; j < band.end; ++j)
        simd::store_run(row_of(y), rects[j].x0, rects[j].x1 - rects[j].x0, clear_px);
    }
    restored_to = std::max(restored_to, y_end);
  };
  constexpr int kRowsAtOnce = 16;
  size_t made_band = 0;
  int made_to = bands.empty() ? 0 : bands.front().y0;  // rows of that band made so far end here
  for (const Band& band : bands) {
    for (int y = band.y0; y < band.y1; ++y) {
      while (made_band < bands.size() && (made_to <= y + lag)) {
        const Band& m = bands[made_band];
        const int yb = std::min(m.y1, made_to + kRowsAtOnce);
        make_rows(m, made_to, yb);
        made_to = yb;
        if (made_to == m.y1 && ++made_band < bands.size()) made_to = bands[made_band].y0;
      }
      for (size_t j = band.first; j < band.end; ++j) {
        const HighlightPass& p = passes[j];
        if (y >= p.row_begin && y < p.row_end) p.row(y);
      }
      // Rows up to y - cy are read no more (the cut of later rows reads below them).
      if (in_ring) restore_ring_to(y - passes.front().cy + 1);
    }
  }
  if (in_ring) restore_ring_to(ht);
  target_ = kNoCanvas;
  blend_ = BlendMode::normal();
  scissor_on_ = false;
  return true;
}

}  // namespace dp
