// Pictures of a water scene: the bodies as flat shapes (static grey, moving orange) and every
// particle as a disc of its radius, written as PNG files without any library.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/particles/particle_system.h"

namespace dp::support {

struct Picture {
  int width = 1280, height = 768;
  std::vector<uint8_t> px;  // RGBA
  Picture(int w = 1280, int h = 768);
  void clear(uint8_t r, uint8_t g, uint8_t b);
  void dot(int x, int y, uint8_t r, uint8_t g, uint8_t b);
  void disc(float cx, float cy, float rad, uint8_t r, uint8_t g, uint8_t b);
  void polygon(const std::vector<b2Vec2>& v, uint8_t r, uint8_t g, uint8_t b);
  bool write_png(const std::string& path) const;
};

// The world's fixtures and the particles of category 1 (in their own colours when `colours`).
void draw_scene(Picture& p, b2World& world, const particles::ParticleSystem& ps, float radius,
                bool colours = false);

}  // namespace dp::support
