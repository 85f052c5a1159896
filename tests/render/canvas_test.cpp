// Off-screen canvases: their life, drawing into and with them, and PNG files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "render_fixtures.h"

namespace dp {
namespace {

TEST(Canvas, LifeCycleAndDiscard) {
  Renderer r(100, 100);
  const CanvasId a = r.create_canvas(30, 20), b = r.create_canvas(2048, 768);
  ASSERT_NE(a, kNoCanvas);
  ASSERT_NE(a, b);
  EXPECT_TRUE(r.canvas_exists(a));
  EXPECT_EQ(r.canvas(b)->width(), 2048);
  EXPECT_EQ(r.canvas(a)->at(5, 5), (Rgba{0, 0, 0, 0}));  // new canvases are transparent
  EXPECT_EQ(r.create_canvas(0, 10), kNoCanvas);

  r.set_target(a);
  EXPECT_EQ(r.target(), a);
  r.free_canvas(a);
  EXPECT_FALSE(r.canvas_exists(a));
  EXPECT_EQ(r.target(), kNoCanvas);  // drawing goes back to the screen
  EXPECT_EQ(r.canvas(a), nullptr);
  const CanvasId c = r.create_canvas(30, 20);
  EXPECT_NE(c, a);  // a stale id never names a new canvas

  r.set_target(b);
  r.discard_canvases();
  EXPECT_FALSE(r.canvas_exists(b));
  EXPECT_FALSE(r.canvas_exists(c));
  EXPECT_EQ(r.target(), kNoCanvas);
  r.set_target(b);  // a lost id is ignored
  EXPECT_EQ(r.target(), kNoCanvas);
  r.fill_rect(0, 0, 10, 10, colors::red);  // lands on the screen
  EXPECT_EQ(r.screen().at(5, 5), (Rgba{255, 0, 0, 255}));
}

// Canvas coordinates are the canvas's own pixels: the screen's view does not apply.
TEST(Canvas, CoordinatesAreRawPixelsWhateverTheView) {
  Renderer r(200, 200);
  r.set_view({100, 50, 50, 50, 0, 0, 200, 200});  // magnified 4 times
  const CanvasId c = r.create_canvas(64, 64);
  r.set_target(c);
  r.fill_rect(10, 10, 12, 12, colors::white);
  const Surface& s = *r.canvas(c);
  EXPECT_EQ(s.at(10, 10).a, 255);
  EXPECT_EQ(s.at(11, 11).a, 255);
  EXPECT_EQ(s.at(12, 12).a, 0);
  EXPECT_EQ(s.at(9, 10).a, 0);
}

TEST(Canvas, ClearIgnoresBlendAndDrawCanvasTintsAndFades) {
  Renderer r(8, 8);
  const CanvasId c = r.create_canvas(4, 4);
  r.set_target(c);
  r.set_blend(BlendMode::additive());
  r.clear(Rgb{10, 20, 30}, 0.5f);
  r.clear(Rgb{200, 100, 50}, 1.f);  // replaces, does not add
  EXPECT_EQ(r.canvas(c)->at(3, 3), (Rgba{200, 100, 50, 255}));
  r.reset_target();
  r.set_blend(BlendMode::normal());
  r.clear(colors::black, 1.f);
  // tint (0, 255, 255), alpha 0.2 (51): s = (0, 100, 50, 51)
  // normal over black: (0, mul(100, 51), mul(50, 51), mul(51, 51) + mul(255, 204)) = (0, 20, 10, 214)
  r.draw_canvas(c, 2, 3, colors::aqua, 0.2f);
  EXPECT_EQ(r.screen().at(2, 3), (Rgba{0, 20, 10, 214}));
  EXPECT_EQ(r.screen().at(5, 6), (Rgba{0, 20, 10, 214}));
  EXPECT_EQ(r.screen().at(6, 7), (Rgba{0, 0, 0, 255}));  // canvas is 4 x 4 from (2, 3)
  EXPECT_EQ(r.screen().at(1, 3), (Rgba{0, 0, 0, 255}));
}

TEST(Canvas, DrawnOntoItselfReadsTheOldPixels) {
  Renderer r(8, 8);
  const CanvasId c = r.create_canvas(8, 1);
  Surface* s = r.canvas(c);
  for (int x = 0; x < 8; ++x) s->set(x, 0, {static_cast<uint8_t>(10 * x), 0, 0, 255});
  r.set_target(c);
  r.set_blend({BlendFactor::One, BlendFactor::Zero});
  r.draw_canvas(c, 1, 0);  // a shift right by one: each pixel takes its left neighbour
  for (int x = 1; x < 8; ++x) EXPECT_EQ(r.canvas(c)->at(x, 0).r, 10 * (x - 1));
}

TEST(Canvas, PngRoundTripIsExactAndAtomic) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(test::output_path("png_round_trip"));
  fs::remove_all(dir);
  fs::create_directories(dir);
  Renderer r(8, 8);
  const CanvasId c = r.create_canvas(37, 11);
  *r.canvas(c) = test::random_surface(37, 11, 99);
  const std::string path = (dir / "capture.png").string();
  ASSERT_TRUE(r.save_canvas_png(c, path));
  const std::optional<Surface> back = Surface::load_png(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(test::same_bytes(*back, *r.canvas(c)));  // straight alpha survives unchanged
  // Only the file itself is left: the temporary name was renamed over it.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    ++files;
    EXPECT_EQ(e.path().filename(), "capture.png");
  }
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(r.save_canvas_png(c, (dir / "no_such_folder" / "x.png").string()));
  EXPECT_FALSE(r.save_canvas_png(kNoCanvas, path));
  EXPECT_FALSE(Surface::load_png((dir / "missing.png").string()).has_value());
  std::ofstream(dir / "bad.png") << "not a picture";
  EXPECT_FALSE(Surface::load_png((dir / "bad.png").string()).has_value());
}

// Merged fills are finished before anyone looks at the pixels.
TEST(Canvas, PendingFillsAreFinishedBeforeReadsAndOtherDraws) {
  Renderer r(128, 128);
  const CanvasId c = r.create_canvas(128, 128);
  r.set_target(c);
  r.clear(colors::white, 1.f);
  r.set_blend({BlendFactor::Zero, BlendFactor::SrcAlpha});
  r.fill_rect(0, 0, 128, 128, colors::white, 0.5f);  // halves everything (128 / 255)
  r.fill_rect(0, 0, 128, 128, colors::white, 0.5f);
  const std::string path = test::output_path("pending_fill.png");
  ASSERT_TRUE(r.save_canvas_png(c, path));
  EXPECT_EQ(Surface::load_png(path)->at(64, 64), (Rgba{64, 64, 64, 64}));
  r.fill_rect(0, 0, 128, 128, colors::white, 0.5f);
  r.set_blend(BlendMode::normal());
  r.fill_rect(0, 0, 1, 1, colors::red);  // a different draw runs the pending one first
  EXPECT_EQ(r.canvas(c)->at(64, 64), (Rgba{32, 32, 32, 32}));
  EXPECT_EQ(r.canvas(c)->at(0, 0), (Rgba{255, 0, 0, 255}));
}

}  // namespace
}  // namespace dp
