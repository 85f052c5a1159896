// The layered liquid renderer on its own: a real particle world and the game's blob pictures,
// checked by the pixels of its canvases and of the screen.
#include "liquid/liquid_renderer.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "liquid/render_configs.h"
#include "platform/particles/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_bank.h"

namespace dp {
namespace {

const SpriteBank& sprites() {
  static SpriteBank bank = [] {
    SpriteBank b;
    std::string error;
    EXPECT_TRUE(b.load(DRIZZLEPOT_CONTENT_DIR, &error)) << error;
    return b;
  }();
  return bank;
}

class LiquidRenderTest : public ::testing::Test {
 protected:
  LiquidRenderTest() : world_(b2Vec2(0, 10)), particles_(world_), renderer_(1280, 768) {}

  // A block of still water as the basin fill lays it: rows 8 px apart, particles 16 px apart,
  // x from 200 to 456 and y from 300 to 396.
  void pour_block(ParticleList& list, int category = 1) {
    for (float y = 300; y <= 396; y += 8)
      for (float x = 200; x <= 456; x += 16)
        list.create(particles_, NewParticle{0, {x, y}, {0, 0}, colors::white, 1.f, category});
  }
  LiquidScene scene(const ParticleList* list = nullptr, ParticleVisitor visit = {}, float left = 0) {
    return LiquidScene{renderer_, sprites(), particles_, list, std::move(visit), left};
  }
  Rgba water_px(const LiquidRenderer& r, int x, int y, size_t layer = 0) {
    return renderer_.canvas(r.water(layer))->at(x, y);
  }
  Rgba highlight_px(const LiquidRenderer& r, int x, int y, size_t i = 0) {
    return renderer_.canvas(r.highlights(i))->at(x, y);
  }

