// The layered liquid renderer that every liquid controller runs in its draw.
//
// Each particle is drawn as a soft blob onto an off-screen liquid canvas (additively, so
// neighbouring blobs sum). The canvas is then sharpened: six opaque fills whose blend leaves
// each pixel multiplied by its own alpha (or colour), so a pixel's alpha a becomes about a^64
// and only where blobs overlap densely does the liquid stay, with a hard edge. A thin rim is
// cut from a copy of that body on a highlight canvas, and both canvases are laid over the
// scene faintly.
//
// A canvas pixel is a room pixel: canvases are always drawn with their top-left corner at room
// (0, 0). The canvases are made at set-up and made again, at the same size, whenever the
// platform has discarded them; everything on them is redrawn every frame, so nothing is lost.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "liquid/particle_list.h"
#include "platform/render/band_region.h"
#include "platform/render/blend.h"
#include "platform/render/renderer.h"
#include "platform/types.h"

namespace dp {

class Game;
struct FrameProfile;
class SpriteBank;
using CanvasId = int;

namespace particles {
class ParticleSystem;
}

enum class LiquidSource {
  WholeSet,     // every particle of the controller's type flags and of each category, one call
  PerParticle,  // each particle of the controller's handle list, read back and drawn alone
};
enum class Sharpening { None, Alpha, Colour };
enum class Highlight { Rim, Echo };
enum class LiquidViews { FirstOnly, All };

// One liquid canvas and how it is laid over the scene.
struct LiquidLayer {
  std::vector<int> categories{1};  // whole-set source: the categories drawn on this canvas
  Rgb tint = colors::aqua;
  float alpha = 0.2f;
};

struct LiquidRenderConfig {
  int canvas_w = 1280;
  int canvas_h = 768;
  LiquidSource source = LiquidSource::WholeSet;
  uint32_t flags = 0;  // type flags of the controller's particles: the drawing mask
  Sharpening sharpening = Sharpening::Alpha;
  // 0: sharpen the whole canvas width. Otherwise only a window this wide that starts at the
  // first view's left edge (wide rooms where only that part is ever seen).
  int sharpen_window = 0;
  Highlight highlight = Highlight::Rim;
  Rgb highlight_tint = colors::white;
  float highlight_alpha = 0.2f;
  std::vector<LiquidLayer> layers{LiquidLayer{}};
  // One highlight canvas cut from every liquid canvas, instead of one per liquid canvas.
  bool shared_highlight = false;
  LiquidViews views = LiquidViews::FirstOnly;
  // Above 0, with two layers: water faster than this (px/s) is spray and foam, drawn on the
  // second liquid canvas (usually lighter) instead of the first. Each of the two is then a
  // liquid of its own, with its own highlight, laid over the scene in turn: the calm water and
  // its rim, then the foam and its rim.
  float foam_speed = 0;
  bool has_foam() const { return foam_speed > 0 && layers.size() == 2 && !shared_highlight; }
};

// The main levels' configuration: the whole set of category 1 on a 1280 x 768 canvas, alpha
// sharpening, rim highlight, white 0.2 over aqua 0.2, in the first view only.
LiquidRenderConfig standard_liquid_config(uint32_t flags);

// The blend factor pairs of the passes.
inline constexpr BlendMode kAlphaSharpen{BlendFactor::InvSrcAlpha, BlendFactor::DstAlpha};
inline constexpr BlendMode kColourSharpen{BlendFactor::InvSrcAlpha, BlendFactor::DstColor};
inline constexpr BlendMode kRimCut{BlendFactor::Zero, BlendFactor::InvSrcAlpha};
inline constexpr BlendMode kEcho{BlendFactor::SrcAlpha, BlendFactor::SrcAlpha};
inline constexpr int kSharpenFills = 6;
inline constexpr Vec2 kRimOffset{1, 4};
inline constexpr Vec2 kEchoOffset{-1, -4};

// Per-particle source: called for each particle of the list that still exists, index 0 first, after it is read
// back and before its blob is drawn (controllers count there). Returns the liquid canvas the
// particle goes on, or a negative value to leave it out.
using ParticleVisitor = std::function<int(int index, const ParticleReadBack& p)>;

struct LiquidScene {
  Renderer& renderer;
  const SpriteBank& sprites;
  const particles::ParticleSystem& world;
  const ParticleList* list = nullptr;  // the per-particle source's particles
  ParticleVisitor visit;               // optional
  float first_view_left = 0;           // left edge of the first view, room pixels
  FrameProfile* profile = nullptr;     // the render's time goes there when it is enabled
};

// The scene of the current room: the game's renderer, sprites and particle world, the first
// view's left edge, and for the per-particle source the controller's list and visitor.
LiquidScene liquid_scene(Game& game, const ParticleList* list = nullptr, ParticleVisitor visit = {});

class LiquidRenderer {
 public:
  explicit LiquidRenderer(LiquidRenderConfig config = standard_liquid_config(0));
  LiquidRenderer(const LiquidRenderer&) = delete;
  LiquidRenderer& operator=(const LiquidRenderer&) = delete;

