// Ready-made effects that play by themselves: explosions.
//
// An explosion is a bright burst that lasts kExplosionFrames frames: a hot core that shrinks
// and an expanding ring with sparks, all fading out. Its size follows the usual small (0),
// medium (1) and large (2 and above) steps: the ring ends at a radius of 16, 32 or 64 room
// pixels (sizes in between scale smoothly).
#pragma once
#include <cstddef>
#include <vector>

#include "platform/types.h"

namespace dp {

inline constexpr int kExplosionFrames = 30;

struct Explosion {
  float x = 0.f, y = 0.f;
  float radius = 0.f;  // final ring radius, room pixels
  Rgb colour;
  int age = 0;  // frames since it started

  float progress() const { return static_cast<float>(age) / kExplosionFrames; }  // 0 .. <1
};

class Effects {
 public:
  void add_explosion(float x, float y, float size, Rgb colour);
  void step();  // ages every effect one frame and drops the finished ones
  void clear() { explosions_.clear(); }
  size_t count() const { return explosions_.size(); }
  const std::vector<Explosion>& explosions() const { return explosions_; }

  static float explosion_radius(float size);

 private:
  std::vector<Explosion> explosions_;
};

}  // namespace dp
