// The fast forms of picture sampling (axis-aligned, quarter turns, fixed-point stepping) cover
// the same target pixels with the same texels as the reference arithmetic, and whole drawn
// frames come out byte for byte the same.
#include "platform/render/image_rows.h"
#include "platform/render/held_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "render_fixtures.h"

namespace dp {
namespace {

// A picture whose every pixel names its own column and row, so a wrong texel shows.
Surface coordinate_picture(int w, int h) {
  Surface s(w, h);
  for (int v = 0; v < h; ++v)
    for (int u = 0; u < w; ++u)
      s.set(u, v, {static_cast<uint8_t>(u), static_cast<uint8_t>(v), static_cast<uint8_t>(u * 7 + v), 255});
  return s;
}

// The map of a picture drawn at (x, y) with its origin (ox, oy), scaled and turned
// counter-clockwise, as the renderer builds it (view scale 1).
ImageMap map_of(int w, int h, double ox, double oy, double x, double y, double xs, double ys, double deg) {
  double c, s;
  const double a = std::fmod(std::fmod(deg, 360.0) + 360.0, 360.0);
  if (a == 0) { c = 1; s = 0; }
  else if (a == 90) { c = 0; s = 1; }
  else if (a == 180) { c = -1; s = 0; }
  else if (a == 270) { c = 0; s = -1; }
  else { c = std::cos(a * M_PI / 180); s = std::sin(a * M_PI / 180); }
  const double a00 = c * xs, a01 = s * ys, a10 = -s * xs, a11 = c * ys;
  const double det = a00 * a11 - a01 * a10;
  ImageMap m;
  m.m00 = a11 / det;
  m.m01 = -a01 / det;
  m.m10 = -a10 / det;
  m.m11 = a00 / det;
  m.bx = x;
  m.by = y;
  m.ox = ox;
  m.oy = oy;
  m.w = w;
  m.h = h;
  return m;
}

struct Covered {
  int y, x;
  std::vector<uint8_t> px;
  friend bool operator==(const Covered&, const Covered&) = default;
};

// Every covered pixel of the box, one entry per pixel (runs split up, so the fast forms may
// cut their runs differently).
// Rows top to bottom, or in a scattered order (each row then starts afresh instead of
// stepping on from the row above).
std::vector<Covered> cover(const Surface& img, const ImageMap& m, ClipRect box, bool fast, ImageRows::Mode* mode,
                           bool scattered = false) {
  const ImageRows rows(img, m, box, fast);
  if (mode) *mode = rows.mode();
  ImageRows::Scratch s = rows.scratch();
  std::vector<int> order;
  for (int y = box.y0; y < box.y1; ++y) order.push_back(y);
  if (scattered) std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<uint32_t>(box.y1)));
  std::vector<Covered> out;
  for (int y : order) {
    rows.row(y, s, [&](int x, int n, const uint8_t* px) {
      for (int i = 0; i < n; ++i) out.push_back({y, x + i, std::vector<uint8_t>(px + 4 * i, px + 4 * i + 4)});
    });
  }
  return out;
}

ClipRect box_of(const ImageMap& m, double xs, double ys) {
  const double r = std::hypot(m.w * std::fabs(xs), m.h * std::fabs(ys)) + 2;
  return {static_cast<int>(std::floor(m.bx - r)), static_cast<int>(std::floor(m.by - r)),
          static_cast<int>(std::ceil(m.bx + r)), static_cast<int>(std::ceil(m.by + r))};
}

