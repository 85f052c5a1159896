// Shared helpers of the renderer tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/render/font.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_bank.h"

namespace dp::test {

inline const std::string kContent = DRIZZLEPOT_CONTENT_DIR;

// The game's own sprites, loaded once for all tests.
inline const SpriteBank& content_sprites() {
  static SpriteBank bank = [] {
    SpriteBank b;
    std::string error;
    EXPECT_TRUE(b.load(kContent, &error)) << error;
    return b;
  }();
  return bank;
}

inline const Sprite& blob_sprite() {
  const Sprite* s = content_sprites().find("spr_blob");
  EXPECT_NE(s, nullptr);
  static Sprite none;
  return s ? *s : none;
}

// Random bytes with plenty of the values the fast paths treat specially (0 and 255), and runs
// of one repeated pixel.
inline void fill_random(uint8_t* p, size_t pixels, std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255), pick(0, 9);
  for (size_t i = 0; i < pixels; ++i) {
    const int kind = pick(rng);
    for (int k = 0; k < 4; ++k) p[4 * i + k] = static_cast<uint8_t>(byte(rng));
    if (kind == 0) p[4 * i + 3] = 0;
    if (kind == 1) p[4 * i + 3] = 255;
    if (kind == 2 && i > 0) for (int k = 0; k < 4; ++k) p[4 * i + k] = p[4 * (i - 1) + k];
  }
  // Whole blocks of clear and of opaque pixels, as pictures have.
  for (size_t i = 0; i + 16 <= pixels; i += 64) {
    const uint8_t a = (i / 64) % 2 ? 255 : 0;
    for (size_t j = i; j < i + 16; ++j) p[4 * j + 3] = a;
  }
}

inline Surface random_surface(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  Surface s(w, h);
  fill_random(s.data(), static_cast<size_t>(w) * h, rng);
  return s;
}

inline bool same_bytes(const Surface& a, const Surface& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::equal(a.data(), a.data() + a.byte_size(), b.data());
}

// Where the output pictures of tests go (for a person to look at).
inline std::string output_path(const std::string& name) { return ::testing::TempDir() + name; }

}  // namespace dp::test
