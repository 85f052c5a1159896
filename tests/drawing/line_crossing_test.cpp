// The crossing test names, per uncrossable kind, the first entity a segment crosses.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "drawing/line_crossing.h"
#include "line_room.h"

namespace dp::testing {
namespace {

// The kinds a line may not cross are those the kind files tag so.
TEST(LineCrossing, TheThirteenUncrossableKinds) {
  LineRoom room;
  std::set<std::string> names;
  for (const Kind* k : uncrossable_kinds(room.game->kinds())) names.insert(k->name);
  const std::set<std::string> expected{"wall_blow", "fix_wall", "phy_stick", "crystal_plus", "no_draw_zone",
                                       "right_left", "up_down", "liquid_small_box_base", "liquid_small_box_parts",
                                       "unv_wall", "bath_part", "blow_by_button", "cork"};
  EXPECT_EQ(names, expected);
}

TEST(LineCrossing, FirstCrossedEntityOfEachKindInCreationOrder) {
  LineRoom room;  // tiles: the floor at y 560..592, a column at x 900..932, y 250..410
  Game& g = *room.game;
  // Two zones on one long segment, the later-made one further left (an earlier screen column).
  Entity* right_zone = g.create("no_draw_zone", 700, 90);
  Entity* left_zone = g.create("no_draw_zone", 100, 90);
  // A stick stretched across many columns, crossed far from its own left end.
  Entity* stick = g.create("phy_stick", 640, 40);
  stick->set_physics(false);
  stick->xscale = 6;  // 960 px long
  const CrossingCheck check(g);
  CrossingHits hits;
  auto slot_of = [&](std::string_view kind) {
    for (size_t i = 0; i < check.kinds().size(); ++i)
      if (check.kinds()[i]->name == kind) return i;
    return check.kinds().size();
  };

  EXPECT_TRUE(check.test({50, 120}, {1000, 120}, &hits));
  EXPECT_EQ(hits[slot_of("no_draw_zone")], right_zone->id());
  EXPECT_EQ(hits[slot_of("fix_wall")], kNoEntity);

  EXPECT_TRUE(check.test({1050, 30}, {1052, 50}, &hits));
  EXPECT_EQ(hits[slot_of("phy_stick")], stick->id());
  EXPECT_EQ(hits[slot_of("no_draw_zone")], kNoEntity);

  // Down through the wall column and the floor: the column's top tile is made first.
  EXPECT_TRUE(check.test({916, 200}, {916, 620}, &hits));
  EXPECT_TRUE(g.find(hits[slot_of("fix_wall")])->is("fix_wall"));
  EXPECT_FLOAT_EQ(g.find(hits[slot_of("fix_wall")])->y(), 560) << "the floor comes first";
  EXPECT_EQ(hits[slot_of("no_draw_zone")], kNoEntity);

  // Between things, and a zero-length segment on one.
  EXPECT_FALSE(check.test({300, 300}, {600, 450}, &hits));
  EXPECT_TRUE(check.test({130, 120}, {130, 120}, &hits));
  EXPECT_EQ(hits[slot_of("no_draw_zone")], left_zone->id());
  // The go-breakable wall at (1150, 300) is uncrossable too.
  EXPECT_TRUE(check.test({1140, 310}, {1190, 320}, &hits));
  EXPECT_NE(hits[slot_of("wall_blow")], kNoEntity);
}

}  // namespace
}  // namespace dp::testing