TEST(ImageRows, FastFormsCoverTheSamePixelsWithTheSameTexels) {
  const Surface img = coordinate_picture(37, 23);
  struct Case { double x, y, ox, oy, xs, ys, deg; ImageRows::Mode mode; };
  using M = ImageRows::Mode;
  const Case cases[] = {
      // The basin pieces of the levels: a quarter turn with a narrowed length.
      {172, 60, 18.5, 11.5, 0.88, 1, 90, M::QuarterTurn},
      {588.3, 45.5, 0, 0, 0.82, 1, 90, M::QuarterTurn},
      {100.5, 100.5, 3, 7, 1, 1, 270, M::QuarterTurn},
      {100, 100, 0, 0, -1.5, 2, -90, M::QuarterTurn},
      {100, 100, 10, 4, 1, 1, 450, M::QuarterTurn},
      // Plain scaling, mirrors and half turns.
      {226, 272, 18.5, 11.5, 0.92, 1, 0, M::AxisAligned},
      {656, 0, 0, 0, 2.625, 6.5, 0, M::AxisAligned},
      {50.25, 60.75, 5, 5, 1, 1, 180, M::AxisAligned},
      {50.5, 60.5, 0, 0, -1, 1, 0, M::AxisAligned},
      {50.5, 60.5, 0, 0, 0.5, 0.25, 0, M::AxisAligned},
      {50.5, 60.5, 0, 0, 1, 3, 0, M::AxisAligned},
      // Any other angle: stepped.
      {120.5, 80.5, 18, 11, 1, 1, 33, M::Stepped},
      {120, 80, 0, 0, 2, 2, 45, M::Stepped},        // pixel centres on texel edges
      {120, 80, 0, 0, 1, 1, 89.999, M::Stepped},
      {120, 80, 0, 0, 1, 1, 0.001, M::Stepped},
      {120.5, 80.5, 18.5, 11.5, 0.5, 3, 210, M::Stepped},
      {120, 80, 0, 0, std::sqrt(2.0), std::sqrt(2.0), 45, M::Stepped},
      // Basin walls in play: pinned bodies a few hundredths of a degree off a quarter turn.
      {172.3, 60.7, 18.5, 11.5, 0.88, 1, 90.0232315, M::Stepped},
      {588.1, 45.2, 18.5, 11.5, 0.82, 1, 89.9577026, M::Stepped},
      {1274, 536, 18.5, 11.5, 0.7733, 1, -90.0006561, M::Stepped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "angle " << c.deg << " scale " << c.xs << "x" << c.ys << " at " << c.x << ","
                                      << c.y);
    const ImageMap m = map_of(img.width(), img.height(), c.ox, c.oy, c.x, c.y, c.xs, c.ys, c.deg);
    const ClipRect box = box_of(m, c.xs, c.ys);
    ImageRows::Mode mode;
    const std::vector<Covered> fast = cover(img, m, box, true, &mode);
    EXPECT_EQ(mode, c.mode);
    const std::vector<Covered> reference = cover(img, m, box, false, nullptr);
    EXPECT_FALSE(reference.empty());
    EXPECT_TRUE(fast == reference) << fast.size() << " pixels against " << reference.size();
    // A box that cuts the picture (a clip) changes nothing inside it.
    const ClipRect cut{box.x0 + 7, box.y0 + 5, box.x1 - 9, box.y1 - 3};
    EXPECT_TRUE(cover(img, m, cut, true, nullptr) == cover(img, m, cut, false, nullptr));
    // Rows asked for out of order.
    std::vector<Covered> scattered = cover(img, m, box, true, nullptr, true), in_order = reference;
    auto by_place = [](const Covered& a, const Covered& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
    std::sort(scattered.begin(), scattered.end(), by_place);
    std::sort(in_order.begin(), in_order.end(), by_place);
    EXPECT_TRUE(scattered == in_order);
  }
}

// Random maps, many of them near the awkward cases: angles a hair off a quarter turn,
// positions on half pixels, scales that put pixel centres on texel edges.
TEST(ImageRows, RandomMapsMatchTheReference) {
  std::mt19937 rng(19);
  std::uniform_real_distribution<double> unit(0, 1);
  const Surface img = coordinate_picture(29, 17);
  for (int i = 0; i < 600; ++i) {
    const double quarter = 90.0 * static_cast<int>(unit(rng) * 8 - 4);
    const double deg = i % 3 == 0 ? quarter : i % 3 == 1 ? quarter + (unit(rng) - 0.5) * 1e-6 : unit(rng) * 720 - 360;
    auto scale = [&] {
      const double choices[] = {1, 0.5, 2, 0.25, 1.5, 0.88, -1, -0.5};
      return unit(rng) < 0.5 ? choices[static_cast<int>(unit(rng) * 8)] : (unit(rng) * 3 + 0.1) * (unit(rng) < 0.2 ? -1 : 1);
    };
    const double xs = scale(), ys = scale();
    const double x = std::round(unit(rng) * 400) / (unit(rng) < 0.5 ? 2 : 4);
    const double y = std::round(unit(rng) * 400) / (unit(rng) < 0.5 ? 2 : 4);
    const double ox = std::round(unit(rng) * 58) / 2, oy = std::round(unit(rng) * 34) / 2;
    const ImageMap m = map_of(img.width(), img.height(), ox, oy, x, y, xs, ys, deg);
    const ClipRect box = box_of(m, xs, ys);
    ASSERT_TRUE(cover(img, m, box, true, nullptr) == cover(img, m, box, false, nullptr))
        << "angle " << deg << " scale " << xs << "x" << ys << " at " << x << "," << y << " origin " << ox << "," << oy;
  }
}

// Through the renderer: sprites turned, scaled and mirrored, on the screen under a magnifying
// view and on a canvas, with a tint, clipped at the edges; the fast and reference paths give
// the same screen.
TEST(ImageRows, DrawnSpritesAreByteIdenticalToTheReferencePath) {
  const Sprite& blob = test::blob_sprite();
  Sprite picture;
  picture.width = 40;
  picture.height = 24;
  picture.xorigin = 20;
  picture.yorigin = 12;
  picture.frames.push_back(test::random_surface(40, 24, 17));
  auto frame = [&](bool fast) {
    Renderer r(320, 200);
    r.set_fast_paths(fast);
    r.clear(Rgb{20, 30, 40}, 1.f);
    const float angles[] = {0, 90, 180, 270, -90, 30, 89.5f, 360 + 90};
    const float scales[][2] = {{1, 1}, {0.88f, 1}, {2.625f, 6.5f}, {-1, 1}, {0.5f, 0.5f}, {1, -2}};
    int k = 0;
    for (const float a : angles) {
      for (const auto& sc : scales) {
        const float x = static_cast<float>((k * 37) % 340) - 10.f + 0.5f * (k % 2);
        const float y = static_cast<float>((k * 23) % 220) - 10.f + 0.25f * (k % 3);
        r.draw_sprite(k % 2 ? picture : blob, 0, x, y, sc[0], sc[1], a, k % 3 ? colors::white : colors::orange,
                      k % 4 ? 1.f : 0.6f);
        ++k;
      }
    }
    r.set_view({10, 5, 160, 100, 0, 0, 320, 200});  // magnified twice, shifted
    r.draw_sprite(picture, 0, 80, 50, 0.88f, 1, 90);
    r.draw_sprite(picture, 0, 40, 30, 1.5f, 1, 0);
    r.draw_sprite(picture, 0, 120, 70, 1, 1, 17);
    const CanvasId c = r.create_canvas(100, 80);
    r.set_target(c);
    r.draw_sprite(picture, 0, 50, 40, 1, 0.9f, 270);
    r.draw_sprite_stretched(picture, 0, 3, 4, 77, 19);
    r.reset_target();
    r.reset_view();
    r.draw_canvas(c, 200, 100);
    return r.screen();
  };
  EXPECT_TRUE(test::same_bytes(frame(false), frame(true)));
}

// Pictures at scale 1 a hair off a quarter turn (bodies at rest), mirrored or not, anywhere on
// the pixel grid: where lattice() claims the whole-pixel placement, every pixel of the box has
// the reference's coverage and texel; pixel centres on or a hair from a texel edge are refused.
TEST(ImageRows, LatticePlacementIsTheReferenceSampling) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> unit(0, 1);
  const Surface img = coordinate_picture(32, 16);
  int claimed = 0, refused_on_edges = 0, edge_cases = 0;
  for (int i = 0; i < 2000; ++i) {
    const double quarter = 90.0 * static_cast<int>(unit(rng) * 8 - 4);
    const double off = i % 4 == 0 ? 0 : (unit(rng) - 0.5) * (i % 4 == 1 ? 1e-5 : i % 4 == 2 ? 2e-3 : 0.2);
    const double xs = unit(rng) < 0.25 ? -1 : 1, ys = unit(rng) < 0.25 ? -1 : 1;
    // Whole, half and random positions, and a hair from a half (pixel centres near texel edges).
    const int kind = i % 5;
    auto place = [&](double v) {
      return kind == 0 ? std::round(v) : kind == 1 ? std::round(v) + 0.5 : kind == 2 ? std::round(v) + 0.5 + 1e-9 : v;
    };
    const double x = place(unit(rng) * 300), y = place(unit(rng) * 200);
    const double ox = i % 2 ? 16 : 3.25, oy = i % 3 ? 8 : 0;
    const ImageMap m = map_of(img.width(), img.height(), ox, oy, x, y, xs, ys, quarter + off);
    const ClipRect box = box_of(m, xs, ys);
    ImageMap::Lattice l;
    const bool on_edges = kind == 1 || kind == 2;
    edge_cases += on_edges && off == 0;
    if (!m.lattice(box, &l)) {
      refused_on_edges += on_edges && off == 0;
      continue;
    }
    ++claimed;
    for (int py = box.y0; py < box.y1; ++py) {
      for (int px = box.x0; px < box.x1; ++px) {
        int tu = -1, tv = -1;
        const bool covered = m.texel(px, py, &tu, &tv);
        const int lu = l.ux * px + l.uy * py + l.cu, lv = l.vx * px + l.vy * py + l.cv;
        const bool lattice_covered = lu >= 0 && lu < img.width() && lv >= 0 && lv < img.height();
        ASSERT_EQ(covered, lattice_covered) << "angle " << quarter + off << " at " << x << "," << y << " pixel " << px
                                            << "," << py;
        if (covered) {
          ASSERT_EQ(tu, lu);
          ASSERT_EQ(tv, lv);
        }
      }
    }
  }
  EXPECT_GT(claimed, 600);
  EXPECT_GT(edge_cases, 20);
  EXPECT_EQ(refused_on_edges, edge_cases);  // pixel centres on texel edges are never claimed
  // Scaled, or turned by a visible angle: never a lattice.
  ImageMap::Lattice l;
  const ImageMap scaled = map_of(32, 16, 0, 0, 100.3, 50.3, 1.01, 1, 0);
  EXPECT_FALSE(scaled.lattice(box_of(scaled, 1.01, 1), &l));
  const ImageMap turned = map_of(32, 16, 0, 0, 100.3, 50.3, 1, 1, 0.5);
  EXPECT_FALSE(turned.lattice(box_of(turned, 1, 1), &l));
}

