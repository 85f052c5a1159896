// Geysers, taps and cave drips: rhythm, mouths, the 1001-drop limit, counting.
#include <gtest/gtest.h>

#include "liquid/drop_emitters.h"
#include "liquid_rooms.h"

namespace dp::testing {
namespace {

template <class T = DropEmitter>
T* emitter(Harness& h, const char* kind = "gayser_drop_cntrl") {
  return h.game->first_as<T>(kind);
}
int drops(Harness& h, const char* kind = "gayser_drop_cntrl") { return emitter(h, kind)->list.iCnt(); }

// A room's "geyser": one mouth at (243, 585) unless given more, and the rest as given.
nlohmann::json geyser(nlohmann::json rest, nlohmann::json mouths = nullptr) {
  if (mouths.is_null()) mouths = {{{"at", {243, 585}}, {"velocity", {5, -300}}}};
  rest["mouths"] = mouths;
  return {{"geyser", rest}};
}

TEST(GeyserDrops, RhythmResting800FramesFirst) {
  nlohmann::json facts = geyser({{"spouting", false}, {"period", 800}});
  facts["width"] = 2048;
  TempRoom room("room_geyser_test_rhythm", {at("gayser_drop_cntrl", 0, 0)}, false, facts);
  Harness h({}, {}, {}, room.path);
  ASSERT_NE(emitter(h), nullptr) << h.game->error();
  EXPECT_EQ(emitter(h)->renderer().config().canvas_w, 2048) << "the canvas is as wide as the room";
  // Resting for 800 frames, then a drop every 2 frames for 800 frames, then resting again.
  h.run(801);
  EXPECT_EQ(drops(h), 0);
  h.run(1);
  EXPECT_EQ(drops(h), 1);
  h.run(3);  // frame 805
  EXPECT_EQ(drops(h), 2);
  h.run(1600 - 805);
  EXPECT_EQ(drops(h), 400);
  h.run(2401 - 1600);
  EXPECT_EQ(drops(h), 400);
  h.run(1);
  EXPECT_EQ(drops(h), 401);
}

TEST(GeyserDrops, StreamStopsAtTheDropThatMakes1001AndEachSwitchGivesOneMore) {
  // Spouting from the start with a period of 800: 400 drops per spell, the limit is passed in
  // the third spell, and the spells after it give one drop each.
  TempRoom room("room_geyser_test_limit", {at("gayser_drop_cntrl", 0, 0)}, false, geyser({{"period", 800}}));
  Harness h({}, {}, {}, room.path);
  h.run(4799);
  EXPECT_EQ(drops(h), 1001);
  EXPECT_EQ(emitter(h)->timer(kFirstGeyserTimer), -1);  // the stream has stopped
  h.run(2);
  EXPECT_EQ(drops(h), 1001);
  h.run(1);  // spouting again since frame 4800: one drop in frame 4802
  EXPECT_EQ(drops(h), 1002);
  h.run(6401 - 4802);
  EXPECT_EQ(drops(h), 1002);
  h.run(1);
  EXPECT_EQ(drops(h), 1003);
}

TEST(GeyserDrops, TwoGeysersShareTheLimitAndEachGivesOneMore) {
  const nlohmann::json two = {{{"at", {195, 585}}, {"velocity", {0, -500}}},
                              {{"at", {466, 585}}, {"velocity", {0, -500}}}};
  TempRoom room("room_geyser_test_two", {at("gayser_drop_cntrl", 0, 0)}, false,
                geyser({{"spouting", false}, {"period", 400}}, two));
  Harness h({}, {}, {}, room.path);
  ASSERT_EQ(emitter(h)->mouths.size(), 2u);
  EXPECT_FLOAT_EQ(emitter(h)->mouths[1].at.x, 466);
  // Both geysers fire in the same frames: in frame 2200 the first makes 1001 and the second,
  // firing after it, makes 1002; both streams stop. Spouting starts again at frame 2800.
  h.run(2799);
  EXPECT_EQ(drops(h), 1002);
  h.run(3);
  EXPECT_EQ(drops(h), 1004);
  h.run(100);
  EXPECT_EQ(drops(h), 1004);
}

TEST(GeyserDrops, RestingWithoutARhythmNeverSpouts) {
  TempRoom room("room_geyser_test_never", {at("gayser_drop_cntrl", 0, 0)}, false, geyser({{"spouting", false}}));
  Harness h({}, {}, {}, room.path);
  h.run(1200);
  EXPECT_EQ(drops(h), 0);
}

struct MouthCase {
  const char* room;
  Vec2 mouth;
  Vec2 velocity;
};

// The levels' own room files give their mouths.
TEST(GeyserDrops, MouthAndVelocityOfEachLevel) {
  const MouthCase cases[] = {
      {"room_Drizzlepot_04", {435, 350}, {0, 250}},  // the three taps pour down
      {"room_Drizzlepot_09", {245, 546}, {0, 250}},
      {"room_Drizzlepot_10", {240, 464}, {0, 250}},
      {"room_Drizzlepot_05", {480, 450}, {-5, -300}},
      {"room_Drizzlepot_11", {268, 440}, {5, -300}},
      {"room_Drizzlepot_01", {243, 585}, {5, -300}},
      {"room_Drizzlepot_20", {510, 572}, {5, -300}},
  };
  for (const MouthCase& c : cases) {
    SCOPED_TRACE(c.room);
    Harness h(c.room);
    DropEmitter* e = emitter(h);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->geyser_enable, 1);
    h.run(1);
    EXPECT_EQ(drops(h), 0);
    h.run(1);  // the first drop leaves in frame 2, before that frame's step
    ASSERT_EQ(drops(h), 1);
    float record[4] = {0, 0, 0, 0};
    h.game->particles().read(e->list.pid[0], kFlagsPerPart, record);
    EXPECT_NEAR(record[0], c.mouth.x + c.velocity.x / 60, 1);
    EXPECT_NEAR(record[1], c.mouth.y + c.velocity.y / 60, 1.5);
    EXPECT_EQ(record[3] > 0, c.velocity.y > 0);
  }
}

TEST(CaveDrops, SteadyDripsOfEachMember) {
  TempRoom room("room_liquid_test_cave", {at("cave_drop_cntrl", 0, 0), at("cave_well_cntrl", 0, 0)}, false);
  Harness h({}, {}, {}, room.path);
  // The drop every 4 frames from frame 4, the well every 3 frames from frame 3.
  h.run(12);
  EXPECT_EQ(drops(h, "cave_drop_cntrl"), 3);
  EXPECT_EQ(drops(h, "cave_well_cntrl"), 4);
  h.run(4100);
  EXPECT_EQ(drops(h, "cave_drop_cntrl"), 1001);
  EXPECT_EQ(drops(h, "cave_well_cntrl"), 1001);
  // The well applied its settings last: density 3 is the world's.
  EXPECT_FLOAT_EQ(h.game->particles().settings().density, 3);
}

// A geyser at (243, 585) shoots up at (5, -300): its drops come down about 20 px to the right,
// into a catch box standing below the mouth. The count is a rule of the frame, not of its
// drawing: with the views hidden it is the same.
TEST(GeyserDrops, DropsAreCountedInTheCatchBoxAndTakenOffWhenThrownOut) {
  const nlohmann::json box = {at("bath_part", 200, 720), at("bath_part", 300, 720),
                              at("liquid_small_box_base", 250, 704), at("gayser_drop_cntrl", 0, 0)};
  TempRoom hidden_room("room_liquid_test_geyser_box", box, false, geyser(nlohmann::json::object()));
  Harness hidden({}, {}, {}, hidden_room.path);
  hidden.run(600);
  TempRoom room("room_liquid_test_geyser_box", box, true, geyser(nlohmann::json::object()));
  Harness h({}, {}, {}, room.path);
  DropEmitter* e = emitter(h);
  h.run(600);
  EXPECT_GT(e->cnt, 30);
  EXPECT_EQ(emitter(hidden)->cnt, e->cnt) << "hidden views count the same";
  EXPECT_EQ(h.state()["liquid"][0]["kind"], "gayser_drop_cntrl");
  // A counted drop thrown out is taken off again in the next frame.
  int counted = -1;
  for (int i = 0; i < e->list.iCnt() && counted < 0; ++i)
    if (e->list.color_id[static_cast<size_t>(i)] == 1) counted = i;
  ASSERT_GE(counted, 0);
  const int before = e->cnt;
  h.game->particles().set_position(e->list.pid[static_cast<size_t>(counted)], 900, 100);
  h.run(1);
  EXPECT_EQ(e->list.color_id[static_cast<size_t>(counted)], 0);
  EXPECT_LE(e->cnt, before);  // (a new drop may have come in during the same frame)
}

}  // namespace
}  // namespace dp::testing