  b2World world_;
  particles::ParticleSystem particles_;
  Renderer renderer_;
};

TEST_F(LiquidRenderTest, WaterIsOneBodyWithAHardOutlineAndARimOnTop) {
  ParticleList list;
  pour_block(list);
  LiquidRenderer r(standard_liquid_config(0));
  r.create_canvases(renderer_);
  r.render(scene());

  // Between the particles of the block the liquid is opaque; far from it, nothing.
  for (int x = 210; x < 450; x += 5) EXPECT_EQ(water_px(r, x, 350).a, 255) << x;
  EXPECT_EQ(water_px(r, 100, 350).a, 0);
  EXPECT_EQ(water_px(r, 328, 250).a, 0);

  // The outline is hard: along a row the alpha goes from almost nothing to almost full within
  // three pixels at the left edge.
  int first_visible = -1, first_full = -1;
  for (int x = 170; x < 220; ++x) {
    const uint8_t a = water_px(r, x, 350).a;
    if (first_visible < 0 && a > 16) first_visible = x;
    if (first_full < 0 && a > 239) first_full = x;
  }
  ASSERT_GE(first_visible, 0);
  ASSERT_GE(first_full, 0);
  EXPECT_LE(first_full - first_visible, 3);

  // The rim: along the upper surface a band 4 px deep, nothing deeper inside the body.
  int top = -1;
  for (int y = 270; y < 320 && top < 0; ++y)
    if (water_px(r, 328, y).a > 127) top = y;
  ASSERT_GE(top, 0);
  for (int dy = 0; dy < 4; ++dy) EXPECT_GT(highlight_px(r, 328, top + dy).a, 0) << dy;
  EXPECT_EQ(highlight_px(r, 328, top + 12).a, 0);
  EXPECT_EQ(highlight_px(r, 328, 350).a, 0);

  // On the screen the water is lighter and bluer than what lies behind it.
  renderer_.reset_target();
  renderer_.set_blend(BlendMode::normal());
  renderer_.clear(Rgb{30, 34, 48}, 1.f);
  r.render(scene());
  const Rgba inside = renderer_.screen().at(328, 350);
  const Rgba outside = renderer_.screen().at(100, 350);
  EXPECT_EQ(outside, (Rgba{30, 34, 48, 255}));
  EXPECT_GT(inside.g, outside.g + 20);
  EXPECT_GT(inside.b, outside.b + 20);
  EXPECT_EQ(renderer_.blend(), BlendMode::normal());
}

TEST_F(LiquidRenderTest, EchoHighlightLiesAboveTheBodyInsteadOfInsideIt) {
  ParticleList list;
  pour_block(list);
  LiquidRenderConfig echo = standard_liquid_config(0);
  echo.highlight = Highlight::Echo;
  LiquidRenderer rim(standard_liquid_config(0)), shifted(echo);
  for (LiquidRenderer* r : {&rim, &shifted}) {
    r->create_canvases(renderer_);
    r->render(scene());
  }
  int top = -1;
  for (int y = 270; y < 320 && top < 0; ++y)
    if (water_px(rim, 328, y).a > 127) top = y;
  ASSERT_GE(top, 0);
  EXPECT_EQ(highlight_px(rim, 328, top - 2).a, 0);
  EXPECT_GT(highlight_px(shifted, 328, top - 2).a, 0);  // the copy shifted up by 4
  EXPECT_GT(highlight_px(shifted, 328, 350).a, 0);      // and the body itself
}

TEST_F(LiquidRenderTest, LostCanvasesAreRebuiltAndShowTheWaterInTheSameFrame) {
  ParticleList list;
  pour_block(list);
  LiquidRenderer r(standard_liquid_config(0));
  r.create_canvases(renderer_);
  r.render(scene());
  const CanvasId before = r.water();

  renderer_.discard_canvases();
  renderer_.reset_target();
  renderer_.clear(Rgb{30, 34, 48}, 1.f);
  r.render(scene());
  EXPECT_NE(r.water(), before);
  EXPECT_EQ(r.rebuilds(), 1);
  ASSERT_NE(renderer_.canvas(r.water()), nullptr);
  EXPECT_EQ(renderer_.canvas(r.water())->width(), 1280);
  EXPECT_EQ(water_px(r, 328, 350).a, 255);
  EXPECT_GT(renderer_.screen().at(328, 350).g, 34 + 20);
}

TEST_F(LiquidRenderTest, WideCanvasSharpensOnlyTheWindowAtTheFirstView) {
  // One lone particle outside the window and one inside: the faint fringe of a blob survives
  // only where no sharpening runs.
  ParticleList list;
  list.create(particles_, NewParticle{256, {300, 300}, {0, 0}, colors::white, 1.f, 1});
  list.create(particles_, NewParticle{256, {1300, 300}, {0, 0}, colors::white, 1.f, 1});
  LiquidRenderer r(*liquid_render_config_of("rock_border_water_part_2048_cntrl"));
  r.create_canvases(renderer_);
  ASSERT_EQ(renderer_.canvas(r.water())->width(), 2048);
  r.render(scene(nullptr, {}, 1000));  // the window is x 1000 .. 2024
  EXPECT_GT(water_px(r, 300 + 12, 300).a, 0);
  EXPECT_EQ(water_px(r, 1300 + 12, 300).a, 0);
  EXPECT_GT(water_px(r, 1300, 300).a, 200);  // the dense middle stays
}

TEST_F(LiquidRenderTest, PerParticleSourceVisitsInOrderAndPlacesOnTheChosenCanvas) {
  ParticleList list;
  pour_block(list);
  LiquidRenderConfig c = *liquid_render_config_of("water_cntrl_my_surface");
  ASSERT_EQ(c.layers.size(), 2u);
  LiquidRenderer r(c);
  r.create_canvases(renderer_);
  EXPECT_EQ(r.highlight_count(), 1u);

  std::vector<int> seen;
  // Left half on the first canvas, right half on the second, the top row left out.
  r.render(scene(&list, [&](int i, const ParticleReadBack& p) {
    seen.push_back(i);
    float direct[4] = {0, 0, 0, 0};
    particles_.read(list.pid[static_cast<size_t>(i)], kFlagsPerPart, direct);
    EXPECT_EQ(p.x, direct[0]);
    EXPECT_EQ(p.y, direct[1]);
    if (p.y < 304) return -1;
    return p.x < 328 ? 0 : 1;
  }));
  ASSERT_EQ(seen.size(), static_cast<size_t>(list.iCnt()));
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<int>(i));
  EXPECT_EQ(water_px(r, 250, 350, 0).a, 255);
  EXPECT_EQ(water_px(r, 250, 350, 1).a, 0);
  EXPECT_EQ(water_px(r, 420, 350, 1).a, 255);
  EXPECT_EQ(water_px(r, 420, 350, 0).a, 0);
  // The one highlight canvas is cut from both liquids: the top of each half carries a rim.
  int top = -1;
  for (int y = 270; y < 330 && top < 0; ++y)
    if (water_px(r, 420, y, 1).a > 127) top = y;
  ASSERT_GE(top, 0);
  EXPECT_GT(highlight_px(r, 420, top + 1).a, 0);
  EXPECT_EQ(highlight_px(r, 420, 350).a, 0);
}

TEST_F(LiquidRenderTest, DestroyedParticlesOfTheListAreNeitherVisitedNorDrawn) {
  ParticleList list;
  pour_block(list);
  const int gone = 5;
  particles_.destroy(list.pid[gone]);
  LiquidRenderer r(*liquid_render_config_of("water_cntrl_my_surface"));
  r.create_canvases(renderer_);
  std::vector<int> seen;
  r.render(scene(&list, [&](int i, const ParticleReadBack&) {
    seen.push_back(i);
    return 0;
  }));
  EXPECT_EQ(seen.size(), static_cast<size_t>(list.iCnt() - 1));
  EXPECT_EQ(std::count(seen.begin(), seen.end(), gone), 0);
  EXPECT_EQ(water_px(r, 250, 350).a, 255);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(water_px(r, x, y).a, 0) << x << "," << y;
}

TEST(LiquidRenderConfigs, ViewsCanvasesAndSources) {
  EXPECT_FALSE(liquid_render_config_of("static_water_cntrl")->layers.empty());
  EXPECT_FALSE(LiquidRenderer(*liquid_render_config_of("static_water_cntrl")).runs_in_view(1));
  EXPECT_FALSE(LiquidRenderer(*liquid_render_config_of("gayser_drop_cntrl")).runs_in_view(1));
  EXPECT_TRUE(LiquidRenderer(*liquid_render_config_of("cave_drop_cntrl")).runs_in_view(1));
  EXPECT_EQ(liquid_render_config_of("gayser_drop_cntrl")->canvas_w, 1280);
  EXPECT_EQ(liquid_render_config_of("cave_drop_cntrl")->canvas_w, 1024);
  EXPECT_EQ(liquid_render_config_of("gayser_drop_plus_wind_cntrl")->layers[0].categories,
            (std::vector<int>{1, 2}));
  EXPECT_EQ(liquid_render_config_of("group_cntrl")->layers.size(), 3u);
  EXPECT_EQ(liquid_render_config_of("static_water_cntrl")->flags, 256u);
  EXPECT_FALSE(liquid_render_config_of("not_a_liquid").has_value());
}

}  // namespace
}  // namespace dp

