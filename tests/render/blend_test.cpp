// The blend arithmetic against values worked out by hand.
#include <gtest/gtest.h>

#include "platform/render/blend.h"
#include "platform/render/renderer.h"

namespace dp {
namespace {

using F = BlendFactor;

TEST(BlendArithmetic, ProductRoundsToNearestAndKeepsTheEnds) {
  EXPECT_EQ(mul8(255, 255), 255);
  EXPECT_EQ(mul8(200, 255), 200);
  EXPECT_EQ(mul8(200, 0), 0);
  EXPECT_EQ(mul8(128, 128), 64);  // 64.25
  EXPECT_EQ(mul8(160, 192), 120);  // 120.47
  EXPECT_EQ(mul8(160, 63), 40);    // 39.53
  EXPECT_EQ(mul8(1, 127), 0);      // 0.498
  EXPECT_EQ(mul8(1, 128), 1);      // 0.502
  EXPECT_EQ(alpha_to_byte(0.2f), 51);
  EXPECT_EQ(alpha_to_byte(0.5f), 128);
  EXPECT_EQ(alpha_to_byte(-1.f), 0);
  EXPECT_EQ(alpha_to_byte(7.f), 255);
}

// Source (200, 100, 50, 96) over destination (40, 80, 160, 192). By hand, mul(a, b) =
// round(a * b / 255):
//   factor        as source: mul(s, F)        as destination: mul(d, F)
//   Zero          0 0 0 0                     0 0 0 0
//   One           200 100 50 96               40 80 160 192
//   SrcColor      157 39 10 36                31 31 31 72
//   InvSrcColor   43 61 40 60                 9 49 129 120
//   SrcAlpha      75 38 19 36                 15 30 60 72
//   InvSrcAlpha   125 62 31 60                25 50 100 120
//   DstAlpha      151 75 38 72                30 60 120 145
//   InvDstAlpha   49 25 12 24                 10 20 40 47
//   DstColor      31 31 31 72                 6 25 100 145
//   InvDstColor   169 69 19 24                34 55 60 47
struct Case {
  F src, dst;
  Rgba expected;
};

TEST(BlendArithmetic, EveryFactorOnBothSidesMatchesTheHandValues) {
  const Rgba s{200, 100, 50, 96}, d{40, 80, 160, 192};
  const Case cases[] = {
      // each factor alone as the source factor
      {F::Zero, F::Zero, {0, 0, 0, 0}},
      {F::One, F::Zero, {200, 100, 50, 96}},
      {F::SrcColor, F::Zero, {157, 39, 10, 36}},
      {F::InvSrcColor, F::Zero, {43, 61, 40, 60}},
      {F::SrcAlpha, F::Zero, {75, 38, 19, 36}},
      {F::InvSrcAlpha, F::Zero, {125, 62, 31, 60}},
      {F::DstAlpha, F::Zero, {151, 75, 38, 72}},
      {F::InvDstAlpha, F::Zero, {49, 25, 12, 24}},
      {F::DstColor, F::Zero, {31, 31, 31, 72}},
      {F::InvDstColor, F::Zero, {169, 69, 19, 24}},
      // each factor alone as the destination factor
      {F::Zero, F::One, {40, 80, 160, 192}},
      {F::Zero, F::SrcColor, {31, 31, 31, 72}},
      {F::Zero, F::InvSrcColor, {9, 49, 129, 120}},
      {F::Zero, F::SrcAlpha, {15, 30, 60, 72}},
      {F::Zero, F::InvSrcAlpha, {25, 50, 100, 120}},
      {F::Zero, F::DstAlpha, {30, 60, 120, 145}},
      {F::Zero, F::InvDstAlpha, {10, 20, 40, 47}},
      {F::Zero, F::DstColor, {6, 25, 100, 145}},
      {F::Zero, F::InvDstColor, {34, 55, 60, 47}},
      // pairs: the sum, saturated at 255
      {F::SrcAlpha, F::InvSrcAlpha, {100, 88, 119, 156}},  // normal
      {F::SrcAlpha, F::One, {115, 118, 179, 228}},         // additive
      {F::InvSrcAlpha, F::DstAlpha, {155, 122, 151, 205}},
      {F::DstColor, F::InvDstColor, {65, 86, 91, 119}},
      {F::InvDstAlpha, F::SrcColor, {80, 56, 43, 96}},
      {F::SrcColor, F::InvSrcColor, {166, 88, 139, 156}},
      {F::One, F::One, {240, 180, 210, 255}},              // 96 + 192 saturates
      {F::DstAlpha, F::One, {191, 155, 198, 255}},         // 72 + 192 saturates
      {F::One, F::DstColor, {206, 125, 150, 241}},
  };
  for (const Case& c : cases) {
    const Rgba got = blend_pixel(s, d, BlendMode{c.src, c.dst});
    EXPECT_EQ(got, c.expected) << "factors " << int(c.src) << ", " << int(c.dst) << ": got " << int(got.r) << " "
                               << int(got.g) << " " << int(got.b) << " " << int(got.a);
  }
}

TEST(BlendArithmetic, PresetsAndPersistence) {
  EXPECT_EQ(BlendMode::normal(), (BlendMode{F::SrcAlpha, F::InvSrcAlpha}));
  EXPECT_EQ(BlendMode::additive(), (BlendMode{F::SrcAlpha, F::One}));
  Renderer r(64, 64);
  EXPECT_EQ(r.blend(), BlendMode::normal());
  const BlendMode sharpen{F::InvSrcAlpha, F::DstAlpha};
  r.set_blend(sharpen);
  const CanvasId c = r.create_canvas(8, 8);
  r.set_target(c);
  r.fill_rect(0, 0, 8, 8, colors::red);
  r.reset_target();
  EXPECT_EQ(r.blend(), sharpen);  // drawing and target changes leave it alone
}

// A drawn pixel goes through tint and alpha first: s = (mul(p, tint), mul(p_a, alpha8)).
TEST(BlendArithmetic, TintAndAlphaApplyBeforeTheBlend) {
  Renderer r(4, 4);
  const CanvasId c = r.create_canvas(1, 1);
  r.set_target(c);
  r.clear(Rgb{40, 80, 160}, 192.f / 255.f);
  r.set_blend(BlendMode::normal());
  Surface src(1, 1);
  src.set(0, 0, {200, 100, 50, 255});
  // tint (255, 128, 255), alpha 96/255: s = (200, 50, 50, 96)
  r.draw_surface(src, 0, 0, Rgb{255, 128, 255}, 96.f / 255.f);
  // normal: (75 + 25, mul(50, 96) + 50, mul(50, 96) + 100, 36 + 120) = (100, 69, 119, 156)
  EXPECT_EQ(r.canvas(c)->at(0, 0), (Rgba{100, 69, 119, 156}));
}

}  // namespace
}  // namespace dp
