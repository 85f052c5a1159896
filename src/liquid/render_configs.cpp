#include "liquid/render_configs.h"

#include <array>

#include "liquid/particle_settings.h"

namespace dp {

namespace {

constexpr Rgb kDarkGreen{0, 100, 0};
constexpr Rgb kDarkRed{100, 0, 0};
constexpr Rgb kPoolTeal{0, 150, 150};

// The water the player plays with: a clear blue, of the family of the title picture's, laid
// over the scene about 60 % opaque so that walls and lines behind it still show, with a
// bright band along its upper surfaces.
constexpr Rgb kClearWater{40, 150, 230};
constexpr float kClearWaterAlpha = 0.6f;
constexpr float kSurfaceLineAlpha = 0.55f;
// Water faster than this is spray and foam: a paler, whiter blue.
constexpr float kFoamSpeed = 170.f;  // px/s
constexpr Rgb kFoam{170, 225, 255};
constexpr float kFoamAlpha = 0.8f;

struct Row {
  std::string_view controller;
  int width;
  LiquidSource source;
  Sharpening sharpening;
  Highlight highlight;
  Rgb tint;
  float alpha;
  LiquidViews views;
};

using S = LiquidSource;
using Sh = Sharpening;
using H = Highlight;
using V = LiquidViews;

// One canvas each; the layered and windowed controllers are finished off below.
constexpr std::array<Row, 24> kRows{{
    {"static_water_cntrl", 1280, S::WholeSet, Sh::Alpha, H::Rim, kClearWater, kClearWaterAlpha, V::FirstOnly},
    {"gayser_drop_cntrl", 1280, S::PerParticle, Sh::Alpha, H::Rim, kClearWater, kClearWaterAlpha, V::FirstOnly},
    {"gayser_drop_plus_wind_cntrl", 1024, S::WholeSet, Sh::Alpha, H::Rim, kClearWater, kClearWaterAlpha, V::All},
    {"cave_drop_cntrl", 1024, S::PerParticle, Sh::Alpha, H::Rim, kClearWater, kClearWaterAlpha, V::All},
    {"cave_well_cntrl", 1024, S::PerParticle, Sh::Alpha, H::Rim, kClearWater, kClearWaterAlpha, V::All},
    {"lava1_cntrl", 1024, S::WholeSet, Sh::None, H::Echo, kDarkGreen, 1.f, V::All},
    {"lava_cntrl", 1024, S::WholeSet, Sh::Alpha, H::Echo, kDarkRed, 1.f, V::All},
    {"lot_water_cntrl", 1024, S::WholeSet, Sh::Alpha, H::Echo, colors::blue, 0.7f, V::All},
    {"rock_border_water_cntrl", 1024, S::WholeSet, Sh::Alpha, H::Echo, colors::blue, 0.7f, V::All},
    {"rock_border_water_part_cntrl", 1024, S::WholeSet, Sh::Alpha, H::Rim, kClearWater, kClearWaterAlpha, V::All},
    {"rock_border_water_part_2048_cntrl", 2048, S::WholeSet, Sh::Alpha, H::Rim, kClearWater, kClearWaterAlpha, V::All},
    {"water_war_cntrl1", 2048, S::WholeSet, Sh::Colour, H::Rim, colors::aqua, 0.2f, V::All},
    {"water_cntrl_surface_x2", 1024, S::WholeSet, Sh::Colour, H::Rim, colors::aqua, 0.2f, V::All},
    {"water_cntrl_surface", 1024, S::PerParticle, Sh::Colour, H::Rim, colors::aqua, 0.2f, V::All},
    {"connect_vesles_cntrl", 1024, S::PerParticle, Sh::Alpha, H::Rim, colors::aqua, 0.2f, V::All},
    {"water_tank_cntrl", 1024, S::PerParticle, Sh::Colour, H::Rim, colors::aqua, 0.2f, V::All},
    {"liquid_lab_cntrl", 1024, S::PerParticle, Sh::Colour, H::Rim, colors::aqua, 0.2f, V::All},
    {"aqua_cntrl", 1024, S::PerParticle, Sh::Colour, H::Rim, colors::aqua, 0.2f, V::All},
    {"group_cntrl", 1024, S::WholeSet, Sh::Colour, H::Echo, colors::red, 0.5f, V::All},
    {"fixture_cntrl", 1024, S::WholeSet, Sh::Colour, H::Echo, colors::black, 1.f, V::All},
    {"oil_cntrl", 1024, S::WholeSet, Sh::Colour, H::Echo, colors::red, 1.f, V::All},
    {"water_cntrl_surface_x2_pool", 1024, S::WholeSet, Sh::Colour, H::Rim, kPoolTeal, 0.7f, V::All},
    {"water_cntrl_my_surface", 1024, S::PerParticle, Sh::Colour, H::Rim, colors::white, 0.5f, V::All},
    {"water_cntrl_surf_max", 1024, S::WholeSet, Sh::Colour, H::Rim, colors::aqua, 0.2f, V::All},
}};

}  // namespace

std::optional<LiquidRenderConfig> liquid_render_config_of(std::string_view controller) {
  for (const Row& row : kRows) {
    if (row.controller != controller) continue;
    LiquidRenderConfig c;
    c.canvas_w = row.width;
    c.source = row.source;
    c.sharpening = row.sharpening;
    c.highlight = row.highlight;
    c.views = row.views;
    c.layers = {LiquidLayer{{1}, row.tint, row.alpha}};
    if (auto s = liquid_settings_of(controller)) c.flags = s->flags;

    if (controller == "gayser_drop_plus_wind_cntrl") c.layers[0].categories = {1, 2};
    if (controller == "rock_border_water_part_2048_cntrl") c.sharpen_window = 1024;
    if (row.tint == kClearWater) {
      c.highlight_alpha = kSurfaceLineAlpha;
      c.layers.push_back(LiquidLayer{c.layers[0].categories, kFoam, kFoamAlpha});
      c.foam_speed = kFoamSpeed;
    }
    if (controller == "group_cntrl") {
      // Three liquids, each on its own canvas with its own highlight.
      c.layers = {LiquidLayer{{1}, colors::red, 0.5f}, LiquidLayer{{2}, colors::blue, 0.5f},
                  LiquidLayer{{3}, colors::green, 0.5f}};
    }
    if (controller == "water_cntrl_my_surface") {
      // Two liquids split by the scene, cut together into one highlight canvas.
      c.layers = {LiquidLayer{{1}, colors::white, 0.5f}, LiquidLayer{{1}, colors::aqua, 0.3f}};
      c.shared_highlight = true;
    }
    return c;
  }
  return std::nullopt;
}

}  // namespace dp
