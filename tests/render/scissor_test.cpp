// The scissor limits drawing and clearing to a rectangle of room coordinates.
#include <gtest/gtest.h>

#include "platform/render/renderer.h"

namespace dp {
namespace {

TEST(Scissor, LimitsClearAndDrawingOnCanvasAndScreen) {
  Renderer r(200, 100);
  const CanvasId c = r.create_canvas(100, 100);
  r.set_target(c);
  r.clear(colors::red, 1.f);
  r.set_scissor(10, 20, 30, 40);
  r.clear(colors::white, 0.f);
  r.fill_rect(0, 0, 100, 100, colors::blue, 1.f);
  r.reset_scissor();
  const Surface& s = *r.canvas(c);
  EXPECT_EQ(s.at(10, 20), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(s.at(29, 39), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(s.at(30, 39), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(s.at(9, 25), (Rgba{255, 0, 0, 255}));

  // On the screen the rectangle goes through the view: here the room is shown at 2x.
  r.reset_target();
  r.set_view({0, 0, 100, 50, 0, 0, 200, 100});
  r.clear(colors::black, 1.f);
  r.set_scissor(10, 10, 20, 20);
  r.fill_rect(0, 0, 100, 50, colors::white, 1.f);
  r.reset_scissor();
  const Surface& screen = r.screen();
  EXPECT_EQ(screen.at(20, 20), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(screen.at(39, 39), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(screen.at(40, 40), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(screen.at(19, 30), (Rgba{0, 0, 0, 255}));
}

}  // namespace
}  // namespace dp