  const LiquidRenderConfig& config() const { return config_; }
  bool runs_in_view(int view) const { return config_.views == LiquidViews::All || view == 0; }

  // Creates the canvases at the configured size (set-up).
  void create_canvases(Renderer& r);
  // All passes, once per draw; leaves the target on the screen and the blend normal.
  void render(const LiquidScene& scene);

  // False: nothing reads the canvases but the liquid renderer itself (the game), so the
  // renderer may make their rows in scratch memory and leave them with any content; the screen
  // is the same. True (the default) keeps them as the passes leave them, for looking at them.
  void keep_canvases(bool keep) { keep_canvases_ = keep; }
  CanvasId water(size_t layer = 0) const { return water_.at(layer); }
  CanvasId highlights(size_t i = 0) const { return highlights_.at(i); }
  size_t highlight_count() const { return highlights_.size(); }
  int rebuilds() const { return rebuilds_; }  // canvas sets made again after a loss

 private:
  void gather(const LiquidScene& scene);
  BandRegion particle_region(const LiquidScene& scene) const;
  BandRegion particle_region(const LiquidScene& scene, size_t layer) const;
  BandRegion last_region_;  // where last frame's blobs lay
  std::vector<BandRegion> last_layer_regions_;  // the same per liquid canvas, for the foam

  void render_layer_by_layer(const LiquidScene& scene);
  void render_passes(const LiquidScene& scene);
  bool canvases_exist(const Renderer& r) const;
  void draw_particles(const LiquidScene& scene);  // onto the cleared canvases
  void sharpen(Renderer& r, float first_view_left) const;
  void cut_highlights(Renderer& r) const;
  void compose(Renderer& r) const;
  void draw_layer(const LiquidScene& scene, size_t layer);
  struct SharpenFill {
    BlendMode mode;
    float x0 = 0, x1 = 0;  // the columns filled
    float y1 = 0;          // and the rows, from 0: the canvas's height
  };
  SharpenFill sharpen_fill(float first_view_left) const;
  void sharpen_layer(Renderer& r, size_t layer, float first_view_left) const;
  // One canvas with its own highlight: how the two are laid over the scene, and all the passes
  // over a region.
  Renderer::HighlightedCanvas highlighted(size_t layer) const;
  void draw_canvas_passes(const LiquidScene& scene, size_t layer, const BandRegion& region);

  LiquidRenderConfig config_;
  std::vector<CanvasId> water_;
  std::vector<CanvasId> highlights_;
  std::vector<std::vector<float>> xy_;  // per liquid canvas, reused from frame to frame
  int rebuilds_ = 0;
  bool keep_canvases_ = true;
};

}  // namespace dp