namespace dp {
namespace {

// A backdrop with a different colour at every pixel, so a pass that misplaces or skips a pixel
// over it shows.
Surface gradient_backdrop() {
  Surface s(1280, 768);
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1280; ++x) s.set(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90, 255});
  return s;
}

// One liquid layer as the separate passes draw it over the whole screen: the blobs added onto
// a cleared canvas, sharpened, the rim cut onto a second canvas, both laid over the screen.
void draw_layer_whole(Renderer& whole, CanvasId water, CanvasId high, const Sprite& blob,
                      const std::vector<float>& xy, Rgb high_tint, float high_alpha, Rgb tint,
                      float alpha) {
  whole.set_target(water);
  whole.clear(colors::white, 0.f);
  whole.set_blend(BlendMode::additive());
  whole.draw_particles(blob, 0, xy.data(), xy.size() / 2);
  whole.set_blend(kAlphaSharpen);
  for (int k = 0; k < kSharpenFills; ++k) whole.fill_rect(0, 0, 1280, 768, colors::white, 1.f);
  whole.set_target(high);
  whole.clear(colors::white, 0.f);
  whole.set_blend(BlendMode::normal());
  whole.draw_canvas(water, 0, 0);
  whole.set_blend(kRimCut);
  whole.draw_canvas(water, kRimOffset.x, kRimOffset.y);
  whole.reset_target();
  whole.set_blend(BlendMode::additive());
  whole.draw_canvas(high, 0, 0, high_tint, high_alpha);
  whole.set_blend(BlendMode::normal());
  whole.draw_canvas(water, 0, 0, tint, alpha);
}