// A later map that samples_alike() passes gives every pixel of the box the coverage and texel
// of the map that was sampled, at any angle and scale; a map moved by a tenth of a pixel
// is never passed, one moved by a ten-millionth mostly is.
TEST(ImageRows, MapsPassedAsAlikeSampleTheSameTexels) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> unit(0, 1);
  const Surface img = coordinate_picture(25, 13);
  int passed_tiny = 0, tried_tiny = 0;
  for (int i = 0; i < 400; ++i) {
    const double deg = unit(rng) * 360, xs = 0.5 + unit(rng) * 2, ys = i % 4 ? 1 : 0.5 + unit(rng);
    const double x = 40 + unit(rng) * 100, y = 40 + unit(rng) * 100;
    const ImageMap sampled = map_of(25, 13, 12.5, 6.5, x, y, xs, ys, deg);
    const ClipRect box = box_of(sampled, xs, ys);
    SampleMargins margins;
    ASSERT_TRUE(sample_margins(sampled, box, &margins));
    const std::vector<Covered> want = cover(img, sampled, box, false, nullptr);
    for (const double shift : {1e-7, 1e-5, 1e-3, 0.1}) {
      const ImageMap now = map_of(25, 13, 12.5, 6.5, x + shift * (unit(rng) - 0.5), y + shift * (unit(rng) - 0.5), xs, ys,
                                  deg + shift * (unit(rng) - 0.5));
      const bool alike = samples_alike(sampled, margins, now, box);
      if (shift == 1e-7) {
        ++tried_tiny;
        passed_tiny += alike;
      }
      if (shift == 0.1) {
        EXPECT_FALSE(alike) << "angle " << deg;
      }
      if (alike) {
        ASSERT_TRUE(cover(img, now, box, false, nullptr) == want) << "angle " << deg << " shift " << shift;
      }
    }
  }
  EXPECT_GT(passed_tiny, tried_tiny * 3 / 4);
}

