// The liquid frame of a main level, as the renderer benchmark, the render demo and the pixel
// tests run it: blobs drawn additively on the liquid canvas, six opaque sharpening fills, the
// rim highlight cut on the highlight canvas, and both canvases laid over the screen (by
// separate draws, or in one call as the game does).
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/renderer.h"

namespace dp::liquid_frame {

inline constexpr BlendMode kSharpen{BlendFactor::InvSrcAlpha, BlendFactor::DstAlpha};
inline constexpr BlendMode kCut{BlendFactor::Zero, BlendFactor::InvSrcAlpha};

struct Canvases {
  int width = 1280, height = 768;
  CanvasId water = kNoCanvas;
  CanvasId highlights = kNoCanvas;
};

// Creates both canvases when the liquid canvas is missing (first frame, or lost).
inline void ensure_canvases(Renderer& r, Canvases& c) {
  if (r.canvas_exists(c.water) && r.canvas_exists(c.highlights)) return;
  r.free_canvas(c.water);
  r.free_canvas(c.highlights);
  c.water = r.create_canvas(c.width, c.height);
  c.highlights = r.create_canvas(c.width, c.height);
}

// The liquid pass onto the liquid canvas: blobs, then sharpening.
inline void draw_water(Renderer& r, Canvases& c, const Sprite& blob, const std::vector<float>& xy) {
  r.set_target(c.water);
  r.clear(colors::white, 0.f);
  r.set_blend(BlendMode::additive());
  r.draw_particles(blob, 0, xy.data(), xy.size() / 2);
  r.set_blend(kSharpen);
  for (int i = 0; i < 6; ++i) r.fill_rect(0, 0, static_cast<float>(c.width), 768, colors::white, 1.f);
  r.reset_target();
}

// The rim highlight: a copy of the liquid, cut by the liquid shifted by (1, 4).
inline void draw_highlights(Renderer& r, Canvases& c) {
  r.set_target(c.highlights);
  r.clear(colors::white, 0.f);
  r.set_blend(BlendMode::normal());
  r.draw_canvas(c.water, 0, 0);
  r.set_blend(kCut);
  r.draw_canvas(c.water, 1, 4);
  r.reset_target();
}

inline void compose(Renderer& r, Canvases& c) {
  r.set_blend(BlendMode::additive());
  r.draw_canvas(c.highlights, 0, 0, colors::white, 0.2f);
  r.set_blend(BlendMode::normal());
  r.draw_canvas(c.water, 0, 0, colors::aqua, 0.2f);
}

// The highlight and the composition in one call of the renderer, as the liquid renderer makes
// them: the same bytes as draw_highlights and compose.
inline void draw_highlighted(Renderer& r, Canvases& c) {
  Renderer::HighlightedCanvas h;
  h.canvas = c.water;
  h.highlight = c.highlights;
  h.cut = kCut;
  h.cut_x = 1;
  h.cut_y = 4;
  h.highlight_alpha = 0.2f;
  h.tint = colors::aqua;
  h.alpha = 0.2f;
  r.draw_highlighted_canvas(h);
}

inline void render(Renderer& r, Canvases& c, const Sprite& blob, const std::vector<float>& xy) {
  ensure_canvases(r, c);
  draw_water(r, c, blob, xy);
  draw_highlighted(r, c);
}

// A fake pool of `count` particles of radius 8 standing in a basin: rows 8 px apart with
// particles 16 px apart in a row (as the basin fill lays them), from the bottom of the canvas
// up, between x = 48 and x = width - 48, each nudged a little by a fixed pseudo-random
// sequence (settled water is never a perfect grid).
inline std::vector<float> fake_pool(int count, int width = 1280, int bottom = 740) {
  std::vector<float> xy;
  xy.reserve(static_cast<size_t>(count) * 2);
  uint32_t seed = 12345u;
  auto jitter = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (static_cast<float>(seed >> 8) / 16777216.f - 0.5f) * 3.f;  // -1.5 .. 1.5 px
  };
  for (int row = 0; static_cast<int>(xy.size() / 2) < count; ++row) {
    const float y = static_cast<float>(bottom - 8 * row);
    const float shift = (row % 2) ? 8.f : 0.f;
    for (float x = 48.f + shift; x <= static_cast<float>(width - 48) && static_cast<int>(xy.size() / 2) < count;
         x += 16.f) {
      xy.push_back(x + jitter());
      xy.push_back(y + jitter());
    }
  }
  return xy;
}

// A scene below the water, so the composition has something to lie on.
inline void draw_backdrop(Renderer& r) {
  r.reset_target();
  r.set_blend(BlendMode::normal());
  r.clear(Rgb{30, 34, 48}, 1.f);
  const Surface& s = r.screen_pixels();
  for (int y = 0; y < s.height(); y += 64) {
    r.fill_rect(0, static_cast<float>(y), static_cast<float>(s.width()), static_cast<float>(y + 32), Rgb{38, 44, 60});
  }
}

}  // namespace dp::liquid_frame
