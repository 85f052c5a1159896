// Sprite index files, frames, origins, masks, and run-time pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "render_fixtures.h"

namespace dp {
namespace {

namespace fs = std::filesystem;

// Only the left half is painted; the right half stays transparent, so a pixel's alpha tells where
// the drawing landed.
const char* kSquareSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
    "<rect x=\"0\" y=\"0\" width=\"5\" height=\"10\" fill=\"#ff0000\"/></svg>";

// A content folder of its own per test.
class SpriteFiles : public ::testing::Test {
 protected:
  // The folder is emptied before it is filled because a load reads every index in it: an a.json
  // left by an earlier run would otherwise join the next test. A failed ASSERT here also keeps the
  // test body from running.
  void SetUp() override {
    dir_ = fs::path(test::output_path("sprites_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sprites");
    write("half.svg", kSquareSvg);
    Surface png(3, 2);
    // Green all over except for one clear pixel at (0, 0), which is what lets a precise mask be
    // told from a box.
    png.fill({0, 255, 0, 255});
    png.set(0, 0, {0, 0, 0, 0});
    ASSERT_TRUE(png.save_png((dir_ / "sprites" / "dot.png").string()));
  }
  // The stream is a temporary, so it is flushed and closed by the end of the statement and the
  // next load sees the whole text. Writing a name again replaces the old text, which the error
  // cases rely on.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / "sprites" / name) << text; }
  // Each call loads into a fresh bank, so no sprite of an earlier case can affect the message it
  // returns.
  std::string load_error() {
    SpriteBank bank;
    std::string error;
    EXPECT_FALSE(bank.load(dir_.string(), &error));
    return error;
  }
  fs::path dir_;
};

TEST_F(SpriteFiles, ReadsEveryIndexWithDefaults) {
  // The same drawing is listed twice so that there are two frames to count and to wrap between.
  write("a.json", R"({ "spr_half": { "frames": ["half.svg", "half.svg"], "size": [20, 8], "mask": "box" } })");
  write("b.json", R"({ "spr_dot": { "frames": ["dot.png"], "origin": [1, 0] } })");
  SpriteBank bank;
  std::string error;
  ASSERT_TRUE(bank.load(dir_.string(), &error)) << error;
  const Sprite* half = bank.find("spr_half");
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->frame_count(), 2);
  EXPECT_EQ(half->width, 20);  // rasterised at the asked size
  EXPECT_EQ(half->frame(1).height(), 8);
  EXPECT_FLOAT_EQ(half->xorigin, 10);  // centre by default
  EXPECT_FLOAT_EQ(half->yorigin, 4);
  // The square drawing fits the 20 x 8 box as 8 x 8, centred: its red left half is x 6..9.
  EXPECT_EQ(half->frame(0).at(7, 4), (Rgba{255, 0, 0, 255}));
  // x 5 lies left of the fitted drawing (x 6..13), and x 11 lies in its unpainted right half.
  EXPECT_EQ(half->frame(0).at(5, 4).a, 0);
  EXPECT_EQ(half->frame(0).at(11, 4).a, 0);
  // Pixel (17, 4) is clear, so a precise mask would miss here; only the box makes it a hit.
  EXPECT_TRUE(half->hit(0, 17, 4));  // box mask: the whole rectangle
  // Addresses are compared, since both frames hold the same picture. With 2 frames, 3 wraps to 1,
  // and so does -1, where a plain C++ remainder would give -1.
  EXPECT_EQ(&half->frame(3), &half->frame(1));  // frames wrap
  EXPECT_EQ(&half->frame(-1), &half->frame(1));

