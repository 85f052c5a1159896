/*
 * Keeps the running explosions in a list; each step ages them and drops those past their last
 * frame.
 */
#include "platform/render/effects.h"

#include <algorithm>
#include <cmath>

namespace dp {

// 16 * 2^size for size in 0..2: small 16, medium 32, large 64.
float Effects::explosion_radius(float size) {
  const float s = std::isfinite(size) ? std::clamp(size, 0.f, 2.f) : 0.f;
  return 16.f * std::exp2(s);
}

void Effects::add_explosion(float x, float y, float size, Rgb colour) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  explosions_.push_back({x, y, explosion_radius(size), colour, 0});
}

void Effects::step() {
  for (Explosion& e : explosions_) ++e.age;
  // The thirtieth step removes an explosion, so progress() stays below 1 for those kept.
  std::erase_if(explosions_, [](const Explosion& e) { return e.age >= kExplosionFrames; });
}

}  // namespace dp
