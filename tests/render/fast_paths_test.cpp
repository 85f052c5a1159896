// The fast paths give exactly the bytes of the reference arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/render/fill_table.h"
#include "platform/render/pixel_rows.h"
#include "render_fixtures.h"
#include "support/liquid_frame.h"

namespace dp {
namespace {

using F = BlendFactor;

std::vector<BlendMode> all_modes() {
  std::vector<BlendMode> m;
  for (int s = 0; s < kBlendFactorCount; ++s) {
    for (int d = 0; d < kBlendFactorCount; ++d) m.push_back({static_cast<F>(s), static_cast<F>(d)});
  }
  return m;
}

// Rows of odd lengths (vector blocks plus a tail), random pixels, every factor pair, with and
// without a tint.
TEST(FastPaths, RowBlendMatchesReferenceForEveryFactorPair) {
  std::mt19937 rng(7);
  const SourceTint tints[] = {SourceTint{}, SourceTint{255, 255, 255, 51}, SourceTint{0, 255, 255, 51},
                              SourceTint{13, 200, 77, 255}, SourceTint{90, 40, 250, 0}};
  for (const BlendMode m : all_modes()) {
    for (const SourceTint t : tints) {
      for (const int n : {1, 7, 8, 67, 300, 1280}) {
        std::vector<uint8_t> src(4 * n), dst(4 * n);
        for (const int opaque : {0, 1, 2}) {  // random alpha, opaque rows, opaque runs
          test::fill_random(src.data(), n, rng);
          test::fill_random(dst.data(), n, rng);
          for (int i = 0; opaque > 0 && i < n; ++i)
            if (opaque == 1 || (i / 20) % 3 != 1 || i % 7 == 0) src[4 * i + 3] = 255;
          std::vector<uint8_t> want = dst, got = dst;
          blend_row_reference(src.data(), want.data(), n, t, m);
          blend_row_fast(src.data(), got.data(), n, t, m);
          ASSERT_EQ(want, got) << "factors " << int(m.src) << "," << int(m.dst) << " n " << n
                               << " opaque " << opaque;
        }
      }
    }
  }
}

// Every (source byte, destination byte) pair through the vector kernel once: the division by
// 255 is exact over its whole range.
TEST(FastPaths, KernelProductIsExactForAllBytePairs) {
  std::vector<uint8_t> src(256 * 4), dst(256 * 4), want, got;
  for (int a = 0; a < 256; ++a) {
    for (int i = 0; i < 256; ++i) {
      src[4 * i] = src[4 * i + 1] = src[4 * i + 2] = static_cast<uint8_t>(a);
      src[4 * i + 3] = static_cast<uint8_t>(i);
      dst[4 * i] = dst[4 * i + 1] = dst[4 * i + 2] = dst[4 * i + 3] = static_cast<uint8_t>(i);
    }
    for (const BlendMode m : {BlendMode{F::SrcColor, F::DstAlpha}, BlendMode{F::SrcAlpha, F::InvSrcColor}}) {
      want = dst;
      got = dst;
      blend_row_reference(src.data(), want.data(), 256, SourceTint{}, m);
      blend_row_fast(src.data(), got.data(), 256, SourceTint{}, m);
      ASSERT_EQ(want, got) << "source byte " << a;
    }
  }
}

TEST(FastPaths, SourceTermAddMatchesAdditiveBlend) {
  std::mt19937 rng(11);
  for (const SourceTint t : {SourceTint{}, SourceTint{0, 255, 255, 51}}) {
    for (const F fs : {F::SrcAlpha, F::One, F::SrcColor, F::InvSrcAlpha}) {
      const BlendMode m{fs, F::One};
      ASSERT_TRUE(blend_is_source_term_add(m));
      const int n = 77;
      std::vector<uint8_t> src(4 * n), dst(4 * n), term(4 * n);
      test::fill_random(src.data(), n, rng);
      test::fill_random(dst.data(), n, rng);
      std::vector<uint8_t> want = dst;
      blend_row_reference(src.data(), want.data(), n, t, m);
      source_term_row(src.data(), term.data(), n, t, m);
      add_term_row(term.data(), dst.data(), n);
      ASSERT_EQ(want, dst);
    }
  }
  EXPECT_FALSE(blend_is_source_term_add(BlendMode::normal()));
  EXPECT_FALSE((blend_is_source_term_add({F::DstColor, F::One})));
}

// The liquid's highlight row in one kernel: the bytes of the steps one by one, for the rim and
// the echo, with and without a cut source and a screen row, faded and tinted, on rows of
// clear, opaque and random pixels.
TEST(FastPaths, HighlightRowMatchesTheStepsOneByOne) {
  std::mt19937 rng(23);
  const BlendMode cuts[] = {{F::Zero, F::InvSrcAlpha}, {F::SrcAlpha, F::SrcAlpha}};
  for (const BlendMode cut : cuts) {
    ASSERT_TRUE(highlight_row_has_fast_form(cut, Rgba{255, 255, 255, 0}) || !fast_kernels_available());
    for (const int n : {1, 5, 8, 13, 64, 301}) {
      for (int variant = 0; variant < 16; ++variant) {
        std::vector<uint8_t> liquid(4 * n), source(4 * n), screen(4 * n);
        test::fill_random(liquid.data(), n, rng);
        test::fill_random(source.data(), n, rng);
        test::fill_random(screen.data(), n, rng);
        if (variant & 4) {  // mostly clear liquid, as around a body of water
          for (int i = 0; i < n; ++i)
            if ((i / 9) % 3 != 0) liquid[4 * i + 3] = source[4 * i + 3] = 0;
        }
        if (variant & 8) {  // full white runs, as deep inside the water
          for (int i = 0; i < n; ++i)
            if ((i / 11) % 2 == 0) std::fill_n(liquid.begin() + 4 * i, 4, uint8_t{255});
        }
        HighlightRow row;
        row.liquid = liquid.data();
        row.cut = variant & 1 ? source.data() : nullptr;
        row.n = n;
        row.clear = {255, 255, 255, 0};
        row.cut_mode = cut;
        row.high_tint = SourceTint::of(colors::white, 0.2f);
        row.liquid_tint = variant & 2 ? SourceTint::of(colors::aqua, 0.2f) : SourceTint{};
        std::vector<uint8_t> want_high(4 * n, 7), got_high(4 * n, 9), want_screen = screen, got_screen = screen;
        HighlightRow want = row, got = row;
        want.high = want_high.data();
        got.high = got_high.data();
        const bool with_screen = variant != 3;
        want.screen = with_screen ? want_screen.data() : nullptr;
        got.screen = with_screen ? got_screen.data() : nullptr;
        highlight_row_reference(want);
        highlight_row_fast(got);
        ASSERT_EQ(want_high, got_high) << "cut " << int(cut.src) << " n " << n << " variant " << variant;
        ASSERT_EQ(want_screen, got_screen) << "cut " << int(cut.src) << " n " << n << " variant " << variant;
      }
    }
  }
  EXPECT_FALSE(highlight_row_has_fast_form(BlendMode::normal(), Rgba{255, 255, 255, 0}));
  EXPECT_FALSE(highlight_row_has_fast_form({F::Zero, F::InvSrcAlpha}, Rgba{255, 255, 255, 10}));
}

// n fills through one table give the bytes of n reference fills, for opaque and faded sources.
TEST(FastPaths, FillTableEqualsRepeatedReferenceFills) {
  std::mt19937 rng(3);
  const struct { BlendMode mode; Rgba colour; int passes; } cases[] = {
      {{F::InvSrcAlpha, F::DstAlpha}, {255, 255, 255, 255}, 6},  // alpha sharpening
      {{F::InvSrcAlpha, F::DstColor}, {255, 255, 255, 255}, 6},  // colour sharpening
      {{F::InvSrcAlpha, F::DstAlpha}, {10, 20, 30, 200}, 3},
      // Other opaque sources whose term vanishes, their factors read the source or the destination.
      {{F::InvSrcAlpha, F::SrcColor}, {10, 200, 130, 255}, 4},
      {{F::InvSrcAlpha, F::InvDstColor}, {90, 20, 250, 255}, 3},
      {BlendMode::normal(), {200, 30, 90, 77}, 2},
      {{F::DstColor, F::InvSrcColor}, {120, 250, 3, 140}, 4},
      {BlendMode::additive(), {9, 9, 9, 9}, 5},
  };
  for (const auto& c : cases) {
    const FillTable table(c.mode, c.colour, c.passes);
    const int n = 4093;  // the last pixels not a whole block of eight
    std::vector<uint8_t> row(4 * n);
    test::fill_random(row.data(), n, rng);
    std::vector<uint8_t> want = row;
    for (int p = 0; p < c.passes; ++p) fill_row_reference(c.colour, want.data(), n, c.mode);
    table.apply_row(row.data(), n);
    ASSERT_EQ(want, row) << "factors " << int(c.mode.src) << "," << int(c.mode.dst);
    // Several rows at once, with bytes between them that must stay: blocks needing the fills
    // are gathered across rows, some rows all clear or all opaque.
    const int w = 203, rows = 9, stride_px = 211;
    std::vector<uint8_t> strip(4 * static_cast<size_t>(stride_px) * rows);
    test::fill_random(strip.data(), stride_px * rows, rng);
    for (int x = 0; x < w; ++x) {
      strip[4 * (2 * stride_px + x) + 3] = 0;
      strip[4 * (5 * stride_px + x) + 3] = 255;
    }
    std::vector<uint8_t> strip_want = strip;
    for (int y = 0; y < rows; ++y)
      for (int p = 0; p < c.passes; ++p)
        fill_row_reference(c.colour, strip_want.data() + 4 * static_cast<size_t>(y) * stride_px, w, c.mode);
    table.apply_rows(strip.data(), 4 * static_cast<size_t>(stride_px), w, rows);
    ASSERT_EQ(strip_want, strip) << "rows, factors " << int(c.mode.src) << "," << int(c.mode.dst);
  }
}

// A frame with every kind of draw, in the fast and the reference path: the same bytes.
Surface draw_mixed_frame(bool fast) {
  Renderer r(640, 400);
  r.set_fast_paths(fast);
  const Sprite& blob = test::blob_sprite();
  liquid_frame::Canvases c{640, 400};
  liquid_frame::draw_backdrop(r);
  liquid_frame::render(r, c, blob, liquid_frame::fake_pool(700, 640, 390));
  r.set_view({0, 0, 320, 200, 0, 0, 640, 400});  // magnified twice
  r.draw_sprite(blob, 0, 100, 60, 1.5f, 0.7f, 33.f, colors::orange, 0.8f);
  r.draw_particles(blob, 0, std::vector<float>{10, 10, 20, 15, 300, 190}.data(), 3, colors::red, 0.5f);
  r.reset_view();
  const Surface noise = test::random_surface(200, 150, 5);
  for (const BlendMode m : {BlendMode::normal(), BlendMode::additive(), BlendMode{F::DstColor, F::InvSrcAlpha},
                            BlendMode{F::Zero, F::InvSrcAlpha}, BlendMode{F::InvDstAlpha, F::SrcColor}}) {
    r.set_blend(m);
    r.draw_surface(noise, 37.3f + int(m.src) * 40, 21.6f + int(m.dst) * 9, Rgb{200, 255, 90}, 0.9f);
    r.draw_sprite(blob, 0, 500, 300, 3.f, 3.f, 10.f);
    r.fill_rect(10, 300, 630, 390, Rgb{12, 200, 100}, 0.4f);
    r.fill_circle(320, 200, 60, Rgb{240, 10, 10}, 0.6f);
    r.draw_line(0, 0, 640, 400, 5, colors::yellow, 0.7f);
  }
  r.set_blend({F::InvSrcAlpha, F::DstColor});
  for (int i = 0; i < 3; ++i) r.fill_rect(0, 0, 640, 400, colors::white);
  return r.screen();
}

TEST(FastPaths, WholeFramesAreByteIdenticalAcrossPaths) {
  EXPECT_TRUE(test::same_bytes(draw_mixed_frame(false), draw_mixed_frame(true)));
}

// The liquid frame of a main level (1280 x 768, 3000 blobs) in both paths.
TEST(FastPaths, MainLevelLiquidFrameIsByteIdentical) {
  const Sprite& blob = test::blob_sprite();
  const std::vector<float> pool = liquid_frame::fake_pool(3000);
  auto frame = [&](bool fast) {
    Renderer r(1280, 768);
    r.set_fast_paths(fast);
    liquid_frame::Canvases c;
    liquid_frame::draw_backdrop(r);
    liquid_frame::render(r, c, blob, pool);
    return r.screen();
  };
  EXPECT_TRUE(test::same_bytes(frame(false), frame(true)));
}

}  // namespace
}  // namespace dp
