// An opaque backdrop laid again frame after frame is laid again only where the screen was drawn
// over since: the screens of every frame are those of the reference path, which lays it whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_fixtures.h"
#include "support/liquid_frame.h"

namespace dp {
namespace {

Surface opaque_picture(int w, int h, uint32_t seed) {
  Surface s = test::random_surface(w, h, seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.row(y)[4 * x + 3] = 255;
  return s;
}

// What happens between two frames, to the backdrop or to the renderer.
enum class Change { None, RepaintBackdrop, RepaintStrip, MoveBackdrop, FadeOnePixel, ScreenWrittenDirectly, SecondView, FastOff };

struct Case {
  const char* name;
  std::vector<Change> changes;  // one per frame, before it is drawn
};

// Draws `frames` frames: the backdrop, then things that move from frame to frame with every
// kind of screen write (rectangles, merged fills, outlines, circles, lines, pictures turned
// and 1:1, particles, text, a scissored clear, the liquid's passes).
std::vector<Surface> play(bool fast, const std::vector<Change>& changes) {
  Renderer r(320, 200);
  r.set_fast_paths(fast);
  Surface backdrop = opaque_picture(320, 200, 11);
  const Surface small = test::random_surface(40, 30, 3);
  Surface strip = test::random_surface(300, 40, 8);  // translucent, laid over the backdrop
  const Sprite& blob = test::blob_sprite();
  liquid_frame::Canvases canvases{320, 200};
  float bx = 0;
  std::vector<Surface> shots;
  for (size_t f = 0; f < changes.size(); ++f) {
    const int k = static_cast<int>(f);
    switch (changes[f]) {
      case Change::None: break;
      case Change::RepaintBackdrop: backdrop.set(5 + k, 7, Rgba{1, 2, 3, 255}); break;
      case Change::RepaintStrip: strip.set(5 + k, 3, Rgba{1, 2, 3, 90}); break;
      case Change::MoveBackdrop: bx += 1; break;
      case Change::FadeOnePixel: backdrop.set(100, 100, Rgba{200, 10, 10, 128}); break;
      case Change::ScreenWrittenDirectly: r.screen().set(300, 190, Rgba{9, 9, 9, 255}); break;
      case Change::SecondView: r.set_view({0, 0, 160, 200, 160, 0, 160, 200}); break;
      case Change::FastOff: r.set_fast_paths(false); break;
    }
    r.reset_target();
    r.set_blend(BlendMode::normal());
    r.draw_surface(backdrop, bx, 0);
    if (f % 3 == 1) r.fill_rect(100, 150, 140, 170, colors::red, 0.5f);  // under the strip, some frames
    r.draw_surface(strip, 10, 150);
    r.fill_rect(10.f + 7 * k, 20, 60.f + 7 * k, 70, Rgb{200, 40, 40}, 0.5f);
    for (int i = 0; i < 3; ++i) r.fill_rect(0, 150, 320, 200, Rgb{20, 20, 20}, 0.3f);  // merged
    r.outline_rect(200, 10.f + 3 * k, 260, 50.f + 3 * k, colors::white, 0.8f);
    r.fill_circle(250.f - 9 * k, 120, 14, colors::yellow, 0.7f);
    r.draw_line(0, 199.f - 5 * k, 319, 5.f * k, 2, colors::aqua, 0.6f);
    r.draw_surface(small, 140.f + 4 * k, 60);
    r.draw_sprite(blob, 0, 80, 140, 1.3f, 0.8f, 20.f * k);
    const std::vector<float> xy{30.f + k, 100, 290, 20.f + 6 * k};
    r.draw_particles(blob, 0, xy.data(), 2);
    r.set_scissor(260.f - 10 * k, 150, 300.f - 10 * k, 170);
    r.clear(colors::black, 1.f);
    r.reset_scissor();
    if (f % 2 == 0) liquid_frame::render(r, canvases, blob, liquid_frame::fake_pool(120 + 10 * k, 300, 190 - 3 * k));
    r.reset_target();
    r.set_blend(BlendMode::normal());
    shots.push_back(r.screen_pixels());
  }
  return shots;
}

TEST(Backdrop, EveryFrameMatchesTheWholeBackdropPath) {
  using C = Change;
  const Case cases[] = {
      {"still", {C::None, C::None, C::None, C::None, C::None}},
      {"strip repainted", {C::None, C::None, C::RepaintStrip, C::None, C::None, C::RepaintStrip, C::None}},
      {"backdrop repainted", {C::None, C::None, C::RepaintBackdrop, C::None, C::RepaintBackdrop}},
      {"backdrop moved", {C::None, C::None, C::MoveBackdrop, C::None}},
      {"backdrop no longer opaque", {C::None, C::None, C::FadeOnePixel, C::None}},
      {"screen written from outside", {C::None, C::None, C::ScreenWrittenDirectly, C::None}},
      {"other view", {C::None, C::None, C::SecondView, C::None}},
      {"fast paths switched off", {C::None, C::None, C::FastOff, C::None}},
  };
  for (const Case& c : cases) {
    const std::vector<Surface> want = play(false, c.changes), got = play(true, c.changes);
    ASSERT_EQ(want.size(), got.size());
    for (size_t f = 0; f < want.size(); ++f)
      EXPECT_TRUE(test::same_bytes(want[f], got[f])) << c.name << ", frame " << f;
  }
}

// The level bar: a translucent strip over the backdrop, buttons over the strip, a text over a
// button and a count over the strip, each laid 1:1 every frame and copied from what was kept
// while everything below it is as it was. Between frames what lies below changes in every
// way; every screen is the reference path's.
TEST(Backdrop, PicturesOverKeptPicturesMatchTheReference) {
  // TintStrip: that frame only, the strip comes tinted, so what lies under the buttons goes
  // from one kept picture to another and back without an unknown frame between. HideButton:
  // that frame the button is not drawn, so what it covered must show the strip again. Peek:
  // the screen is read, and drawn onto a canvas, between the strip and the button.
  enum class Change { None, UnderStrip, TintStrip, RepaintStrip, MoveButton, RepaintBackdrop, ScreenWritten, OverButton, Crowd, TurnedOff, HideButton, Peek };
  using C = Change;
  const std::vector<Change> changes = {C::None,         C::None, C::UnderStrip,      C::None,      C::None,
                                       C::TintStrip,    C::None, C::TintStrip,       C::None,      C::TintStrip,
                                       C::RepaintStrip, C::None, C::MoveButton,      C::None,      C::OverButton,
                                       C::None,         C::None, C::RepaintBackdrop, C::None,      C::ScreenWritten,
                                       C::None,         C::Crowd, C::None,           C::Crowd,     C::TintStrip,
                                       C::None,         C::HideButton, C::None,      C::Peek,      C::None,
                                       C::HideButton,   C::HideButton, C::None,      C::None,      C::TurnedOff,
                                       C::None};
  auto play = [&](bool fast) {
    Renderer r(320, 200);
    r.set_fast_paths(fast);
    Surface backdrop = opaque_picture(320, 200, 21);
    Surface strip = test::random_surface(320, 50, 22);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 320; ++x) strip.row(y)[4 * x + 3] = static_cast<uint8_t>(40 + (x + y) % 150);
    const Surface button = test::random_surface(37, 29, 23);
    const Surface badge = test::random_surface(11, 9, 24);
    float button_x = 50.3f;
    const CanvasId canvas = r.create_canvas(320, 200);
    std::vector<Surface> shots;
    for (size_t f = 0; f < changes.size(); ++f) {
      const int k = static_cast<int>(f);
      const bool under = changes[f] == C::UnderStrip, over = changes[f] == C::OverButton;
      switch (changes[f]) {
        case C::RepaintStrip: strip.set(60, 10, Rgba{1, 2, 3, 100}); break;
        case C::MoveButton: button_x += 1; break;
        case C::RepaintBackdrop: backdrop.set(70, 160, Rgba{4, 5, 6, 255}); break;
        case C::ScreenWritten: r.screen().set(75, 165, Rgba{9, 9, 9, 255}); break;
        case C::TurnedOff: r.set_fast_paths(false); break;
        default: break;
      }
      r.reset_target();
      r.set_blend(BlendMode::normal());
      const Surface& screen = r.screen_pixels();  // held across the draws below
      r.draw_surface(backdrop, 0, 0);
      r.fill_rect(10.f + 9 * k, 20, 40.f + 9 * k, 60, Rgb{200, 40, 40}, 0.5f);  // something moving above
      if (under) r.fill_rect(40, 155, 90, 175, colors::yellow, 0.5f);          // one frame, under the strip
      r.draw_surface(strip, 0, 150, changes[f] == C::TintStrip ? colors::orange : colors::white);
      if (changes[f] == C::Peek) {
        r.set_target(canvas);
        r.draw_surface(screen, 0, 0);
        r.reset_target();
        shots.push_back(*r.canvas(canvas));
        shots.push_back(r.screen_pixels());
      }
      // Hidden, and in the crowd's frames, what it covered shows the strip again.
      if (changes[f] != C::HideButton && changes[f] != C::Crowd) r.draw_surface(button, button_x, 160);
      r.draw_surface(badge, button_x + 30, 170, colors::orange, 0.8f);  // over the button and the strip
      r.draw_surface(badge, 200, 180);
      if (over) r.fill_circle(60, 170, 6, colors::aqua, 0.6f);
      r.draw_surface(badge, 250.f + (k % 2), 165);  // moves every frame
      // More than twice as many pictures as are kept: kept ones, the strip among them, are
      // forgotten and laid afresh.
      if (changes[f] == C::Crowd)
        for (int i = 0; i < 600; ++i)
          r.draw_surface(badge, static_cast<float>(i % 300), 20.f + static_cast<float>(50 * (i / 300) + (i * 13) % 40));
      shots.push_back(r.screen_pixels());
    }
    return shots;
  };
  const std::vector<Surface> want = play(false), got = play(true);
  ASSERT_EQ(want.size(), got.size());
  for (size_t f = 0; f < want.size(); ++f) EXPECT_TRUE(test::same_bytes(want[f], got[f])) << "frame " << f;
}

}  // namespace
}  // namespace dp