// A piece at rest is sampled once, the second time it comes still, and laid from those samples
// while it jiggles; a repainted picture or a move past the samples' margins is sampled anew.
TEST(ImageRows, HeldSamplesAreKeptWhileTheyHoldAndOnlyThen) {
  Surface img = coordinate_picture(25, 13);
  HeldSamples held;
  const ImageMap at_rest = map_of(25, 13, 12.5, 6.5, 80.3, 60.6, 1, 1, 33.3);
  const ClipRect box = box_of(at_rest, 1, 1);
  auto jiggled = [&](double d) { return map_of(25, 13, 12.5, 6.5, 80.3 + d, 60.6 - d, 1, 1, 33.3 + d); };
  auto samples_of = [&](const ImageMap& m) {
    Surface want(box.x1 - box.x0, box.y1 - box.y0);
    for (const Covered& c : cover(img, m, box, false, nullptr))
      want.set(c.x - box.x0, c.y - box.y0, {c.px[0], c.px[1], c.px[2], c.px[3]});
    return want;
  };
  EXPECT_EQ(held.find(img, at_rest, box), nullptr);  // seen once
  const Surface* kept = held.find(img, jiggled(1e-8), box);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(test::same_bytes(*kept, samples_of(at_rest)));
  for (int f = 0; f < 50; ++f) EXPECT_EQ(held.find(img, jiggled(f % 2 ? 2e-8 : -3e-8), box), kept);
  EXPECT_EQ(held.made(), 1u);
  // Repainted: another picture as far as the samples go.
  img.set(3, 3, Rgba{1, 2, 3, 4});
  EXPECT_EQ(held.find(img, at_rest, box), nullptr);
  const Surface* again = held.find(img, at_rest, box);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(test::same_bytes(*again, samples_of(at_rest)));
  EXPECT_EQ(held.made(), 2u);
  // Moved by a fifth of a pixel over the same box: no longer the samples; moved on at once, it
  // is not at rest and is not sampled again for a while.
  EXPECT_EQ(held.find(img, jiggled(0.2), box), nullptr);
  for (int f = 0; f < 10; ++f) EXPECT_EQ(held.find(img, jiggled(0.2), box), nullptr);
  EXPECT_EQ(held.made(), 2u);
}