// The passes are limited to where the water is; when it moves, what it left behind must be
// gone, and the picture must be the one a fresh renderer makes of the new place.
TEST_F(LiquidRenderTest, WaterThatMovesLeavesNothingBehind) {
  ParticleList first;
  pour_block(first);
  b2World other_world(b2Vec2(0, 10));
  particles::ParticleSystem other(other_world);
  ParticleList second;
  for (float y = 500; y <= 560; y += 8)
    for (float x = 700; x <= 900; x += 16)
      second.create(other, NewParticle{0, {x, y}, {0, 0}, colors::white, 1.f, 1});

  LiquidRenderer moving(standard_liquid_config(0));
  moving.create_canvases(renderer_);
  renderer_.clear(colors::black, 1.f);
  moving.render(scene(&first));
  renderer_.clear(colors::black, 1.f);
  moving.render(LiquidScene{renderer_, sprites(), other, &second, {}, 0});

  Renderer fresh(1280, 768);
  LiquidRenderer once(standard_liquid_config(0));
  once.create_canvases(fresh);
  fresh.clear(colors::black, 1.f);
  once.render(LiquidScene{fresh, sprites(), other, &second, {}, 0});

  const Surface& got = renderer_.screen();
  const Surface& want = fresh.screen();
  ASSERT_EQ(got.byte_size(), want.byte_size());
  EXPECT_TRUE(std::equal(got.data(), got.data() + got.byte_size(), want.data()));
  const Surface& got_water = *renderer_.canvas(moving.water(0));
  const Surface& want_water = *fresh.canvas(once.water(0));
  EXPECT_TRUE(std::equal(got_water.data(), got_water.data() + got_water.byte_size(), want_water.data()));
  EXPECT_EQ(got_water.at(300, 350).a, 0) << "the first block's place is clear again";
  EXPECT_GT(want_water.at(800, 530).a, 200);
}

// The passes run only over bands of rows around the blobs, each band as wide as its blobs.
// Water scattered in clumps far apart, moving from frame to frame, must still give the screen
// of the whole passes over the whole canvas, frame after frame.
TEST_F(LiquidRenderTest, ScatteredWaterLooksAsIfTheWholeCanvasWerePassed) {
  struct Frame {
    std::unique_ptr<b2World> world;
    std::unique_ptr<particles::ParticleSystem> particles;
  };
  auto clumps = [](std::vector<Vec2> corners) {
    Frame f{std::make_unique<b2World>(b2Vec2(0, 10)), nullptr};
    f.particles = std::make_unique<particles::ParticleSystem>(*f.world);
    ParticleList list;
    for (Vec2 c : corners)
      for (float y = 0; y < 40; y += 8)
        for (float x = 0; x < 64; x += 16)
          list.create(*f.particles, NewParticle{0, {c.x + x, c.y + y}, {0, 0}, colors::white, 1.f, 1});
    return f;
  };
  std::vector<Frame> frames;
  frames.push_back(clumps({{100, 100}, {900, 120}, {400, 600}, {1200, 740}}));
  frames.push_back(clumps({{130, 110}, {600, 300}, {5, 2}}));
  frames.push_back(clumps({{1000, 500}}));
  frames.push_back(clumps({}));
  frames.push_back(clumps({{300, 300}, {340, 320}}));

  // Kept canvases, and canvases the renderer may leave stale (as the game has them).
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept canvases" : "canvases left stale");
    LiquidRenderer banded(standard_liquid_config(0));
    banded.keep_canvases(keep);
    banded.create_canvases(renderer_);
    Renderer whole(1280, 768);
    const CanvasId water = whole.create_canvas(1280, 768), high = whole.create_canvas(1280, 768);
    const Surface backdrop = gradient_backdrop();
    const Sprite& blob = *sprites().find("spr_blob");
    for (size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE(i);
      renderer_.reset_target();
      renderer_.set_blend(BlendMode::normal());
      renderer_.draw_surface(backdrop, 0, 0);
      banded.render(LiquidScene{renderer_, sprites(), *frames[i].particles, nullptr, {}, 0});

      whole.set_blend(BlendMode::normal());
      whole.draw_surface(backdrop, 0, 0);
      std::vector<float> xy;
      frames[i].particles->gather(0, 1, xy);
      draw_layer_whole(whole, water, high, blob, xy, colors::white, 0.2f, colors::aqua, 0.2f);

      const Surface& got = renderer_.screen();
      const Surface& want = whole.screen();
      ASSERT_TRUE(std::equal(got.data(), got.data() + got.byte_size(), want.data()));
    }
  }
}

