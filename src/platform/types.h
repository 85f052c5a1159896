// Small value types shared by every part of the engine and the game.
#pragma once
#include <cstdint>

namespace dp {

// A point or vector in room pixels (x right, y down) unless a name says otherwise.
struct Vec2 {
  float x = 0.f;
  float y = 0.f;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }

// An RGB colour; alpha travels separately as a float in 0..1, as every drawing call takes it.
struct Rgb {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  friend bool operator==(Rgb, Rgb) = default;
};

namespace colors {
inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb red{255, 0, 0};
inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb aqua{0, 255, 255};
inline constexpr Rgb yellow{255, 255, 0};
inline constexpr Rgb orange{255, 160, 64};
inline constexpr Rgb green{0, 128, 0};
}  // namespace colors

// Entities are referred to by id. Ids start high so that 0 (the "empty" of several point
// tables) never names a live entity.
using EntityId = int32_t;
inline constexpr EntityId kNoEntity = -4;
inline constexpr EntityId kFirstEntityId = 100000;

}  // namespace dp
