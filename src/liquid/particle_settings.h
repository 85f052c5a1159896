// The particle settings record a liquid controller applies when it is set up, and the record
// of every controller of the game.
//
// The particle world has one set of settings: the last controller to apply its record wins.
// Five of the six values go to the particle world; the type flags stay with the controller,
// which creates its particles with them and draws by them.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace dp {

namespace particles {
class ParticleSystem;
}

struct LiquidSettings {
  float radius = 8;             // room pixels
  int max_count = 100000;
  uint32_t flags = 0;           // particle behaviour bits (particles::Flag)
  float gravity_scale = 0.5f;
  float density = 2;
  float damping = 1;
};

// Passes radius, max count, gravity scale, density and damping to the particle world.
void apply_liquid_settings(particles::ParticleSystem& world, const LiquidSettings& s);

// The record of a liquid controller kind; nothing for a kind that is not a liquid controller.
std::optional<LiquidSettings> liquid_settings_of(std::string_view controller);

}  // namespace dp
