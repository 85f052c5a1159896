#include "liquid/liquid_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/content_names.h"
#include "platform/frame_profile.h"
#include "platform/game.h"
#include "platform/particles/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_bank.h"

namespace dp {

namespace {

// The blob of the whole-set source and the blob of the per-particle source.
DP_PICTURE_NAME(kWholeSetBlob, "spr_blob");
DP_PICTURE_NAME(kParticleBlob, "spr_gradient");

}  // namespace

LiquidScene liquid_scene(Game& game, const ParticleList* list, ParticleVisitor visit) {
  return LiquidScene{game.render(), game.sprites(), game.particles(), list, std::move(visit),
                     game.view(0).view_x, &game.profile()};
}

LiquidRenderConfig standard_liquid_config(uint32_t flags) {
  LiquidRenderConfig c;
  c.flags = flags;
  return c;
}

LiquidRenderer::LiquidRenderer(LiquidRenderConfig config) : config_(std::move(config)) {
  if (config_.layers.empty()) config_.layers.push_back(LiquidLayer{});
  xy_.resize(config_.layers.size());
}

void LiquidRenderer::create_canvases(Renderer& r) {
  for (CanvasId id : water_) r.free_canvas(id);
  for (CanvasId id : highlights_) r.free_canvas(id);
  water_.clear();
  highlights_.clear();
  const size_t n = config_.layers.size();
  for (size_t i = 0; i < n; ++i) water_.push_back(r.create_canvas(config_.canvas_w, config_.canvas_h));
  const size_t h = config_.shared_highlight ? 1 : n;
  for (size_t i = 0; i < h; ++i) highlights_.push_back(r.create_canvas(config_.canvas_w, config_.canvas_h));
}

bool LiquidRenderer::canvases_exist(const Renderer& r) const {
  if (water_.empty()) return false;
  for (CanvasId id : water_)
    if (!r.canvas_exists(id)) return false;
  for (CanvasId id : highlights_)
    if (!r.canvas_exists(id)) return false;
  return true;
}

void LiquidRenderer::render(const LiquidScene& scene) {
  if (scene.profile && scene.profile->enabled) {
    const auto t0 = FrameProfile::Clock::now();
    render_passes(scene);
    scene.profile->liquid_render_ns += FrameProfile::since(t0);
    return;
  }
  render_passes(scene);
}

void LiquidRenderer::render_passes(const LiquidScene& scene) {
  Renderer& r = scene.renderer;
  // 1. Lost canvases come back at their set-up size before anything draws on them.
  if (!canvases_exist(r)) {
    if (!water_.empty()) ++rebuilds_;
    create_canvases(r);
    last_region_.clear();
    last_layer_regions_.clear();
  }
  gather(scene);
  if (config_.has_foam()) {
    render_layer_by_layer(scene);
    return;
  }
  // Every pass leaves a transparent pixel transparent (the sharpening multiplies by the
  // pixel's own alpha, the rim only erases, the compositions add nothing for alpha 0), and
  // the echo reaches 4 px beyond the liquid at most. So all passes are limited to the bands
  // of rows where the particles' blobs lie, with a margin, each band only as wide as its
  // blobs, together with last frame's bands, which are cleared of what was drawn there:
  // outside them both canvases are already transparent.
  BandRegion both = particle_region(scene);
  const BandRegion now = both;
  both.unite(last_region_);
  last_region_ = now;
  if (both.empty()) return;
  if (water_.size() == 1 && highlights_.size() == 1) {
    draw_canvas_passes(scene, 0, both);
    return;
  }
  const std::vector<ClipRect> rects = both.rects();
  auto scissor = [&r](const ClipRect& c) {
    r.set_scissor(static_cast<float>(c.x0), static_cast<float>(c.y0), static_cast<float>(c.x1),
                  static_cast<float>(c.y1));
  };
  // 2. Liquid pass: the canvases cleared where the blobs are and were, then the blobs.
  for (CanvasId id : water_) {
    r.set_target(id);
    for (const ClipRect& c : rects) {
      scissor(c);
      r.clear(colors::white, 0.f);
    }
  }
  scissor(both.bounds());
  draw_particles(scene);
  // 3. Sharpening, every rectangle before any is read shifted by the highlight.
  for (const ClipRect& c : rects) {
    scissor(c);
    sharpen(r, scene.first_view_left);
  }
  // 4. Highlight pass, 5. composition.
  for (const ClipRect& c : rects) {
    scissor(c);
    cut_highlights(r);
    compose(r);
  }
  r.reset_scissor();
}

// The positions to draw, per liquid canvas: read back one by one (per-particle source, where
// the controller's visitor counts and chooses the canvas) or the whole set of each category.
void LiquidRenderer::gather(const LiquidScene& scene) {
  for (auto& xy : xy_) xy.clear();
  if (config_.source != LiquidSource::WholeSet) {
    if (!scene.list) return;
    const ParticleList& list = *scene.list;
    const int n = list.iCnt();
    const bool foam = config_.has_foam();
    const float foam2 = config_.foam_speed * config_.foam_speed;
    for (int i = 0; i < n; ++i) {
      // A particle the world has destroyed (fallen out of the room, eaten by a sink) stays in
      // the list; read back it would be a blob at the room's corner.
      if (!scene.world.exists(list.pid[static_cast<size_t>(i)])) continue;
      const ParticleReadBack p = list.read(scene.world, i);
      int layer = scene.visit ? scene.visit(i, p) : 0;
      if (foam && layer == 0 && p.vx * p.vx + p.vy * p.vy > foam2) layer = static_cast<int>(xy_.size()) - 1;
      if (layer < 0 || static_cast<size_t>(layer) >= xy_.size()) continue;
      xy_[static_cast<size_t>(layer)].push_back(p.x);
      xy_[static_cast<size_t>(layer)].push_back(p.y);
    }
    return;
  }
  std::vector<float> category_xy;
  if (config_.has_foam()) {
    // Calm water on the first canvas, spray and foam on the last.
    std::vector<float> fast_xy;
    for (int category : config_.layers[0].categories) {
      scene.world.gather_by_speed(config_.flags, category, config_.foam_speed, category_xy, fast_xy);
      xy_.front().insert(xy_.front().end(), category_xy.begin(), category_xy.end());
      xy_.back().insert(xy_.back().end(), fast_xy.begin(), fast_xy.end());
    }
    return;
  }
  for (size_t i = 0; i < xy_.size(); ++i) {
    for (int category : config_.layers[i].categories) {
      scene.world.gather(config_.flags, category, category_xy);
      xy_[i].insert(xy_[i].end(), category_xy.begin(), category_xy.end());
    }
  }
}

// Calm water and foam each on their own canvas, each limited to the bands of its own blobs (and
// of last frame's), each with its own highlight, laid over the scene one after the other.
void LiquidRenderer::render_layer_by_layer(const LiquidScene& scene) {
  last_layer_regions_.resize(water_.size(), BandRegion(config_.canvas_w, config_.canvas_h));
  for (size_t i = 0; i < water_.size(); ++i) {
    BandRegion both = particle_region(scene, i);
    const BandRegion now = both;
    both.unite(last_layer_regions_[i]);
    last_layer_regions_[i] = now;
    if (both.empty()) continue;
    draw_canvas_passes(scene, i, both);
  }
}

// One liquid canvas and its own highlight over the rectangles of `region`: cleared there, its
// blobs drawn (clipped to the region's bounds), sharpened, cut and laid over the scene, each
// pass over every rectangle before the next, in one call of the renderer.
void LiquidRenderer::draw_canvas_passes(const LiquidScene& scene, size_t layer, const BandRegion& region) {
  Renderer::LiquidDraw d;
  d.compose = highlighted(layer);
  d.clear_colour = colors::white;
  d.rects = region.block_rects();
  const bool whole_set = config_.source == LiquidSource::WholeSet;
  d.blob = scene.sprites.find(whole_set ? kWholeSetBlob : kParticleBlob);
  d.xy = xy_[layer].data();
  d.count = xy_[layer].size() / 2;
  d.blob_clip = region.bounds();
  // Every pixel outside the region is clear (render_passes), so the canvases may go stale.
  d.keep_canvases = keep_canvases_;
  if (config_.sharpening != Sharpening::None) {
    const SharpenFill f = sharpen_fill(scene.first_view_left);
    d.fill_mode = f.mode;
    d.fills = kSharpenFills;
    d.fill_x0 = f.x0;
    d.fill_x1 = f.x1;
    d.fill_y0 = 0;
    d.fill_y1 = f.y1;
  }
  scene.renderer.draw_liquid(d);
}

BandRegion LiquidRenderer::particle_region(const LiquidScene& scene) const {
  BandRegion region(config_.canvas_w, config_.canvas_h);
  for (size_t i = 0; i < xy_.size(); ++i) region.unite(particle_region(scene, i));
  return region;
}

BandRegion LiquidRenderer::particle_region(const LiquidScene& scene, size_t layer) const {
  BandRegion region(config_.canvas_w, config_.canvas_h);
  const bool whole_set = config_.source == LiquidSource::WholeSet;
  const Sprite* blob = scene.sprites.find(whole_set ? kWholeSetBlob : kParticleBlob);
  if (!blob) return region;
  // The blob's extent around its particle, plus the highlight's reach and a pixel of rounding.
  const float margin = 6.f;
  const float left = blob->xorigin + margin, up = blob->yorigin + margin;
  const float right = static_cast<float>(blob->width) - blob->xorigin + margin;
  const float down = static_cast<float>(blob->height) - blob->yorigin + margin;
  const std::vector<float>& xy = xy_[layer];
  for (size_t k = 0; k + 1 < xy.size(); k += 2) {
    if (!std::isfinite(xy[k]) || !std::isfinite(xy[k + 1])) continue;
    region.add(xy[k] - left, xy[k + 1] - up, xy[k] + right, xy[k + 1] + down);
  }
  return region;
}

void LiquidRenderer::draw_particles(const LiquidScene& scene) {
  for (size_t i = 0; i < water_.size(); ++i) draw_layer(scene, i);
}

// Blobs of one canvas are summed with saturation (additive blending adds a term that does not
// depend on the destination), so one batch per canvas gives the same pixels as drawing them
// one by one in list order.
void LiquidRenderer::draw_layer(const LiquidScene& scene, size_t layer) {
  Renderer& r = scene.renderer;
  const bool whole_set = config_.source == LiquidSource::WholeSet;
  const Sprite* blob = scene.sprites.find(whole_set ? kWholeSetBlob : kParticleBlob);
  r.set_target(water_[layer]);
  r.set_blend(BlendMode::additive());
  if (blob) r.draw_particles(*blob, 0, xy_[layer].data(), xy_[layer].size() / 2);
  r.reset_target();
}

// Each opaque fill (source alpha 1) blends as
//   alpha sharpening:  result = s * (1 - 1) + d * d_a = d * d_a
//   colour sharpening: result = s * (1 - 1) + d * d_k = d * d_k   (per channel k)
// so the alpha squares at every fill: after six fills a pixel keeps about a^(2^6) = a^64.
// The fill's colour plays no part.
void LiquidRenderer::sharpen(Renderer& r, float first_view_left) const {
  for (size_t i = 0; i < water_.size(); ++i) sharpen_layer(r, i, first_view_left);
}

LiquidRenderer::SharpenFill LiquidRenderer::sharpen_fill(float first_view_left) const {
  SharpenFill f;
  f.x1 = static_cast<float>(config_.canvas_w);
  f.y1 = static_cast<float>(config_.canvas_h);
  if (config_.sharpen_window > 0) {
    f.x0 = first_view_left;
    f.x1 = first_view_left + static_cast<float>(config_.sharpen_window);
  }
  f.mode = config_.sharpening == Sharpening::Alpha ? kAlphaSharpen : kColourSharpen;
  return f;
}

void LiquidRenderer::sharpen_layer(Renderer& r, size_t layer, float first_view_left) const {
  if (config_.sharpening == Sharpening::None) return;
  const SharpenFill f = sharpen_fill(first_view_left);
  r.set_target(water_[layer]);
  r.set_blend(f.mode);
  for (int k = 0; k < kSharpenFills; ++k) r.fill_rect(f.x0, 0, f.x1, f.y1, colors::white, 1.f);
  r.reset_target();
}

// Rim: the copy of the liquid, with the liquid shifted by (1, 4) erased from it
//   result = s * 0 + d * (1 - s_a)
// leaves a band 4 px deep along the upper surfaces and 1 px wide along the left edges.
// Echo: result = s * s_a + d * s_a, a faint second copy shifted by (-1, -4).
void LiquidRenderer::cut_highlights(Renderer& r) const {
  const bool rim = config_.highlight == Highlight::Rim;
  const Vec2 offset = rim ? kRimOffset : kEchoOffset;
  const BlendMode second = rim ? kRimCut : kEcho;
  auto liquids_of = [&](size_t h) {
    std::vector<CanvasId> ids;
    if (config_.shared_highlight) ids = water_;
    else ids.push_back(water_[h]);
    return ids;
  };
  for (size_t h = 0; h < highlights_.size(); ++h) {
    const std::vector<CanvasId> liquids = liquids_of(h);
    r.set_target(highlights_[h]);
    r.clear(colors::white, 0.f);
    r.set_blend(BlendMode::normal());
    for (CanvasId w : liquids) r.draw_canvas(w, 0, 0);
    r.set_blend(second);
    for (CanvasId w : liquids) r.draw_canvas(w, offset.x, offset.y);
  }
  r.reset_target();
}

Renderer::HighlightedCanvas LiquidRenderer::highlighted(size_t layer) const {
  const bool rim = config_.highlight == Highlight::Rim;
  Renderer::HighlightedCanvas h;
  h.canvas = water_[layer];
  h.highlight = highlights_[layer];
  h.clear_colour = colors::white;
  h.cut = rim ? kRimCut : kEcho;
  h.cut_x = rim ? kRimOffset.x : kEchoOffset.x;
  h.cut_y = rim ? kRimOffset.y : kEchoOffset.y;
  h.highlight_tint = config_.highlight_tint;
  h.highlight_alpha = config_.highlight_alpha;
  h.tint = config_.layers[layer].tint;
  h.alpha = config_.layers[layer].alpha;
  return h;
}

// Every highlight canvas first, additively, then the liquid canvases in order over them.
void LiquidRenderer::compose(Renderer& r) const {
  r.reset_target();
  r.set_blend(BlendMode::additive());
  for (CanvasId h : highlights_) r.draw_canvas(h, 0, 0, config_.highlight_tint, config_.highlight_alpha);
  r.set_blend(BlendMode::normal());
  for (size_t i = 0; i < water_.size(); ++i)
    r.draw_canvas(water_[i], 0, 0, config_.layers[i].tint, config_.layers[i].alpha);
}

}  // namespace dp