// A moving body brings a new box every frame; the table of held pictures fills and forgets
// the ones used longest ago, never a piece at rest that is laid every frame.
TEST(ImageRows, HeldSamplesForgetTheOldestAndKeepWhatIsStillLaid) {
  const Surface img = coordinate_picture(25, 13);
  HeldSamples held;
  const ImageMap at_rest = map_of(25, 13, 12.5, 6.5, 80.3, 60.6, 1, 1, 33.3);
  const ClipRect box = box_of(at_rest, 1, 1);
  EXPECT_EQ(held.find(img, at_rest, box), nullptr);
  const Surface* kept = held.find(img, at_rest, box);
  ASSERT_NE(kept, nullptr);
  const ImageMap first_move = map_of(25, 13, 12.5, 6.5, 200.5, 100.25, 1, 1, 10);
  held.find(img, first_move, box_of(first_move, 1, 1));
  for (int f = 1; f < 1000; ++f) {
    const ImageMap moving = map_of(25, 13, 12.5, 6.5, 200.5 + 0.7 * f, 100.25 + 0.3 * (f % 50), 1, 1, 10 + f);
    EXPECT_EQ(held.find(img, moving, box_of(moving, 1, 1)), nullptr);
    ASSERT_EQ(held.find(img, at_rest, box), kept) << "frame " << f;
  }
  EXPECT_EQ(held.made(), 1u);
  // Its first box went long ago: seen again it is new, and held only the time after.
  EXPECT_EQ(held.find(img, first_move, box_of(first_move, 1, 1)), nullptr);
  EXPECT_NE(held.find(img, first_move, box_of(first_move, 1, 1)), nullptr);
  EXPECT_EQ(held.made(), 2u);
}

