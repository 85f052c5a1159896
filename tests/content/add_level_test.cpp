// Adding a level is one room file, its path files and one line in the room order, and no code:
// a level of each liquid, written here into a copy of the content, loads, passes the content
// check, is not won when left alone and is won by drawing its own hint and pressing go.
#include <gtest/gtest.h>

#include <memory>

#include "content_copy.h"
#include "liquid/drop_emitters.h"
#include "liquid/static_water.h"
#include "platform/game.h"
#include "shell/game_kinds.h"
#include "support/game/headless.h"
#include "support/game/hint_replay.h"

namespace dp::testing {
namespace {

nlohmann::json at(const std::string& kind, float x, float y, float angle = 0) {
  nlohmann::json j = {{"kind", kind}, {"x", x}, {"y", y}};
  if (angle != 0) j["angle"] = angle;
  return j;
}

// What every level holds: the bar, the recorder, the catch box on its floor at (510, 644), the
// liquid controller and the completion monitor (the controller after the walls it looks for).
nlohmann::json level(nlohmann::json walls, const std::string& controller) {
  nlohmann::json inst = {at("replay", 330, 700), at("fixture_from_mouse_cntrl", 0, 0)};
  for (auto& w : walls) inst.push_back(w);
  for (float x = 360; x <= 660; x += 100) inst.push_back(at("bath_part", x, 660));
  inst.push_back(at("liquid_small_box_base", 510, 644));
  inst.push_back(at(controller, 0, 0));
  inst.push_back(at("FPS_Measure_cntrl", 0, 0));
  return inst;
}

// A floor of go-breakable tiles from x 400 to 620 with its top at y.
void go_floor(nlohmann::json& walls, float y) {
  for (float x = 400; x < 620; x += 32) walls.push_back(at("wall_blow", x, y));
}

// The hint both levels share: a short stroke high on the right, clear of everything. Drawing
// any line and pressing go breaks the tiles.
const nlohmann::json kHint = {{"points", {{900, 100}, {925, 100}, {950, 100}, {975, 100}, {1000, 100}}}};

class AddLevel : public ::testing::Test {
 protected:
  // The new room's file, its paths, and its line at the end of the room order.
  void add(const std::string& name, const nlohmann::json& room, const std::map<std::string, nlohmann::json>& paths) {
    content_.write_json("rooms/" + name + ".json", room);
    for (const auto& [path, points] : paths) content_.write_json("paths/" + path + ".json", points);
    nlohmann::json order = content_.json("rooms.json");
    order["rooms"].push_back(name);
    content_.write_json("rooms.json", order);
  }
  std::unique_ptr<Game> start(const std::string& name) {
    init_headless_sdl();
    GameOptions o = headless_options(data_.dir(), name);
    o.content_dir = content_.dir;
    auto g = std::make_unique<Game>(o, game_registrars());
    if (g->ok()) g->start();
    return g;
  }
  // Left alone for 900 frames, then once more with the hint drawn.
  void play(const std::string& name, long* won_at, int* left_alone_best) {
    auto idle = start(name);
    ASSERT_TRUE(idle->ok()) << idle->error();
    *left_alone_best = run_level(*idle, {}, 900, false).best_count;
    auto g = start(name);
    const Path* hint = hint_path_for_room(*g, name);
    ASSERT_NE(hint, nullptr);
    long go = 0;
    const LevelRun run = run_level(*g, hint_drawing_script(*hint, 10, &go), 1500, true);
    EXPECT_EQ(run.line_points, hint->count());
    *won_at = run.completed_frame;
  }

  struct DataDir {
    DataDir() : path(make_temp_dir("drizzlepot-add-level")) {}
    ~DataDir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
    const std::string& dir() const { return path; }
    std::string path;
  };
  ContentCopy content_;
  DataDir data_;
};

TEST_F(AddLevel, ABasinLevel) {
  // A cup held up by the tiles above the catch box.
  nlohmann::json walls = nlohmann::json::array();
  for (float y : {345.f, 445.f}) {
    walls.push_back(at("bath_part", 392, y, 90));
    walls.push_back(at("bath_part", 628, y, 90));
  }
  go_floor(walls, 495);
  const nlohmann::json room = {{"width", 1280}, {"height", 768}, {"background", "spr_level_bg"},
                               {"basins", {{{"path", "new_cup"}, {"rows", {400, 490}}}}},
                               {"hint", {{"path", "new_basin_hint"}}},
                               {"instances", level(walls, "static_water_cntrl")}};
  add("room_Drizzlepot_new_basin", room,
      {{"new_cup", {{"points", {{400, 300}, {400, 495}, {620, 495}, {620, 300}}}}}, {"new_basin_hint", kHint}});

  auto g = start("room_Drizzlepot_new_basin");
  ASSERT_TRUE(g->ok()) << g->error();
  auto* water = g->first_as<StaticWater>("static_water_cntrl");
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->list.iCnt(), 12 * 12) << "twelve rows of twelve in the cup";
  long won_at = -1;
  int idle_best = 0;
  play("room_Drizzlepot_new_basin", &won_at, &idle_best);
  EXPECT_LT(idle_best, 100) << "left alone, the cup holds its water";
  EXPECT_GT(won_at, 0) << "won by its hint";
}

TEST_F(AddLevel, AGeyserLevel) {
  // A tap pouring onto a lid of tiles over the catch box.
  nlohmann::json walls = nlohmann::json::array();
  go_floor(walls, 500);
  const nlohmann::json room = {{"width", 1280}, {"height", 768}, {"background", "spr_level_bg"},
                               {"geyser", {{"mouths", {{{"at", {510, 300}}, {"velocity", {0, 250}}}}}}},
                               {"hint", {{"path", "new_geyser_hint"}}},
                               {"instances", level(walls, "gayser_drop_cntrl")}};
  add("room_Drizzlepot_new_geyser", room, {{"new_geyser_hint", kHint}});

  auto g = start("room_Drizzlepot_new_geyser");
  ASSERT_TRUE(g->ok()) << g->error();
  auto* tap = g->first_as<DropEmitter>("gayser_drop_cntrl");
  ASSERT_NE(tap, nullptr);
  ASSERT_EQ(tap->mouths.size(), 1u);
  EXPECT_FLOAT_EQ(tap->mouths[0].at.x, 510);
  EXPECT_FLOAT_EQ(tap->mouths[0].velocity.y, 250);
  long won_at = -1;
  int idle_best = 0;
  play("room_Drizzlepot_new_geyser", &won_at, &idle_best);
  EXPECT_LT(idle_best, 100) << "left alone, the lid keeps the drops out";
  EXPECT_GT(won_at, 0) << "won by its hint";
}

}  // namespace
}  // namespace dp::testing
