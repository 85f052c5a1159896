/*
 * Looks up a liquid controller's settings by name and passes a settings record to the particle
 * world. The lookup returns a copy, which a caller can still change, as a room's departures do.
 * Such changes have to come before the record is applied, because applying copies its values.
 */
#include "liquid/particle_settings.h"

#include <array>

#include "platform/particles/particle_system.h"

namespace dp {

void apply_liquid_settings(particles::ParticleSystem& world, const LiquidSettings& s) {
  particles::Settings p;
  p.radius = s.radius;
  p.max_count = s.max_count;
  p.gravity_scale = s.gravity_scale;
  p.density = s.density;
  p.damping = s.damping;
  world.apply_settings(p);
}

namespace {

// Flag sets in use: 256 colour-mixing, 288 colour-mixing + viscous, 312 colour-mixing +
// viscous + elastic + spring.
struct Row {
  std::string_view controller;
  int max_count;
  uint32_t flags;
  float density;
};

// The size has to match the rows: one row too many does not compile, while a larger size leaves
// rows with an empty name. The render configuration takes its flags from here by the same name,
// and they stay 0 if the name is not found.
constexpr std::array<Row, 24> kRows{{
    {"static_water_cntrl", 100000, 256, 2},
    {"gayser_drop_cntrl", 10000, 0, 2},
    {"gayser_drop_plus_wind_cntrl", 10000, 0, 2},
    {"cave_drop_cntrl", 10000, 0, 2},
    {"cave_well_cntrl", 10000, 0, 3},
    {"lava1_cntrl", 10000, 288, 10},
    {"lava_cntrl", 100000, 288, 10},
    {"lot_water_cntrl", 100000, 288, 3},
    {"rock_border_water_cntrl", 100000, 288, 2},
    {"rock_border_water_part_cntrl", 100000, 256, 2},
    {"rock_border_water_part_2048_cntrl", 100000, 256, 2},
    {"water_war_cntrl1", 40000, 256, 0.1f},
    {"water_cntrl_surface_x2", 100000, 256, 0.1f},
    {"water_cntrl_surface", 100000, 288, 0.1f},
    {"connect_vesles_cntrl", 10000, 0, 0.1f},
    {"water_tank_cntrl", 800, 256, 0.1f},
    {"liquid_lab_cntrl", 600, 256, 0.1f},
    {"aqua_cntrl", 600, 0, 0.1f},
    {"group_cntrl", 100000, 312, 0.1f},
    {"fixture_cntrl", 100000, 288, 0.1f},
    {"oil_cntrl", 100000, 288, 0.1f},
    {"water_cntrl_surface_x2_pool", 100000, 256, 0.1f},
    {"water_cntrl_my_surface", 100000, 256, 0.1f},
    {"water_cntrl_surf_max", 100000, 256, 0.1f},
}};

}  // namespace

// Compares whole names from the top, and the first match wins. "cave_well_cntrl" gives max count
// 10000, flags 0 and density 3, with the other three values left at the struct's defaults.
std::optional<LiquidSettings> liquid_settings_of(std::string_view controller) {
  for (const Row& r : kRows) {
    if (r.controller != controller) continue;
    LiquidSettings s;  // radius 8, gravity scale 0.5 and damping 1 in every row
    s.max_count = r.max_count;
    s.flags = r.flags;
    s.density = r.density;
    return s;
  }
  return std::nullopt;
}

}  // namespace dp
