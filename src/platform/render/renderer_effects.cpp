// Drawing the explosion effect.
#include <algorithm>
#include <cmath>

#include "platform/render/renderer.h"

namespace dp {

namespace {

Rgb towards_white(Rgb c, float f) {
  auto m = [f](uint8_t v) { return static_cast<uint8_t>(std::lround(v + (255.f - v) * f)); };
  return {m(c.r), m(c.g), m(c.b)};
}

}  // namespace

// One explosion at progress p = age / kExplosionFrames (0 at the start, below 1 at the end),
// R its final radius, drawn additively so it brightens whatever lies below:
//   ring:   radius R * (0.25 + 0.75 * (1 - (1 - p)^2)), thickness R * 0.18 * (1 - p) + 1,
//           alpha (1 - p), in the colour;
//   core:   radius R * 0.45 * (1 - p), alpha (1 - p)^2, the colour two thirds towards white;
//   sparks: 8 dots of radius 1.5 flying out to 1.2 R, alpha (1 - p).
void Renderer::draw_effects() {
  if (effects_.count() == 0) return;
  const BlendMode saved = blend_;
  set_blend(BlendMode::additive());
  for (const Explosion& e : effects_.explosions()) {
    const float p = std::clamp(e.progress(), 0.f, 1.f);
    const float fade = 1.f - p;
    const float ease = 1.f - fade * fade;
    const float R = e.radius;
    const float core_r = R * 0.45f * fade;
    if (core_r > 0.5f) fill_circle(e.x, e.y, core_r, towards_white(e.colour, 0.66f), fade * fade);
    const float ring_r = R * (0.25f + 0.75f * ease);
    const float thick = R * 0.18f * fade + 1.f;
    for (float r = ring_r - thick / 2; r < ring_r + thick / 2; r += 1.f) {
      outline_circle(e.x, e.y, std::max(r, 0.f), e.colour, fade);
    }
    const float spark_r = R * 1.2f * ease;
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * 0.7853982f + 0.3926991f;
      fill_circle(e.x + spark_r * std::cos(a), e.y + spark_r * std::sin(a), 1.5f, towards_white(e.colour, 0.5f), fade);
    }
  }
  set_blend(saved);
}

}  // namespace dp
