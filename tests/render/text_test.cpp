// Fonts and text: the game's fonts load, text lands where and in the colour asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "render_fixtures.h"

namespace dp {
namespace {

// The bank is loaded once, on the first call, and lives until the program ends, so Font pointers
// taken from it stay valid in every test. A failed load is reported only in the test that made
// that first call.
const FontBank& game_fonts() {
  static FontBank bank;
  static const bool loaded = [] {
    std::string error;
    const bool ok = bank.load(test::kContent, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  (void)loaded;
  return bank;
}

// x1 and y1 are exclusive, so x1 - x0 is the width.
struct Box { int x0, y0, x1, y1, pixels; };
Box ink(const Surface& s, Rgba background) {
  // The box starts inside out, so the first inked pixel sets all four sides. With no ink it stays
  // that way: loops over it do nothing and its height is negative, which fails the height checks.
  Box b{s.width(), s.height(), 0, 0, 0};
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      // The match is exact, so even the faintest anti-aliased edge pixel counts as ink.
      if (s.at(x, y) == background) continue;
      b.x0 = std::min(b.x0, x); b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x + 1); b.y1 = std::max(b.y1, y + 1);
      ++b.pixels;
    }
  }
  return b;
}

TEST(Text, GameFontsLoad) {
  const Font* big = game_fonts().find("big_num");
  const Font* small = game_fonts().find("smal_num");
  ASSERT_NE(big, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(big->size(), 32);
  EXPECT_EQ(small->size(), 17);
  EXPECT_NE(big->file().find("DejaVuSans-Bold"), std::string::npos) << big->file();
  // The sizes differ by 32 / 17, about 1.9 times, so a bound of one and a half leaves room for
  // rounding in the widths.
  EXPECT_GT(big->text_width("100"), 3 * small->text_width("100") / 2);
  EXPECT_EQ(game_fonts().find("no_such_font"), nullptr);
}

// The live count at (100, 26) in big_num, white: ink starts just right of and below the point
// (the glyphs' side bearing and the space above the digits), it is as wide as the font says,
// and its solid pixels are exactly white.
TEST(Text, CountDrawnWhiteAtItsPlace) {
  const Font* big = game_fonts().find("big_num");
  ASSERT_NE(big, nullptr);
  Renderer r(1280, 768);
  r.clear(colors::black, 1.f);
  r.draw_text(big, 100, 26, "100", colors::white);
  const Box b = ink(r.screen(), {0, 0, 0, 255});
  EXPECT_GE(b.x0, 100);
  EXPECT_LE(b.x0, 106);
  EXPECT_GE(b.y0, 26);
  EXPECT_LE(b.y0, 40);
  // Measured from the drawing point and not from b.x0, because the text width includes the space
  // before the first digit.
  EXPECT_NEAR(b.x1 - 100, big->text_width("100"), 6);
  EXPECT_LE(b.y1, 26 + big->line_height());
  EXPECT_GE(b.y1 - b.y0, 20);  // digits of a 32 px font are about 23 px tall
  int white = 0;
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      const Rgba p = r.screen().at(x, y);
      EXPECT_TRUE(p.r == p.g && p.g == p.b) << "anti-aliasing of white over black stays grey";
      white += p == Rgba{255, 255, 255, 255};
    }
  }
  // The grey check above would also pass for text drawn too faintly; this count requires solid
  // strokes.
  EXPECT_GT(white, 150);
}

TEST(Text, ColourAlphaAndLines) {
  const Font* small = game_fonts().find("smal_num");
  ASSERT_NE(small, nullptr);
  Renderer r(400, 200);
  r.clear(colors::black, 1.f);
  r.draw_text(small, 20, 10, "LEVEL\nCOMPLETED", colors::red, 1.f);
  const Box b = ink(r.screen(), {0, 0, 0, 255});
  // One line's ink fits within line_height(), so 10 pixels more can only come from a second line.
  EXPECT_GE(b.y1 - b.y0, small->line_height() + 10);  // two lines
  int red = 0;
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      const Rgba p = r.screen().at(x, y);
      EXPECT_EQ(p.g, 0);
      EXPECT_EQ(p.b, 0);
      red += p.r == 255;
    }
  }
  EXPECT_GT(red, 50);
  // Half alpha: solid strokes come out half bright.
  r.clear(colors::black, 1.f);
  r.draw_text(small, 20, 10, "I", colors::white, 0.5f);
  int brightest = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) brightest = std::max<int>(brightest, r.screen().at(x, y).r);
  }
  // Half of 255 is 127.5, which rounds to 128. The stem of the "I" must cover at least one pixel
  // fully to reach it.
  EXPECT_EQ(brightest, 128);
  r.draw_text(nullptr, 0, 0, "ignored", colors::white);  // no font: nothing, no crash
}

TEST(Text, NumberFormat) {
  // Whole numbers print without decimals, others with two. 2.999999999999 is close enough to count
  // as whole, 1.005 is stored as slightly less and so rounds down, and neither -0.0 nor -0.001 may
  // leave a minus sign before a zero.
  const struct { double v; const char* text; } cases[] = {
      {12, "12"}, {0, "0"}, {-0.0, "0"}, {0.5, "0.50"}, {-3.25, "-3.25"}, {100, "100"},
      {2.999999999999, "3"}, {1.005, "1.00"}, {-0.001, "0.00"}, {123456789, "123456789"}, {7.1, "7.10"},
  };
  for (const auto& c : cases) EXPECT_EQ(Renderer::format_number(c.v), c.text) << c.v;
}

TEST(Text, FontIndexErrorsNameFileAndLine) {
  namespace fs = std::filesystem;
  const fs::path dir = test::output_path("fonts_content");
  fs::remove_all(dir);
  fs::create_directories(dir / "fonts");
  // Each call overwrites the one index file and loads it into a new bank, so the cases stay
  // independent.
  auto load = [&](const std::string& text) {
    std::ofstream(dir / "fonts" / "fonts.json") << text;
    FontBank bank;
    std::string error;
    EXPECT_FALSE(bank.load(dir.string(), &error));
    return error;
  };
  EXPECT_EQ(load("{\n  \"a\": { \"family\": \"DejaVu Sans\", \"size\": 10 },\n  \"b\": { \"size\": 10 }\n}"),
            "fonts.json:3: font b: needs \"family\" (a font family name)");
  EXPECT_EQ(load("{\n  \"a\": { \"family\": \"DejaVu Sans\", \"size\": 0 }\n}"),
            "fonts.json:2: font a: needs \"size\" in pixels (1 to 1000)");
  EXPECT_EQ(load("{\n  \"a\": { \"family\": \"DejaVu Sans\", \"size\": 10 }\n  \"b\": 1\n}").rfind("fonts.json:3: ", 0),
            0u);
}

}  // namespace
}  // namespace dp
