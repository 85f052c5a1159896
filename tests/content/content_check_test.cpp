// The content check, on damaged copies of the content: each fault is named with its file and
// line, and the game does not start on it; `--check-content` says the same and fails.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "content_copy.h"
#include "platform/command_line.h"
#include "platform/content_check.h"
#include "platform/game.h"
#include "shell/game_kinds.h"
#include "support/game/headless.h"

namespace dp::testing {
namespace {

// Constructing the game is enough to run the content check, so the tests read ok() and error()
// from the result and never call start(). The data directory is a new temporary one for every
// call, which keeps progress stored by one game from reaching another.
std::unique_ptr<Game> load(const ContentCopy& content) {
  init_headless_sdl();
  GameOptions o = headless_options(make_temp_dir("drizzlepot-check"));
  o.content_dir = content.dir;
  return std::make_unique<Game>(o, game_registrars());
}

using Damage = std::function<void(const ContentCopy&)>;

// Edits one room file of the copy.
Damage in_room(const std::string& room, std::function<void(nlohmann::json&)> edit) {
  // Nothing is edited here: the returned function does the work when a test calls it with its own
  // copy. The room name and the edit are captured by value because the function outlives this
  // call, being kept in kCases until the tests run.
  return [room, edit](const ContentCopy& c) {
    nlohmann::json j = c.json("rooms/" + room + ".json");
    edit(j);
    c.write_json("rooms/" + room + ".json", j);
  };
}

// The result refers into the room passed in, so a change made through it is part of what in_room
// writes back. A room without that kind throws, so a row cannot go on with nothing damaged.
nlohmann::json& first_instance(nlohmann::json& room, const std::string& kind) {
  for (auto& i : room["instances"])
    if (i["kind"] == kind) return i;
  throw std::runtime_error("no " + kind);
}

// One way to damage the content and the single fault it must produce. The file is where the fault
// is reported, which need not be the file that was damaged: a missing or shortened path is
// reported in the room that uses it.
struct Case {
  const char* name;
  Damage damage;
  std::string file;    // of the fault, relative to the content folder
  std::string marker;  // the fault is on the line of its first occurrence in the damaged file
  std::string what;    // part of the message
};

class DamagedContent : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedContent, TheFaultIsNamedWithItsFileAndLine) {
  const Case& c = GetParam();
  ContentCopy content;
  c.damage(content);
  // The line is looked up after the damage, since rewriting the JSON can move it, and before the
  // game loads, so both see the same text. The marker must therefore occur first at the place the
  // fault is reported.
  const int line = content.line_of(c.file, c.marker);
  ASSERT_GT(line, 0) << c.marker << " is not in " << c.file;
  auto game = load(content);
  ASSERT_FALSE(game->ok()) << "the game starts on damaged content";
  const std::string where = content.file(c.file) + ":" + std::to_string(line) + ": ";
  EXPECT_NE(game->error().find(where), std::string::npos) << game->error();
  EXPECT_NE(game->error().find(c.what), std::string::npos) << game->error();
  // A row's damage must break one rule only, because a second fault would add a line to the error
  // and fail here.
  EXPECT_EQ(game->error().find('\n'), std::string::npos) << "one fault, one line: " << game->error();
}

// Messages count basins and mouths from 1 while the edits index from 0, so damage to basins[0] is
// reported as "basin 1". The main levels used here take the hint path numbered one below their
// own: room 01 uses paths/0.json and room 04 uses paths/3.json.
const Case kCases[] = {
    {"basin_controller_without_basins",
     in_room("room_Drizzlepot_06", [](nlohmann::json& r) { r.erase("basins"); }),
     "rooms/room_Drizzlepot_06.json", "\"static_water_cntrl\"", "static_water_cntrl fills the room's basins"},
    {"basin_outline_missing",
     in_room("room_Drizzlepot_06", [](nlohmann::json& r) { r["basins"][0]["path"] = 999; }),
     "rooms/room_Drizzlepot_06.json", "\"basins\"", "paths/999.json is missing"},
    {"basin_outline_traced_the_wrong_way",
     [](const ContentCopy& c) {
       nlohmann::json p = c.json("paths/145.json");
       // The outline keeps its shape and place; only the direction in which its points run
       // changes, and that alone leaves the basin without water.
       std::reverse(p["points"].begin(), p["points"].end());
       c.write_json("paths/145.json", p);
     },
     "rooms/room_Drizzlepot_06.json", "\"basins\"", "basin 1 fills no water"},
    {"basin_rows_upside_down",
     in_room("room_Drizzlepot_07", [](nlohmann::json& r) { r["basins"][0]["rows"] = {230, 120}; }),
     "rooms/room_Drizzlepot_07.json", "\"basins\"", "the first row must lie above the end row"},
    {"geyser_controller_without_geyser",
     in_room("room_Drizzlepot_01", [](nlohmann::json& r) { r.erase("geyser"); }),
     "rooms/room_Drizzlepot_01.json", "\"gayser_drop_cntrl\"", "gives no \"geyser\""},
    {"geyser_without_mouth",
     in_room("room_Drizzlepot_04", [](nlohmann::json& r) { r["geyser"]["mouths"] = nlohmann::json::array(); }),
     "rooms/room_Drizzlepot_04.json", "\"geyser\"", "has no mouth"},
    {"geyser_mouth_not_a_point",
     in_room("room_Drizzlepot_05", [](nlohmann::json& r) { r["geyser"]["mouths"][0]["at"] = {480}; }),
     "rooms/room_Drizzlepot_05.json", "\"geyser\"", "mouth 1: expected a point"},
    {"kind_that_no_kind_declares",
     in_room("room_Drizzlepot_02", [](nlohmann::json& r) { r["instances"].push_back({{"kind", "luno_modell"}}); }),
     "rooms/room_Drizzlepot_02.json", "\"luno_modell\"", "unknown kind \"luno_modell\""},
    {"hint_path_of_the_level_missing", [](const ContentCopy& c) { c.remove("paths/0.json"); },
     "rooms/room_Drizzlepot_01.json", "\"replay\"", "the room's hint paths/0.json is missing"},
    {"hint_path_too_short",
     [](const ContentCopy& c) { c.write_json("paths/3.json", {{"points", {{300, 300}}}}); },
     "rooms/room_Drizzlepot_04.json", "\"replay\"", "has 1 points, too few: it needs 2 to be a line"},
    {"two_stroke_hint_too_short_for_its_second_stroke",
     [](const ContentCopy& c) {
       nlohmann::json p = c.json("paths/77.json");
       // The first 30 points stay, enough for a line but short of the 36 needed for the second
       // stroke. The path must hold at least 30 points for this erase to be valid.
       p["points"].erase(p["points"].begin() + 30, p["points"].end());
       c.write_json("paths/77.json", p);
     },
     "rooms/room_Drizzlepot9_18.json", "\"hint\"", "it needs 36 for its second stroke"},
    {"main_level_naming_its_hint_path",
     in_room("room_Drizzlepot_03", [](nlohmann::json& r) { r["hint"] = {{"path", 7}}; }),
     "rooms/room_Drizzlepot_03.json", "\"hint\"", "leave out \"path\""},
    {"room_key_no_part_of_the_game_reads",
     in_room("room_Drizzlepot_08", [](nlohmann::json& r) { r["basin"] = r["basins"]; }),
     "rooms/room_Drizzlepot_08.json", "\"basin\"", "unknown room key \"basin\""},
    {"drawing_band_outline_missing",
     in_room("room_Drizzlepot_09",
             [](nlohmann::json& r) {
               // Only 990 may be absent. The other three numbers must name existing paths, or the
               // error would hold more than the one expected fault.
               r["drawing_band"] = {{"outlines", {{"upper", 0}, {"lower", 1}, {"obstacle_top", 990}, {"obstacle_bottom", 2}}}};
             }),
     "rooms/room_Drizzlepot_09.json", "\"drawing_band\"", "outline paths/990.json is missing"},
    {"liquid_setting_out_of_range",
     in_room("room_Drizzlepot_13", [](nlohmann::json& r) { r["liquid"] = {{"alpha", 2}}; }),
     "rooms/room_Drizzlepot_13.json", "\"liquid\"", "\"liquid\" \"alpha\": expected a number from 0 to 1"},
    {"moving_at_start_not_true_or_false",
     in_room("room_Drizzlepot9_test_auto",
             [](nlohmann::json& r) { first_instance(r, "shift_auto")["fields"] = {{"moving_at_start", "yes"}}; }),
     "rooms/room_Drizzlepot9_test_auto.json", "\"shift_auto\"", "\"moving_at_start\" is true or false"},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Faults, DamagedContent, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentCheck, TheShippedContentPassesAndEveryFaultIsListed) {
  ContentCopy content;
  auto intact = load(content);
  EXPECT_TRUE(intact->ok()) << intact->error();
  EXPECT_EQ(run_game({"--content", content.dir, "--check-content"}, game_registrars()), 0);

  // Two rooms damaged at once: both faults are told, in file order.
  in_room("room_Drizzlepot_12", [](nlohmann::json& r) { r.erase("basins"); })(content);
  // Room 12 is damaged before room 10, so finding 10 first in the error shows that the list
  // follows the files and not the order of the edits.
  in_room("room_Drizzlepot_10", [](nlohmann::json& r) { r.erase("geyser"); })(content);
  auto damaged = load(content);
  ASSERT_FALSE(damaged->ok());
  const std::string& error = damaged->error();
  const size_t ten = error.find("room_Drizzlepot_10.json:"), twelve = error.find("room_Drizzlepot_12.json:");
  ASSERT_NE(ten, std::string::npos) << error;
  ASSERT_NE(twelve, std::string::npos) << error;
  EXPECT_LT(ten, twelve);
  // The command returns 0 for intact content and 2 when the check finds faults.
  EXPECT_EQ(run_game({"--content", content.dir, "--check-content"}, game_registrars()), 2);
}

// Kind names in the code are constants, each remembered with the place that defines it: a
// name that no kind declares is told with that file and line.
TEST(ContentCheck, AKindNamedInTheCodeThatNoKindDeclares) {
  ContentCopy content;
  auto game = load(content);
  ASSERT_TRUE(game->ok()) << game->error();
  // Every constant of the program names a declared kind, and knows its place in the sources.
  bool found = false;
  for (const KindNameRecord* r : KindNameRecord::all()) {
    EXPECT_NE(game->kinds().find(r->name), nullptr) << r->file << ":" << r->line << " " << r->name;
    if (std::string(r->name) == "luno_model") {
      found = true;
      EXPECT_EQ(std::string(r->file), "src/rover/rover_kinds.h");
    }
  }
  // Without this the loop above would also pass on an empty list of records.
  EXPECT_TRUE(found);

  // The game above has to be loaded before this record exists, since a living record counts among
  // the program's names and would make that load fail.
  const KindNameRecord stray("luno_modell", "src/shell/level_bar.h", 21);
  const KindNameRecord declared("luno_model", "src/rover/rover_kinds.h", 11);
  // Only these two records are handed to the check. The declared one must pass unmentioned, so the
  // single fault left belongs to the stray.
  const std::vector<ContentFault> faults = check_content(game->content(), game->kinds(), {&stray, &declared});
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].text(), "src/shell/level_bar.h:21: kind \"luno_modell\" is named here and declared by no kind");
  // The stray is among the program's names while it lives: the game would not start.
  EXPECT_FALSE(load(content)->ok());
}

}  // namespace
}  // namespace dp::testing