// The water of the levels splits off its fast water as foam onto a second canvas; each of the
// two is drawn only over the bands of its own blobs and laid over the scene in one pass with
// its rim. Clumps that move, speed up and slow down from frame to frame must give, frame after
// frame, the screen of the passes done one by one over the whole canvas.
TEST_F(LiquidRenderTest, FoamAndCalmWaterLookAsIfEachWerePassedWhole) {
  const LiquidRenderConfig config = *liquid_render_config_of("static_water_cntrl");
  ASSERT_TRUE(config.has_foam());
  struct Clump {
    Vec2 corner;
    Vec2 velocity;
  };
  struct Frame {
    std::unique_ptr<b2World> world;
    std::unique_ptr<particles::ParticleSystem> particles;
  };
  auto clumps = [](std::vector<Clump> list) {
    Frame f{std::make_unique<b2World>(b2Vec2(0, 10)), nullptr};
    f.particles = std::make_unique<particles::ParticleSystem>(*f.world);
    ParticleList particles;
    for (const Clump& c : list)
      for (float y = 0; y < 40; y += 8)
        for (float x = 0; x < 64; x += 16)
          particles.create(*f.particles,
                           NewParticle{256, {c.corner.x + x, c.corner.y + y}, c.velocity, colors::white, 1.f, 1});
    return f;
  };
  const Vec2 still{0, 0}, fast{0, 2 * config.foam_speed}, sideways{-1.5f * config.foam_speed, 0};
  std::vector<Frame> frames;
  frames.push_back(clumps({{{100, 100}, still}, {{130, 120}, fast}, {{900, 120}, sideways}, {{400, 600}, still}}));
  frames.push_back(clumps({{{100, 100}, fast}, {{600, 300}, still}, {{5, 2}, fast}}));
  frames.push_back(clumps({{{1000, 500}, still}}));
  frames.push_back(clumps({}));
  frames.push_back(clumps({{{300, 300}, fast}, {{340, 320}, still}, {{1200, 740}, fast}}));

  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept canvases" : "canvases left stale");
    LiquidRenderer banded(config);
    banded.keep_canvases(keep);
    banded.create_canvases(renderer_);
    Renderer whole(1280, 768);
    const CanvasId water[2] = {whole.create_canvas(1280, 768), whole.create_canvas(1280, 768)};
    const CanvasId high[2] = {whole.create_canvas(1280, 768), whole.create_canvas(1280, 768)};
    const Surface backdrop = gradient_backdrop();
    const Sprite& blob = *sprites().find("spr_blob");
    for (size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE(i);
      renderer_.reset_target();
      renderer_.set_blend(BlendMode::normal());
      renderer_.draw_surface(backdrop, 0, 0);
      banded.render(LiquidScene{renderer_, sprites(), *frames[i].particles, nullptr, {}, 0});

      whole.set_blend(BlendMode::normal());
      whole.draw_surface(backdrop, 0, 0);
      std::vector<float> xy[2];
      frames[i].particles->gather_by_speed(config.flags, 1, config.foam_speed, xy[0], xy[1]);
      for (int l = 0; l < 2; ++l)
        draw_layer_whole(whole, water[l], high[l], blob, xy[l], config.highlight_tint,
                         config.highlight_alpha, config.layers[l].tint, config.layers[l].alpha);
      const Surface& got = renderer_.screen();
      const Surface& want = whole.screen();
      ASSERT_TRUE(std::equal(got.data(), got.data() + got.byte_size(), want.data()));
      if (!keep) continue;
      for (int l = 0; l < 2; ++l) {
        const Surface& got_water = *renderer_.canvas(banded.water(static_cast<size_t>(l)));
        const Surface& want_water = *whole.canvas(water[l]);
        EXPECT_TRUE(std::equal(got_water.data(), got_water.data() + got_water.byte_size(), want_water.data()))
            << "liquid canvas " << l << ": nothing of an earlier frame is left on it";
      }
      if (i == 0) {
        EXPECT_GT(renderer_.canvas(banded.water(1))->at(150, 130).a, 200) << "the falling clump is foam";
        EXPECT_EQ(renderer_.canvas(banded.water(1))->at(420, 620).a, 0) << "the still one is not";
        EXPECT_GT(renderer_.canvas(banded.water(0))->at(420, 620).a, 200);
      }
    }
  }
}

}  // namespace
}  // namespace dp
