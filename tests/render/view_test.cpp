// Views and ports: the room as the screen shows it.
#include <gtest/gtest.h>

#include "render_fixtures.h"

namespace dp {
namespace {

// Bounding box of the pixels that differ from `background`: x0, y0, x1, y1 (exclusive), or
// all zero when none do.
struct Box { int x0 = 0, y0 = 0, x1 = 0, y1 = 0; };
Box painted(const Surface& s, Rgba background) {
  Box b{s.width(), s.height(), 0, 0};
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      if (s.at(x, y) == background) continue;
      b.x0 = std::min(b.x0, x); b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x + 1); b.y1 = std::max(b.y1, y + 1);
    }
  }
  if (b.x1 == 0) return {};
  return b;
}

TEST(View, MagnifiedViewScalesAndPortClips) {
  Renderer r(1280, 768);
  r.clear(colors::black, 1.f);
  // First viewport: room (100, 100)..(300, 250) shown magnified 2x in the port at (0, 0).
  r.set_view({100, 100, 200, 150, 0, 0, 400, 300});
  r.fill_rect(110, 120, 120, 125, colors::red);  // -> screen (20, 40)..(40, 50)
  Box b = painted(r.screen(), {0, 0, 0, 255});
  EXPECT_EQ(b.x0, 20); EXPECT_EQ(b.y0, 40); EXPECT_EQ(b.x1, 40); EXPECT_EQ(b.y1, 50);
  // A shape reaching past the view is cut at the port's edge.
  r.fill_rect(250, 200, 900, 900, colors::red);
  b = painted(r.screen(), {0, 0, 0, 255});
  EXPECT_EQ(b.x1, 400);
  EXPECT_EQ(b.y1, 300);
  // Second viewport: the same room 1:1 in a port at (800, 400); the first port is left alone.
  r.set_view({0, 0, 400, 300, 800, 400, 400, 300});
  r.fill_circle(200, 150, 10, colors::blue);
  EXPECT_EQ(r.screen().at(1000, 550), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(r.screen().at(200, 150), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(r.screen().at(799, 550), (Rgba{0, 0, 0, 255}));
}

TEST(View, SpritesScaleWithTheViewAndKeepTheirOrigin) {
  Renderer r(400, 400);
  r.clear(colors::black, 1.f);
  Sprite s;
  s.width = 4; s.height = 2; s.xorigin = 2; s.yorigin = 1;
  s.frames.emplace_back(4, 2);
  s.frames[0].fill({255, 255, 255, 255});
  r.set_view({0, 0, 100, 100, 0, 0, 400, 400});  // 4x
  r.draw_sprite(s, 0, 50, 50);  // origin at room (50, 50) = screen (200, 200); 16 x 8 px
  const Box b = painted(r.screen(), {0, 0, 0, 255});
  EXPECT_EQ(b.x0, 192); EXPECT_EQ(b.x1, 208);
  EXPECT_EQ(b.y0, 196); EXPECT_EQ(b.y1, 204);
}

// Rooms 1024, 1280 and 2048 wide: a view scrolled over a wide room shows the right part.
TEST(View, WideRoomsScrollUnderTheView) {
  for (const int room_w : {1024, 1280, 2048}) {
    Renderer r(1024, 768);
    r.clear(colors::black, 1.f);
    const float view_x = static_cast<float>(room_w - 1024);
    r.set_view({view_x, 0, 1024, 768, 0, 0, 1024, 768});
    r.fill_rect(static_cast<float>(room_w) - 10, 700, static_cast<float>(room_w), 710, colors::green);
    r.fill_rect(0, 0, 10, 10, colors::green);  // the room's left edge, off screen when scrolled
    const Box b = painted(r.screen(), {0, 0, 0, 255});
    EXPECT_EQ(b.x1, 1024) << room_w;
    EXPECT_EQ(b.y1, 710) << room_w;
    EXPECT_EQ(r.screen().at(5, 5) == (Rgba{0, 128, 0, 255}), room_w == 1024) << room_w;
  }
}

TEST(View, PointConversionRoundTrips) {
  const ViewTransform v{300, 40, 512, 384, 100, 50, 1024, 768};
  const Vec2 room{427.5f, 233.25f};
  const Vec2 screen = v.room_to_screen(room);
  EXPECT_FLOAT_EQ(screen.x, 100 + (427.5f - 300) * 2);
  EXPECT_FLOAT_EQ(screen.y, 50 + (233.25f - 40) * 2);
  const Vec2 back = v.screen_to_room(screen);
  EXPECT_FLOAT_EQ(back.x, room.x);
  EXPECT_FLOAT_EQ(back.y, room.y);
}

}  // namespace
}  // namespace dp
