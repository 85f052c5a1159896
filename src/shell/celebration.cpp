#include "shell/celebration.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/renderer.h"

namespace dp {

namespace {

constexpr std::array<Rgb, 6> kPaper{{
    {255, 214, 64}, {255, 120, 80}, {255, 96, 170}, {120, 220, 110}, {110, 200, 255}, {255, 255, 255},
}};
constexpr Rgb kDrop{120, 205, 250};
constexpr float kGravity = 0.22f;  // px per frame per frame: paper falls slowly
constexpr float kDrag = 0.985f;

}  // namespace

void Celebration::burst(Vec2 from, uint64_t seed) {
  random_.seed_with(seed);
  for (int i = 0; i < kPieces; ++i) {
    Piece p;
    p.at = {from.x + static_cast<float>(random_.range(-60, 60)), from.y};
    // Up and outwards, in a fan about 70 degrees either side of straight up.
    const float a = static_cast<float>(random_.range(-1.2, 1.2));
    const float speed = static_cast<float>(random_.range(7, 16));
    p.velocity = {speed * std::sin(a), -speed * std::cos(a)};
    p.angle = static_cast<float>(random_.range(0, 6.283));
    p.spin = static_cast<float>(random_.range(-0.35, 0.35));
    p.drop = i % 4 == 0;
    p.colour = p.drop ? kDrop : kPaper[static_cast<size_t>(random_.irange(0, kPaper.size() - 1))];
    p.age = -random_.irange(0, 8);  // not all in the same frame
    pieces_.push_back(p);
  }
}

void Celebration::step() {
  for (Piece& p : pieces_) {
    if (++p.age <= 0) continue;
    p.velocity.x *= kDrag;
    p.velocity.y = p.velocity.y * kDrag + kGravity;
    p.at = p.at + p.velocity;
    p.angle += p.spin;
  }
  std::erase_if(pieces_, [](const Piece& p) { return p.age >= kLifeFrames; });
}

void Celebration::draw(Renderer& r) const {
  r.set_blend(BlendMode::normal());
  for (const Piece& p : pieces_) {
    if (p.age <= 0) continue;
    // The last half second fades out.
    const float fade = std::clamp(static_cast<float>(kLifeFrames - p.age) / 30.f, 0.f, 1.f);
    if (p.drop) {
      r.fill_circle(p.at.x, p.at.y, 5.5f, p.colour, 0.9f * fade);
      r.fill_circle(p.at.x - 1.5f, p.at.y - 1.5f, 1.5f, colors::white, 0.8f * fade);
      continue;
    }
    // A strip seen turning: its length shrinks and grows as it tumbles.
    const float len = 3.f + 5.f * std::fabs(std::cos(p.angle * 1.7f));
    const float dx = len * std::cos(p.angle), dy = len * std::sin(p.angle);
    r.draw_line(p.at.x - dx, p.at.y - dy, p.at.x + dx, p.at.y + dy, 6.f, p.colour, fade);
  }
}

}  // namespace dp
