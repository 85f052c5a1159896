// The capture tools: icons, thumbnails from captures, room captures and the shared counter;
// and the shrinking they rely on.
#include <gtest/gtest.h>

#include "harness.h"
#include "pages_fixture.h"
#include "platform/render/renderer.h"
#include "shell/capture_tools.h"
#include "shell/level_pages.h"
#include "shell/picture_shrink.h"

namespace dp::testing {
namespace {

std::optional<Surface> load(const Harness& h, const std::string& file) {
  return Surface::load_png(h.data_dir + "/" + file);
}

TEST(PictureShrink, AveragesAreaAndKeepsTransparentColourOut) {
  // A 4 x 2 picture: left half red, right half fully transparent blue.
  Surface src(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) src.set(x, y, x < 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 0});
  Surface one = shrink_picture(src, 1, 1);
  EXPECT_EQ(one.at(0, 0), (Rgba{255, 0, 0, 128})) << "half covered, still pure red";
  Surface two = shrink_picture(src, 2, 1);
  EXPECT_EQ(two.at(0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(two.at(1, 0).a, 0);
  // Three destination pixels over four source pixels: the middle one straddles the edge.
  Surface three = shrink_picture(src, 3, 1);
  EXPECT_EQ(three.at(1, 0), (Rgba{255, 0, 0, 128}));

  PictureRect crop = centred_crop(200, 120, 170, 88);
  EXPECT_FLOAT_EQ(crop.w, 200);
  EXPECT_NEAR(crop.h, 200.f * 88 / 170, 1e-3);
  EXPECT_NEAR(crop.y, (120 - crop.h) / 2, 1e-3);
}

TEST(CaptureTools, IconWriterWritesTheSevenSizes) {
  FixtureRoom room("pages_icon_room", nlohmann::json::array({instance("draw_save_sprite_to_file")}));
  Harness h("", "", {}, room.path);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  h.run(1);
  for (size_t n = 0; n < kIconSizes.size(); ++n) {
    auto icon = load(h, "icon" + std::to_string(n) + ".png");
    ASSERT_TRUE(icon) << n;
    EXPECT_EQ(icon->width(), kIconSizes[n]);
    EXPECT_EQ(icon->height(), kIconSizes[n]);
    EXPECT_EQ(icon->at(0, 0).a, 0) << "the canvas starts transparent";
    EXPECT_EQ(icon->at(kIconSizes[n] / 2, kIconSizes[n] / 2).a, 255);
  }
}

// Captures 0 to 4 present, 5 to 19 missing.
TEST(CaptureTools, ThumbnailsAreWrittenAndPreviewedOnlyForCapturesPresent) {
  FixtureRoom room("pages_thumbnail_room", nlohmann::json::array({instance("load_png_and_zoom")}));
  auto colour = [](int i) { return Rgba{static_cast<uint8_t>(40 * i + 20), 90, 200, 255}; };
  // The harness makes its data folder in its constructor, and the tool reads the captures in
  // its creation handler: the captures go in first, through a harness of their own.
  Harness h("room_title", "", {}, room.path);
  for (int i = 0; i < 5; ++i) write_solid_png(h.data_dir + "/screen_shot" + std::to_string(i) + ".png", 1280, 768, colour(i));
  h.game->goto_room("pages_thumbnail_room");
  h.run(1);  // the room is entered at the end of this frame
  ASSERT_EQ(h.game->room_name(), "pages_thumbnail_room");
  auto* tool = h.game->first_as<ThumbnailTool>("load_png_and_zoom");
  ASSERT_NE(tool, nullptr);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(tool->capture(i) != nullptr, i < 5) << i;

  h.run(99);  // the room's first 99 frames
  EXPECT_FALSE(h.exists("level0.png")) << "nothing before frame 100";
  h.run(1);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(h.exists("level" + std::to_string(i) + ".png"), i < 5) << i;
  auto thumb = load(h, "level2.png");
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->width(), 200);
  EXPECT_EQ(thumb->height(), 120);
  EXPECT_EQ(thumb->at(100, 60), colour(2));

  EXPECT_EQ(tool->start_spr_draw, 0);
  h.run(20);
  EXPECT_EQ(tool->start_spr_draw, 1);
  for (int cell = 0; cell < 20; ++cell) {
    Vec2 at = level_button_position(cell % 5, cell / 5);
    Rgba seen = screen_pixel(*h.game, at.x + 100, at.y + 60);
    EXPECT_EQ(seen, (cell < 5 ? colour(cell) : Rgba{0, 0, 0, 255})) << cell;
  }
}

// The level bar's key and the room capture tool count with the same number.
TEST(CaptureTools, RoomCaptureSharesTheCaptureCounter) {
  FixtureRoom room("pages_shot_room", nlohmann::json::array({instance("screen_shot_any_room")}));
  Harness h("room_Drizzlepot_01", "", {}, room.path);
  h.run(1);
  h.key(keys::kS);
  h.run(1);
  h.game->goto_room("pages_shot_room");
  h.run(1);
  h.key(keys::kS);
  h.run(1);
  EXPECT_TRUE(h.exists("screen_shot0.png"));
  EXPECT_TRUE(h.exists("levels_shot1.png"));
  EXPECT_FALSE(h.exists("levels_shot0.png"));
  EXPECT_EQ(h.game->globals().num, 2);
  h.key('A');
  h.run(1);
  EXPECT_EQ(h.game->globals().num, 2) << "other keys do nothing";
  auto shot = load(h, "levels_shot1.png");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 1280);
}

}  // namespace
}  // namespace dp::testing
