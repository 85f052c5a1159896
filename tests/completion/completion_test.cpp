// Level completion: the monitor, the next-level arrow and its progress write, the arrow back to
// the first level, and a basin level won by drawing its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "../liquid/liquid_rooms.h"
#include "liquid/drop_emitters.h"
#include "liquid/static_water.h"
#include "platform/render/renderer.h"
#include "shell/completion.h"
#include "shell/level_records.h"
#include "support/game/hint_replay.h"

namespace dp::testing {
namespace {

// A main level by its name (it holds "room_Drizzlepot"), with a catch box whose counting zone
// spans x 436..764, y 482..584.
nlohmann::json monitored_room() {
  nlohmann::json inst = nlohmann::json::array();
  for (float x = 450; x <= 750; x += 100) inst.push_back(at("bath_part", x, 608));
  inst.push_back(at("liquid_small_box_base", 600, 592));
  inst.push_back(at("static_water_cntrl", 0, 0));
  inst.push_back(at("FPS_Measure_cntrl", 0, 0));
  return inst;
}

// n particles standing in the catch box, in rows of 20 at the spacing water stands at,
// continuing after the first `from` places.
std::vector<particles::ParticleHandle> fill_box(Game& g, int n, int from = 0) {
  std::vector<particles::ParticleHandle> out;
  for (int i = from; i < from + n; ++i)
    out.push_back(add_water(g, {446.f + 16.f * static_cast<float>(i % 20), 576.f - 16.f * static_cast<float>(i / 20)}));
  return out;
}

CompletionMonitor* monitor(Harness& h) { return h.game->first_as<CompletionMonitor>("FPS_Measure_cntrl"); }

TEST(Completion, WonAtOneHundredAndStaysWon) {
  TempRoom room("room_Drizzlepot_liquid_test", monitored_room());
  Harness h({}, {}, {}, room.path);
  std::vector<particles::ParticleHandle> in = fill_box(*h.game, 99);
  h.run(1);
  EXPECT_EQ(h.state()["level_completed"], 0);
  EXPECT_EQ(h.game->count("arrow_next_room"), 0);

  fill_box(*h.game, 1, 99);
  h.run(1);
  EXPECT_EQ(h.state()["level_completed"], 1);
  ASSERT_EQ(h.game->count("arrow_next_room"), 1);
  EXPECT_FLOAT_EQ(h.game->first("arrow_next_room")->x(), 1200);
  EXPECT_FLOAT_EQ(h.game->first("arrow_next_room")->y(), 700);
  EXPECT_EQ(h.count_sound("sound_level_end"), 1);

  // Twenty splash out: the count shown drops to 80, the verdict, the arrow and the one sound
  // stay.
  for (int i = 0; i < 20; ++i) h.game->particles().set_position(in[static_cast<size_t>(i)], 100, 100);
  h.run(5);
  EXPECT_EQ(h.state()["liquid"][0]["cnt"], 80);
  EXPECT_EQ(h.state()["level_completed"], 1);
  EXPECT_EQ(h.game->count("arrow_next_room"), 1);
  EXPECT_EQ(h.count_sound("sound_level_end"), 1);
}

// n particles standing in the counting zone of the room's catch box, in rows of 20.
std::vector<particles::ParticleHandle> fill_zone(Game& g, int n, int from = 0) {
  std::vector<particles::ParticleHandle> out;
  const Entity* zone = g.first("rect_move");  // 328 x 102, its origin 164 px from the left, 110 from the top
  if (!zone) return out;
  for (int i = from; i < from + n; ++i)
    out.push_back(add_water(g, {zone->x() - 154.f + 16.f * static_cast<float>(i % 20),
                                zone->y() - 18.f - 16.f * static_cast<float>(i / 20)}));
  return out;
}

// The frame of the win throws the confetti from the catch box and keeps the win in the progress
// file at once; the confetti flies up, falls and is gone within a few seconds.
TEST(Completion, TheWinCelebratesFromTheCatchBoxAndIsRemembered) {
  Harness h("room_Drizzlepot_06", "6");
  fill_zone(*h.game, 99);
  h.run(1);
  CompletionMonitor* m = monitor(h);
  ASSERT_EQ(h.state()["liquid"][0]["cnt"], 99);
  EXPECT_FALSE(m->celebration.active());
  EXPECT_EQ(read_level_record(*h.game, 6), LevelRecord{}) << "nothing won yet";
  const Surface before = h.game->render().screen();

  fill_zone(*h.game, 1, 99);
  h.run(1);
  ASSERT_EQ(h.state()["level_completed"], 1);
  EXPECT_TRUE(m->celebration.active());
  EXPECT_EQ(m->celebration.pieces(), Celebration::kPieces);
  EXPECT_EQ(read_level_record(*h.game, 6), (LevelRecord{100, true}));
  EXPECT_EQ(h.game->read_progress(-1), 6) << "the progress is the arrow's to raise";

  // Half a second on, confetti is in the air above the box, and the arrow breathes.
  auto* arrow = h.game->first_as<NextRoomArrow>("arrow_next_room");
  ASSERT_NE(arrow, nullptr);
  float smallest = 2, largest = 0;
  for (int i = 0; i < 30; ++i) {
    smallest = std::min(smallest, arrow->pulse_scale());
    largest = std::max(largest, arrow->pulse_scale());
    h.run(1);
  }
  EXPECT_GT(largest - smallest, 0.05f) << "the arrow pulses";
  EXPECT_LE(largest, 1.11f);
  EXPECT_FLOAT_EQ(arrow->xscale, 1.f) << "only its picture: where it takes presses stays";
  const Entity* box = h.game->first("liquid_small_box_base");
  ASSERT_NE(box, nullptr);
  const Surface& now = h.game->render().screen();
  int changed_above_box = 0;
  for (int y = std::max(0, static_cast<int>(box->y()) - 330); y < static_cast<int>(box->y()) - 130; ++y)
    for (int x = static_cast<int>(box->x()) - 250; x < static_cast<int>(box->x()) + 250; ++x)
      changed_above_box += now.at(x, y) == before.at(x, y) ? 0 : 1;
  EXPECT_GT(changed_above_box, 150);
  h.run(Celebration::kLifeFrames);
  EXPECT_FALSE(m->celebration.active());
  EXPECT_EQ(h.game->count("arrow_next_room"), 1) << "the arrow stays";
}

// The first win leaves the level page a thumbnail of the winning screen (opaque, thumbnail
// size, under the level index's name); a picture already there, the player's first win or one
// of the capture tools, is kept.
TEST(Completion, TheFirstWinLeavesTheLevelPageItsThumbnail) {
  for (const bool already_there : {false, true}) {
    SCOPED_TRACE(already_there ? "a thumbnail already there" : "no thumbnail yet");
    Harness h("room_Drizzlepot_06", "6");
    const std::string file = h.data_dir + "/level5.png";
    if (already_there) std::ofstream(file) << "kept";
    fill_zone(*h.game, 99);
    h.run(1);
    EXPECT_EQ(std::filesystem::exists(file), already_there) << "no picture before the win";
    fill_zone(*h.game, 1, 99);
    h.run(1);
    ASSERT_EQ(h.state()["level_completed"], 1);
    if (already_there) {
      std::ifstream in(file);
      std::string text;
      in >> text;
      EXPECT_EQ(text, "kept");
      continue;
    }
    const std::optional<Surface> thumb = Surface::load_png(file);
    ASSERT_TRUE(thumb.has_value()) << "no thumbnail written";
    EXPECT_EQ(thumb->width(), 200);
    EXPECT_EQ(thumb->height(), 120);
    int clear = 0, lit = 0;
    for (int y = 0; y < thumb->height(); ++y)
      for (int x = 0; x < thumb->width(); ++x) {
        const Rgba c = thumb->at(x, y);
        clear += c.a != 255;
        lit += c.r + c.g + c.b > 120;
      }
    EXPECT_EQ(clear, 0) << "opaque, as the screen is shown";
    EXPECT_GT(lit, 2000) << "it shows the level, not a blank";
  }
}

// A visit that ends with a better count than the stored one keeps it, won or not; a room
// outside the room order keeps nothing.
TEST(Completion, ABetterCountIsKeptWhenTheVisitEnds) {
  Harness h("room_Drizzlepot_06", "6");
  std::vector<particles::ParticleHandle> in = fill_zone(*h.game, 60);
  h.run(2);
  for (int i = 0; i < 30; ++i) h.game->particles().set_position(in[static_cast<size_t>(i)], 100, 100);
  h.run(2);
  EXPECT_EQ(read_level_record(*h.game, 6), LevelRecord{}) << "not written every frame";
  h.game->restart_room();
  h.run(1);
  EXPECT_EQ(read_level_record(*h.game, 6), (LevelRecord{60, false})) << "the best of the visit, not the last";
  h.run(3);  // an idle visit leaves it as it is
  h.game->restart_room();
  h.run(1);
  EXPECT_EQ(read_level_record(*h.game, 6), (LevelRecord{60, false}));

  TempRoom room("room_Drizzlepot_liquid_test", monitored_room());
  Harness t({}, {}, {}, room.path);
  fill_box(*t.game, 100);
  t.run(2);
  EXPECT_TRUE(monitor(t)->celebration.active());
  t.game->restart_room();
  t.run(1);
  EXPECT_EQ(t.game->read_progress_keys().size(), 0u);
}

TEST(Completion, SilentWithSoundOffAndIdleOutsideMainLevels) {
  {
    TempRoom room("room_Drizzlepot_liquid_test", monitored_room());
    Harness h({}, {}, {}, room.path);
    h.game->globals().sound_on = 0;
    fill_box(*h.game, 100);
    h.run(1);
    EXPECT_EQ(h.game->count("arrow_next_room"), 1);
    EXPECT_EQ(h.count_sound("sound_level_end"), 0);
  }
  {
    TempRoom room("room_liquid_test_not_a_level", monitored_room());
    Harness h({}, {}, {}, room.path);
    fill_box(*h.game, 100);
    h.run(2);
    EXPECT_EQ(h.state()["level_completed"], 0);
    EXPECT_EQ(h.game->count("arrow_next_room"), 0);
  }
}

// Pixels that are mostly red (the completion text) inside a box of the screen.
int red_pixels(Game& g, int x0, int y0, int x1, int y1) {
  const Surface& s = g.render().screen();
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgba p = s.at(x, y);
      n += (p.r > 200 && p.g < 60 && p.b < 60) ? 1 : 0;
    }
  return n;
}

TEST(Completion, TextStandsWhereItsSourceSaysAndOnlyInTheFirstView) {
  // With the basin as source the text starts at x 350; with only a geyser at x 400.
  TempRoom basin("room_Drizzlepot_liquid_test", monitored_room());
  Harness h({}, {}, {}, basin.path);
  fill_box(*h.game, 100);
  h.run(1);
  EXPECT_GT(red_pixels(*h.game, 350, 64, 400, 110), 50);

  nlohmann::json geyser_only = monitored_room();
  geyser_only[5] = at("gayser_drop_cntrl", 0, 0);
  TempRoom geyser("room_Drizzlepot_liquid_test", geyser_only, true,
                 {{"geyser", {{"mouths", {{{"at", {900, 100}}, {"velocity", {0, -300}}}}}}}});
  Harness g({}, {}, {}, geyser.path);
  auto* emitter = g.game->first_as<DropEmitter>("gayser_drop_cntrl");
  ASSERT_NE(emitter, nullptr);
  monitor(g)->level_completed = 1;  // won already: the text shows whatever the count
  g.run(1);
  EXPECT_EQ(red_pixels(*g.game, 350, 64, 398, 110), 0);
  EXPECT_GT(red_pixels(*g.game, 400, 64, 450, 110), 50);
}

// Every text of the play screen in its font, at its fixed place, with its widest value: each
// stays on the screen, and the level number ends well before the count that follows it.
TEST(Completion, TextsFitAtTheirPlaces) {
  Harness h("room_Drizzlepot_10");
  struct Case {
    const char* font;
    float x;
    std::string text;
    float must_end_by;
  };
  const float count_x = 100, screen_right = 1280;
  const Case cases[] = {
      {"smal_num", 1100, "Points = 199/199", screen_right - 4},
      {"smal_num", 1100, "Drops = 10000", screen_right - 4},
      {"big_num", 30, "80", count_x - 24},  // the level number, then the count at x 100
      {"big_num", 350, "LEVEL COMPLETED !!", screen_right - 4},
      {"big_num", 400, "LEVEL COMPLETED !!", screen_right - 4},
      {"big_num", 300, "CONGRATULATION !!", screen_right - 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Font* f = h.game->font(c.font);
    ASSERT_NE(f, nullptr);
    EXPECT_LE(c.x + static_cast<float>(f->text_width(c.text)), c.must_end_by);
  }
}

TEST(NextRoomArrow, RaisesAndStoresProgressOnlyFromTheFurthestLevel) {
  struct Case {
    const char* stored;
    int progress_after;
    const char* file_after;
  };
  for (const Case& c : {Case{"6", 7, "7"}, Case{"10", 10, "10"}}) {
    SCOPED_TRACE(c.stored);
    Harness h("room_Drizzlepot_06", c.stored);
    h.game->globals().progress_counter = std::stoi(c.stored);  // as the title room reads it
    h.game->create("arrow_next_room", 1200, 700);
    h.click(1200, 700);
    EXPECT_EQ(h.game->room_name(), "room_Drizzlepot_07");
    EXPECT_EQ(h.game->globals().progress_counter, c.progress_after);
    EXPECT_EQ(h.game->read_progress(-1), std::stoi(c.file_after));
    EXPECT_EQ(h.count_sound("sound_bip"), 1);
  }
}

TEST(NextRoomArrow, OnlyClicksInTheClosingRoomAndTheBackArrowLeadsToLevelOne) {
  Harness last("room_last", "80");
  last.game->create("arrow_next_room", 1200, 700);
  last.click(1200, 700);
  last.run(1);
  EXPECT_EQ(last.game->room_name(), "room_last");
  EXPECT_EQ(last.count_sound("sound_bip"), 1);
  EXPECT_EQ(last.game->read_progress(-1), 80);

  last.game->create("arrow_prev_room", 300, 600);
  last.click(300, 600);
  EXPECT_EQ(last.game->room_name(), "room_Drizzlepot_01");
  EXPECT_EQ(last.count_sound("sound_bip"), 1);
}

// The closing room as it ships: the congratulation, confetti, and its own arrow back to level 1.
TEST(Congratulation, TheClosingRoomCongratulatesAndLeadsBackToLevelOne) {
  Harness h("room_last", "81");
  h.run(20);
  ASSERT_EQ(h.game->count("last_room"), 1);
  ASSERT_EQ(h.game->count("arrow_prev_room"), 1);
  EXPECT_GT(red_pixels(*h.game, 300, 250, 800, 300), 200);
  EXPECT_TRUE(h.game->first_as<Congratulation>("last_room")->celebration.active());
  const Entity* back = h.game->first("arrow_prev_room");
  EXPECT_GT(back->y(), 300.f) << "below the text";
  h.click(back->x(), back->y());
  h.run(1);
  EXPECT_EQ(h.game->room_name(), "room_Drizzlepot_01");
  EXPECT_EQ(h.game->read_progress(-1), 81);
}

TEST(Congratulation, DrawnInRed) {
  TempRoom room("room_liquid_test_last", {at("last_room", 0, 0)});
  Harness h({}, {}, {}, room.path);
  h.run(1);
  EXPECT_GT(red_pixels(*h.game, 300, 250, 700, 300), 200);
}

// Level 6 played with its own hint line, drawn as a player draws it, then go. The water of
// the broken basin runs over the line into the box; the arrow then leads on and stores the
// next level, since level 6 was the furthest one open.
TEST(BasinLevel, HintLineWinsLevelSixAndTheArrowLeadsOn) {
  Harness h("room_Drizzlepot_06", "6");
  h.game->globals().progress_counter = 6;  // as the title room would have read it
  const Path* hint = hint_path_for_room(*h.game, "room_Drizzlepot_06");
  ASSERT_NE(hint, nullptr);
  LevelRun run = run_level(*h.game, hint_drawing_script(*hint, 6, nullptr), 1800, true);
  ASSERT_GE(run.completed_frame, 0) << "best count " << run.best_count;
  EXPECT_EQ(h.state()["level_completed"], 1);
  EXPECT_GE(h.state()["liquid"][0]["cnt"].get<int>(), 100);
  EXPECT_EQ(h.count_sound("sound_level_end"), 1);
  ASSERT_EQ(h.game->count("arrow_next_room"), 1);
  h.click(1200, 700);
  EXPECT_EQ(h.game->room_name(), "room_Drizzlepot_07");
  EXPECT_EQ(h.game->read_progress(-1), 7);
}

// Counting and the win are rules of the frame, made after its physics step, not while it is
// drawn: with the first view hidden (nothing of the level drawn) the hint wins level 6 in the
// same frame, on the same count.
TEST(BasinLevel, AHiddenViewIsWonInTheSameFrame) {
  long frames[2] = {-1, -1};
  int counts[2] = {0, 0};
  for (int hidden = 0; hidden < 2; ++hidden) {
    Harness h("room_Drizzlepot_06");
    h.game->view(0).visible = hidden == 0;
    const Path* hint = hint_path_for_room(*h.game, "room_Drizzlepot_06");
    ASSERT_NE(hint, nullptr);
    const LevelRun run = run_level(*h.game, hint_drawing_script(*hint, 6, nullptr), 1800, true);
    frames[hidden] = run.completed_frame;
    counts[hidden] = run.final_count;
    EXPECT_EQ(h.game->count("arrow_next_room"), 1);
  }
  EXPECT_GE(frames[0], 0);
  EXPECT_EQ(frames[1], frames[0]);
  EXPECT_EQ(counts[1], counts[0]);
}

TEST(BasinLevel, DoingNothingDoesNotWin) {
  Harness h("room_Drizzlepot_06");
  h.run(900);
  EXPECT_EQ(h.state()["level_completed"], 0);
  EXPECT_EQ(h.state()["liquid"][0]["cnt"], 0);
}

}  // namespace
}  // namespace dp::testing
