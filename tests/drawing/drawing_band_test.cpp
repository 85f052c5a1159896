// Where the player may draw, room by room.
#include <gtest/gtest.h>

#include "drawing/drawing_band.h"
#include "platform/content.h"

namespace dp {
namespace {

TEST(DrawingBand, FixedBandsByRoomAndStrictEdges) {
  struct Case {
    const char* room;
    float inside, low_edge, high_edge;
  };
  const Case cases[] = {
      {"room_Drizzlepot_01", 300, 0, 630},
      {"room_space_robot_09", 200, 0, 400},
      {"room_ice_planet_20", 200, 0, 400},
      {"room_space_robot_12", 300, 90, 640},
      {"room_space_robot_16", 300, 90, 640},
      {"room_space_robot_17", 300, 0, 630},
      {"room_space_robot_20", 300, 0, 630},  // starts from the default until a sample
  };
  for (const Case& c : cases) {
    DrawingBands b = bands_for_room(c.room);
    EXPECT_TRUE(b.contains(c.inside)) << c.room;
    EXPECT_FALSE(b.contains(c.low_edge)) << c.room;
    EXPECT_FALSE(b.contains(c.high_edge)) << c.room;
    EXPECT_TRUE(b.contains(c.high_edge - 0.5f)) << c.room;
    EXPECT_FALSE(b.contains(c.high_edge + 0.5f)) << c.room;
  }
}

TEST(DrawingBand, OutlinesBoundTheBandAtThePointer) {
  Path a{{{0, 100}, {200, 120}, {400, 140}}};
  Path b{{{0, 600}, {200, 580}, {400, 560}}};
  Path c{{{300, 250}, {500, 250}}};
  Path d{{{300, 350}, {500, 350}}};
  // Left of the obstacle, C and D have points further right: two bands around it.
  DrawingBands split = bands_from_outlines(&a, &b, &c, &d, 250);
  EXPECT_FLOAT_EQ(split.y_min, 140);
  EXPECT_FLOAT_EQ(split.y_max, 250);
  EXPECT_FLOAT_EQ(split.y_min1, 350);
  EXPECT_FLOAT_EQ(split.y_max1, 560);
  EXPECT_FALSE(split.contains(300));  // inside the obstacle
  EXPECT_TRUE(split.contains(200));
  EXPECT_TRUE(split.contains(400));
  // Right of every point of C and D: simply A..B.
  Path a2{{{0, 100}, {900, 110}}}, b2{{{0, 600}, {900, 590}}};
  DrawingBands plain = bands_from_outlines(&a2, &b2, &c, &d, 600);
  EXPECT_FLOAT_EQ(plain.y_min, 110);
  EXPECT_FLOAT_EQ(plain.y_max, 590);
  EXPECT_FLOAT_EQ(plain.y_min1, 110);
  EXPECT_FLOAT_EQ(plain.y_max1, 590);
  // Missing paths read as 0: nothing can be drawn.
  EXPECT_FALSE(bands_from_outlines(nullptr, nullptr, nullptr, nullptr, 10).contains(5));
  EXPECT_EQ(outline_y_right_of(&a, 200), 140) << "strictly greater x";
}

TEST(DrawingBand, PathRoomsAndTheirOutlines) {
  auto r21 = band_outlines_for_room("room_space_robot_21");
  ASSERT_TRUE(r21);
  EXPECT_EQ(r21->a, 160);
  EXPECT_EQ(r21->d, 163);
  auto r20 = band_outlines_for_room("room_space_robot_20");
  ASSERT_TRUE(r20);
  EXPECT_EQ(r20->a, 158);
  EXPECT_EQ(r20->b, 164);
  EXPECT_EQ(r20->d, 166);
  EXPECT_FALSE(room_draws_band_edges("room_space_robot_20"));
  EXPECT_FALSE(room_draws_band_edges("room_space_robot_21"));
  EXPECT_TRUE(room_draws_band_edges("room_space_robot_19"));
}

}  // namespace
}  // namespace dp
