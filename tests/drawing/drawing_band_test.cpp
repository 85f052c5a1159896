// Where the player may draw, room by room.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "drawing/drawing_band.h"
#include "platform/content.h"

namespace dp {
namespace {

// The room carries this one fact and nothing else; text that is not valid JSON throws here, before
// any band is read.
RoomDrawingBand band_of(const char* json) {
  RoomLayout room;
  room.facts[kDrawingBandKey] = nlohmann::json::parse(json);
  return drawing_band_of(room);
}

TEST(DrawingBand, FixedBandsOfTheRoomFileAndStrictEdges) {
  struct Case {
    const char* band;  // the room's "drawing_band", or nothing
    float inside, low_edge, high_edge;
  };
  const Case cases[] = {
      {nullptr, 300, 0, 630},  // every room that says nothing
      {R"({"y": [0, 400]})", 200, 0, 400},
      {R"({"y": [90, 640]})", 300, 90, 640},
  };
  for (const Case& c : cases) {
    RoomLayout plain;
    // A null band leaves the room without the fact at all, which is how the default of 0 to 630 is
    // reached.
    const RoomDrawingBand room = c.band ? band_of(c.band) : drawing_band_of(plain);
    const DrawingBands& b = room.fixed;
    const std::string what = c.band ? c.band : "default";
    EXPECT_TRUE(room.draws_edges()) << what;
    EXPECT_TRUE(b.contains(c.inside)) << what;
    EXPECT_FALSE(b.contains(c.low_edge)) << what;
    EXPECT_FALSE(b.contains(c.high_edge)) << what;
    // Half a pixel either side pins the upper edge: for 90 to 640, 639.5 is inside while 640 and
    // 640.5 are not.
    EXPECT_TRUE(b.contains(c.high_edge - 0.5f)) << what;
    EXPECT_FALSE(b.contains(c.high_edge + 0.5f)) << what;
  }
  // Two bands: a gap between them.
  const DrawingBands two = band_of(R"({"y": [0, 300], "y1": [400, 630]})").fixed;
  EXPECT_TRUE(two.contains(200));
  EXPECT_FALSE(two.contains(350));
  EXPECT_TRUE(two.contains(500));
}

// In order: not an object, limits reversed, one limit only, y1 without y, an unknown key, y beside
// outlines, and outlines lacking obstacle_bottom.
TEST(DrawingBand, RoomFileValuesThatAreNoBand) {
  for (const char* bad : {R"([0, 400])", R"({"y": [400, 0]})", R"({"y": [0]})", R"({"y1": [0, 300]})",
                          R"({"yy": [0, 300]})", R"({"y": [0, 300], "outlines": {}})",
                          R"({"outlines": {"upper": 1, "lower": 2, "obstacle_top": 3}})"}) {
    // Fresh for each value, so a reason left by an earlier one cannot satisfy the check below.
    RoomDrawingBand band;
    std::string why;
    EXPECT_FALSE(read_drawing_band(nlohmann::json::parse(bad), &band, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
}

TEST(DrawingBand, OutlinesBoundTheBandAtThePointer) {
  Path a{{{0, 100}, {200, 120}, {400, 140}}};
  Path b{{{0, 600}, {200, 580}, {400, 560}}};
  Path c{{{300, 250}, {500, 250}}};
  Path d{{{300, 350}, {500, 350}}};
  // Left of the obstacle, C and D have points further right: two bands around it.
  DrawingBands split = bands_from_outlines(&a, &b, &c, &d, 250);
  // Each outline gives the y of its next point right of the pointer, with no interpolation: at x
  // 250 path a yields 140 from its point at 400, where a line between its points would give 125.
  EXPECT_FLOAT_EQ(split.y_min, 140);
  EXPECT_FLOAT_EQ(split.y_max, 250);
  EXPECT_FLOAT_EQ(split.y_min1, 350);
  EXPECT_FLOAT_EQ(split.y_max1, 560);
  EXPECT_FALSE(split.contains(300));  // inside the obstacle
  EXPECT_TRUE(split.contains(200));
  EXPECT_TRUE(split.contains(400));
  // Right of every point of C and D: simply A..B.
  Path a2{{{0, 100}, {900, 110}}}, b2{{{0, 600}, {900, 590}}};
  // At x 600 c and d have no point left, while a2 and b2 still have theirs at 900. Both bands then
  // become 110 to 590, so a check against either gives the same answer.
  DrawingBands plain = bands_from_outlines(&a2, &b2, &c, &d, 600);
  EXPECT_FLOAT_EQ(plain.y_min, 110);
  EXPECT_FLOAT_EQ(plain.y_max, 590);
  EXPECT_FLOAT_EQ(plain.y_min1, 110);
  EXPECT_FLOAT_EQ(plain.y_max1, 590);
  // Missing paths read as 0: nothing can be drawn.
  EXPECT_FALSE(bands_from_outlines(nullptr, nullptr, nullptr, nullptr, 10).contains(5));
  // Path a has a point exactly at x 200, with y 120; it is passed over for the one at 400.
  EXPECT_EQ(outline_y_right_of(&a, 200), 140) << "strictly greater x";
}

TEST(DrawingBand, OutlineRoomsFollowTheirPathsAndDrawNoEdges) {
  // Path ids may be written as numbers or as strings; either way they are kept as text.
  const RoomDrawingBand b = band_of(
      R"({"outlines": {"upper": 160, "lower": 161, "obstacle_top": "162", "obstacle_bottom": 163}})");
  ASSERT_TRUE(b.outlines);
  EXPECT_EQ(b.outlines->upper, "160");
  EXPECT_EQ(b.outlines->obstacle_top, "162");
  EXPECT_EQ(b.outlines->obstacle_bottom, "163");
  EXPECT_FALSE(b.draws_edges());
}

}  // namespace
}  // namespace dp