  const Sprite* dot = bank.find("spr_dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->width, 3);  // PNG: size from the file
  EXPECT_FLOAT_EQ(dot->xorigin, 1);
  EXPECT_FALSE(dot->hit(0, 0.5f, 0.5f));  // precise: the clear pixel misses
  EXPECT_TRUE(dot->hit(0, 1.5f, 0.5f));
  // The right edge is exclusive: x 3 is already outside a picture 3 wide.
  EXPECT_FALSE(dot->hit(0, 3.f, 0.5f));
  EXPECT_EQ(bank.find("spr_none"), nullptr);
}

TEST_F(SpriteFiles, ErrorsNameTheFileTheLineAndWhat) {
  write("a.json", "{\n  \"spr_a\": {\n    \"frames\": [\"half.svg\"],\n    \"size\": [10, 10],\n  }\n}");
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the parser's own wording open.
  EXPECT_EQ(load_error().rfind("a.json:5: ", 0), 0u) << load_error();  // trailing comma
  write("a.json", "{\n  \"spr_a\": { \"frames\": [\"half.svg\"], \"size\": [10, 10] },\n"
                  "  \"spr_b\": { \"frames\": [\"gone.svg\"], \"size\": [10, 10] }\n}");
  EXPECT_EQ(load_error(), "a.json:3: sprite spr_b: frame file gone.svg not found");
  write("a.json", "{\n  \"spr_a\": { \"frames\": [\"half.svg\"] }\n}");
  EXPECT_EQ(load_error(), "a.json:2: sprite spr_a: \"size\" is needed for SVG frames");
  write("a.json", "{\n  \"spr_a\": { \"frames\": [\"dot.png\"], \"mask\": \"round\" }\n}");
  EXPECT_EQ(load_error(), "a.json:2: sprite spr_a: \"mask\" must be \"precise\" or \"box\"");
  write("a.json", "{\n  \"spr_a\": { \"frames\": [\"dot.png\"], \"size\": [4, 2] }\n}");
  EXPECT_EQ(load_error(), "a.json:2: sprite spr_a: frame file dot.png is 3x2, not 4x2");
  write("a.json", "{\n  \"spr_a\": { \"frames\": [\"dot.png\"] },\n\n  \"spr_a\": { \"frames\": [\"dot.png\"] }\n}");
  EXPECT_EQ(load_error(), "a.json:4: \"spr_a\" is defined twice (also on line 2)");
}

TEST_F(SpriteFiles, NameInTwoFilesIsAnErrorNamingBoth) {
  write("liquid.json", "{\n  \"spr_x\": { \"frames\": [\"dot.png\"] }\n}");
  write("render.json", "{\n\n  \"spr_y\": { \"frames\": [\"dot.png\"] },\n  \"spr_x\": { \"frames\": [\"dot.png\"] }\n}");
  EXPECT_EQ(load_error(), "render.json:4: sprite spr_x is also defined in liquid.json:2");
}

TEST_F(SpriteFiles, FailedLoadKeepsTheBankAndRunTimePicturesReplaceInPlace) {
  write("a.json", R"({ "spr_dot": { "frames": ["dot.png"] } })");
  SpriteBank bank;
  std::string error;
  ASSERT_TRUE(bank.load(dir_.string(), &error)) << error;
  // The sound a.json is still there; one bad file makes the whole load fail, and the sprite from
  // the first load must survive it.
  write("b.json", "{ broken");
  EXPECT_FALSE(bank.load(dir_.string(), &error));
  EXPECT_NE(bank.find("spr_dot"), nullptr);

  Surface shot(20, 12);
  shot.fill({1, 2, 3, 255});
  const std::string path = (dir_ / "screen_shot0.png").string();
  ASSERT_TRUE(shot.save_png(path));
  const Sprite* a = bank.add_png("spr_capture", path, 0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, 20);
  shot = Surface(5, 5);
  shot.fill({9, 9, 9, 255});
  ASSERT_TRUE(shot.save_png(path));
  const Sprite* b = bank.add_png("spr_capture", path, 0, 0);
  // Code may hold a sprite pointer across a new capture, so the replacement must reuse the object.
  // The checks below read the new size and pixel through the old pointer.
  EXPECT_EQ(a, b);  // the same sprite, now the new picture
  EXPECT_EQ(a->width, 5);
  EXPECT_EQ(a->frame(0).at(0, 0), (Rgba{9, 9, 9, 255}));
  EXPECT_EQ(bank.add_png("spr_missing", (dir_ / "nothing.png").string(), 0, 0), nullptr);
}

// The game's own liquid blobs: soft round white pictures, opaque in the middle.
TEST(GameSprites, BlobsAreSoftWhiteDiscs) {
  for (const char* name : {"spr_blob", "spr_gradient"}) {
    const Sprite* s = test::content_sprites().find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->width, s->height);
    const int c = s->width / 2;
    EXPECT_FLOAT_EQ(s->xorigin, c);
    const Surface& f = s->frame(0);
    EXPECT_EQ(f.at(c, c), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(f.at(0, 0).a, 0);
    // Alpha falls smoothly outward: never rising, no steps of more than a quarter.
    int previous = 256;
    for (int x = c; x < s->width; ++x) {
      const int a = f.at(x, 16).a;
      EXPECT_LE(a, previous) << name << " x " << x;
      // The starting value 256 is above any alpha, so the first pixel passes the check above and
      // skips this one, having no neighbour to be compared with.
      if (previous <= 255) {
        EXPECT_LE(previous - a, 64) << name << " x " << x;
      }
      previous = a;
    }
  }
}

}  // namespace
}  // namespace dp