// Frame after frame on one renderer, as the game draws: a backdrop, then pictures at rest a
// hair off a quarter turn or mirrored, which are laid 1:1 from the picture or its kept turned
// copy, and pieces at rest at other angles, laid from their kept samples. Between frames a body shifts by a hair, moves a pixel, turns a quarter, its picture
// is repainted, or the view moves; every screen is the reference path's.
TEST(ImageRows, PicturesAtRestKeepMatchingTheReferenceAsTheyChange) {
  // Nudge: the angled pieces move by a fraction of a pixel and turn a little, over the same
  // pixels: their kept samples no longer hold.
  enum class Change { None, Hair, Nudge, Pixel, Quarter, Repaint, View };
  const Change changes[] = {Change::None,    Change::None, Change::None,    Change::Hair, Change::None,
                            Change::Nudge,   Change::None,  Change::None,    Change::Nudge, Change::None,
                            Change::None,    Change::Pixel, Change::None,    Change::None, Change::Repaint,
                            Change::None,    Change::None,  Change::Quarter, Change::None, Change::None,
                            Change::View,    Change::None,  Change::None};
  auto play = [&](bool fast) {
    Renderer r(320, 200);
    r.set_fast_paths(fast);
    Surface backdrop = test::random_surface(320, 200, 5);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) backdrop.row(y)[4 * x + 3] = 255;
    Sprite tile;
    tile.width = 32;
    tile.height = 16;
    tile.xorigin = 16;
    tile.yorigin = 8;
    tile.frames.push_back(test::random_surface(32, 16, 9));
    double dx = 0, turn = 0, nudge = 0;
    std::vector<Surface> shots;
    for (size_t f = 0; f < std::size(changes); ++f) {
      switch (changes[f]) {
        case Change::None: break;
        case Change::Hair: dx += 3e-4; break;
        case Change::Nudge: nudge += 0.11; break;
        case Change::Pixel: dx += 1; break;
        case Change::Quarter: turn += 90; break;
        case Change::Repaint: tile.frames[0].set(3, 4, Rgba{250, 1, 2, 200}); break;
        case Change::View: r.set_view({3, 2, 320, 200, 0, 0, 320, 200}); break;
      }
      r.reset_target();
      r.set_blend(BlendMode::normal());
      r.draw_surface(backdrop, 0, 0);
      // Pieces at rest at other angles and scales, jiggling by millionths of a pixel.
      const double jiggle = (f % 2 ? 1e-7 : -2e-7) * (changes[f] == Change::Hair ? 1000 : 1) + nudge;
      r.draw_sprite(tile, 0, static_cast<float>(100.37 + dx + jiggle), 150.2f, 1, 1, static_cast<float>(33.3 + turn + jiggle));
      r.draw_sprite(tile, 0, 200.61f, static_cast<float>(160.4 + jiggle), 0.88f, 1.3f, static_cast<float>(-151.7 - jiggle),
                    colors::orange, 0.7f);
      int k = 0;
      for (const double quarter : {0.0, 90.0, 180.0, 270.0}) {
        for (const double hair : {3.1e-6, -2.7e-5}) {
          const float x = static_cast<float>(30 + 70 * (k % 4) + dx + 0.3), y = static_cast<float>(40 + 50 * (k / 4) + 0.6);
          const float xs = k % 3 == 2 ? -1.f : 1.f;
          r.draw_sprite(tile, 0, x, y, xs, 1, static_cast<float>(quarter + turn + hair),
                        k % 2 ? colors::white : colors::orange, k % 4 == 3 ? 0.5f : 1.f);
          ++k;
        }
      }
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
