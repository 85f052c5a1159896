// Damaged input that once crashed the game, hung it, or was taken for sound: each case runs the
// game as its command line would and says how it must end, with the message and the place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/content_copy.h"
#include "platform/command_line.h"
#include "shell/game_kinds.h"

namespace dp::testing {
namespace {

namespace fs = std::filesystem;

// A folder of the case's own: the files it writes, the data folder and the content copy.
struct Scene {
  Scene() {
    char tmpl[] = "/tmp/drizzlepot-damaged-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~Scene() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string file(const std::string& name) const { return dir + "/" + name; }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
    return file(name);
  }
  // A room file: the first level with one edit.
  std::string room(const std::string& name, const std::function<void(nlohmann::json&)>& edit) const {
    std::ifstream in(std::string(DRIZZLEPOT_CONTENT_DIR) + "/rooms/room_Drizzlepot_01.json");
    nlohmann::json j = nlohmann::json::parse(in);
    edit(j);
    return write(name, j.dump(1) + "\n");
  }
  // The content copy, with its pictures and sounds copied too so that they may be damaged.
  ContentCopy& content() {
    if (!copy) {
      copy = std::make_unique<ContentCopy>();
      for (const char* sub : {"sprites", "sounds"}) {
        fs::remove(copy->file(sub));
        fs::copy(std::string(DRIZZLEPOT_CONTENT_DIR) + "/" + sub, copy->file(sub), fs::copy_options::recursive);
      }
    }
    return *copy;
  }
  std::string dir;
  std::unique_ptr<ContentCopy> copy;
};

// The game run in-process; its exit code and what it wrote to the error stream.
struct Outcome {
  int code = 0;
  std::string errors;
};

Outcome run(std::vector<std::string> args) {
  std::fflush(stderr);
  char tmpl[] = "/tmp/drizzlepot-stderr-XXXXXX";
  const int fd = mkstemp(tmpl);
  const int saved = dup(2);
  dup2(fd, 2);
  Outcome r;
  r.code = run_game(args, game_registrars());
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(fd);
  std::ifstream in(tmpl);
  std::stringstream ss;
  ss << in.rdbuf();
  r.errors = ss.str();
  std::remove(tmpl);
  return r;
}

struct Case {
  const char* name;
  // Prepares the scene and gives the arguments after "--data-dir DIR".
  std::function<std::vector<std::string>(Scene&)> setup;
  int code;             // the exit code
  std::string message;  // part of the first line written to the error stream
  // The place the message must start with, "FILE:LINE: " (the scene's folder as "@/"); empty
  // for a refusal of an argument, which has no place.
  std::string place;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> room_file(const std::string& file) {
  return {"--headless", "--frames", "3", "--room-file", file};
}

const Case kCases[] = {
    // 1. A number beyond the range of a double.
    {"number_beyond_a_double_in_a_room",
     [](Scene& s) { return room_file(s.write("huge.json", "{\"width\": 1280,\n \"height\": 1e309}\n")); }, 2,
     "number overflow", "@/huge.json:2: "},
    {"number_beyond_a_double_in_a_kind_file",
     [](Scene& s) {
       ContentCopy& c = s.content();
       std::string t = c.read("kinds/props.json");
       t.replace(t.find("\"depth\": ") + 9, 1, "1e309,\"x\":");
       c.write("kinds/props.json", t);
       return std::vector<std::string>{"--check-content", "--content", c.dir};
     },
     2, "number overflow", "kinds/props.json:"},
    // 2. A room too tall to draw, or one whose size wraps.
    {"room_height_huge", [](Scene& s) { return room_file(s.room("tall.json", [](auto& j) { j["height"] = 1000000000; })); }, 2,
     "\"height\": expected a whole number from 1 to 16384", "@/tall.json:"},
    {"room_height_wraps", [](Scene& s) { return room_file(s.room("wrap.json", [](auto& j) { j["height"] = -2147483649L; })); }, 2,
     "\"height\"", "@/wrap.json:"},
    // 3. Values that would reach the physics beyond its range.
    {"instance_far_below", [](Scene& s) { return room_file(s.room("far.json", [](auto& j) { j["instances"][0]["y"] = 3.5e38; })); }, 2,
     "\"y\": expected a number from -100000 to 100000", "@/far.json:"},
    {"instance_scale_huge", [](Scene& s) { return room_file(s.room("big.json", [](auto& j) { j["instances"][0]["scale"] = 1e38; })); }, 2,
     "\"scale\"", "@/big.json:"},
    {"instance_scale_zero", [](Scene& s) { return room_file(s.room("flat.json", [](auto& j) { j["instances"][0]["scale"] = {1, 0}; })); }, 2,
     "\"scale\"", "@/flat.json:"},
    {"pointer_moved_beyond_the_float_range",
     [](Scene& s) {
       const std::string script = s.write("in.txt", "5 press 300 400\n6 move -3.4e38 400\n");
       return std::vector<std::string>{"--headless", "--frames", "8", "--room", "room_Drizzlepot_01", "--input", script};
     },
     2, "\"move\" needs X and Y within 100000 pixels", "@/in.txt:2: "},
    // 4. Nesting deep enough to overflow the stack.
    {"fields_nested_300000_deep",
     [](Scene& s) {
       std::string deep = "{\"instances\": [{\"kind\": \"fix_wall\", \"fields\": ";
       for (int i = 0; i < 300000; ++i) deep += "{\"a\":";
       deep += "1" + std::string(300000, '}') + "}]}\n";
       return room_file(s.write("deep.json", deep));
     },
     2, "nest deeper than 64 levels", "@/deep.json:1: "},
    // 6. A frame file name longer than a file name may be.
    {"frame_file_name_over_255_bytes",
     [](Scene& s) {
       ContentCopy& c = s.content();
       std::string t = c.read("sprites/render.json");
       t.replace(t.find("spr_blob.svg"), 12, std::string(300, 'b') + ".svg");
       c.write("sprites/render.json", t);
       return std::vector<std::string>{"--check-content", "--content", c.dir};
     },
     2, "sprite spr_blob: frame file", "render.json:2: "},
    // 7. Content that lacks what the game needs, passed by the check before.
    {"sound_file_deleted",
     [](Scene& s) {
       s.content().remove("sounds/sound_booze.wav");
       return std::vector<std::string>{"--check-content", "--content", s.content().dir};
     },
     2, "sound \"sound_booze\" is named here and has no file", "src/drawing/line_recorder.cpp:"},
    {"sound_file_emptied",
     [](Scene& s) {
       s.content().write("sounds/sound_bip.wav", "");
       return std::vector<std::string>{"--check-content", "--content", s.content().dir};
     },
     2, "the sound does not decode", ""},
    {"sound_file_random",
     [](Scene& s) {
       std::string noise;
       for (int i = 0; i < 4000; ++i) noise += static_cast<char>((i * 7919 + 13) % 251);
       s.content().write("sounds/sound_water.wav", noise);
       return std::vector<std::string>{"--check-content", "--content", s.content().dir};
     },
     2, "the sound does not decode", ""},
    {"kind_file_deleted",
     [](Scene& s) {
       s.content().remove("kinds/liquid.json");
       return std::vector<std::string>{"--check-content", "--content", s.content().dir};
     },
     2, "is declared in no kind file", ""},
    {"path_of_a_basin_deleted",
     [](Scene& s) {
       s.content().remove("paths/145.json");
       return std::vector<std::string>{"--check-content", "--content", s.content().dir};
     },
     2, "paths/145.json is missing", ""},
    {"sprite_index_deleted",
     [](Scene& s) {
       s.content().remove("sprites/render.json");
       return std::vector<std::string>{"--check-content", "--content", s.content().dir};
     },
     2, "no sprite file defines it", "src/liquid/liquid_renderer.cpp:"},
    // 8. Rooms accepted with values the game then misreads.
    {"unknown_kind_in_a_room_file",
     [](Scene& s) { return room_file(s.room("ghost.json", [](auto& j) { j["instances"].push_back({{"kind", "ghost"}}); })); }, 2,
     "unknown kind \"ghost\"", "@/ghost.json:"},
    {"instances_an_object", [](Scene& s) { return room_file(s.write("obj.json", "{\n\"instances\": {}\n}\n")); }, 2,
     "\"instances\" is a list of instances", "@/obj.json:2: "},
    {"x_a_boolean", [](Scene& s) { return room_file(s.room("bool.json", [](auto& j) { j["instances"][0]["x"] = true; })); }, 2,
     "\"x\": expected a number, found true", "@/bool.json:"},
    {"width_wraps", [](Scene& s) { return room_file(s.room("wide.json", [](auto& j) { j["width"] = -2147483649L; })); }, 2,
     "\"width\"", "@/wide.json:"},
    {"bodies_piled_in_one_place",
     [](Scene& s) {
       return room_file(s.room("pile.json", [](auto& j) {
         for (int i = 0; i < 1000; ++i) j["instances"].push_back({{"kind", "fix_wall"}, {"x", 600}, {"y", 300}});
       }));
     },
     2, "lies exactly on the one of line", "@/pile.json:"},
    // 9. Messages that named no place.
    {"kind_with_an_unknown_picture",
     [](Scene& s) {
       ContentCopy& c = s.content();
       std::string t = c.read("kinds/props.json");
       const size_t at = t.find("\"sprite\": \"") + 11;
       t.insert(at, "no_such_");
       c.write("kinds/props.json", t);
       return std::vector<std::string>{"--check-content", "--content", c.dir};
     },
     2, "uses the unknown picture \"no_such_", "kinds/props.json:"},
    {"misspelt_room_in_the_order",
     [](Scene& s) {
       ContentCopy& c = s.content();
       std::string t = c.read("rooms.json");
       t.replace(t.find("room_Drizzlepot_13"), 18, "room_Drizzlepot_1x");
       c.write("rooms.json", t);
       return std::vector<std::string>{"--check-content", "--content", c.dir};
     },
     2, "room \"room_Drizzlepot_1x\" has no file rooms/room_Drizzlepot_1x.json", "rooms.json:16: "},
    // 10. Arguments.
    {"state_to_a_full_device", [](Scene&) { return std::vector<std::string>{"--headless", "--frames", "1", "--state", "/dev/full"}; }, 2,
     "/dev/full\" is not a regular file", ""},
    {"screenshot_to_a_full_device",
     [](Scene&) { return std::vector<std::string>{"--headless", "--frames", "1", "--screenshot", "/dev/full"}; }, 2,
     "/dev/full\" is not a regular file", ""},
    {"state_to_a_folder_that_is_not_there",
     [](Scene& s) { return std::vector<std::string>{"--headless", "--frames", "1", "--state", s.file("no/such/state.json")}; }, 2,
     "the state cannot be written", ""},
    {"frames_beyond_a_long", [](Scene&) { return std::vector<std::string>{"--headless", "--frames", "99999999999999999999"}; }, 2,
     "--frames needs a whole number of frames from 0 to 100000000", ""},
    {"frames_empty", [](Scene&) { return std::vector<std::string>{"--headless", "--frames", ""}; }, 2,
     "--frames needs a value, not an empty one", ""},
    {"input_a_folder", [](Scene& s) { return std::vector<std::string>{"--headless", "--frames", "1", "--input", s.dir}; }, 2,
     "is not a regular file", "@:1: "},
    {"input_unreadable_to_its_end",
     [](Scene&) { return std::vector<std::string>{"--headless", "--frames", "1", "--input", "/proc/self/mem"}; }, 2,
     "cannot be read to its end", "/proc/self/mem:1: "},
    {"input_empty", [](Scene&) { return std::vector<std::string>{"--headless", "--frames", "1", "--input", ""}; }, 2,
     "--input needs a value, not an empty one", ""},
    {"content_empty", [](Scene&) { return std::vector<std::string>{"--check-content", "--content", ""}; }, 2,
     "--content needs a value, not an empty one", ""},
    {"room_file_empty", [](Scene&) { return std::vector<std::string>{"--headless", "--frames", "1", "--room-file", ""}; }, 2,
     "--room-file needs a value, not an empty one", ""},
};

class DamagedInput : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedInput, EndsAsItMust) {
  const Case& c = GetParam();
  Scene scene;
  std::vector<std::string> args = {"--data-dir", scene.file("data")};
  for (const std::string& a : c.setup(scene)) args.push_back(a);
  const Outcome r = run(args);
  EXPECT_EQ(r.code, c.code) << r.errors.substr(0, 500);
  const std::string first = r.errors.substr(0, r.errors.find('\n'));
  EXPECT_NE(first.find(c.message), std::string::npos) << first.substr(0, 500);
  if (!c.place.empty()) {
    std::string place = c.place;
    if (place.rfind("@", 0) == 0) place = scene.dir + place.substr(1);
    // After "drizzlepot: ", the first fault's place; content copies are named by their own folder.
    const size_t at = first.find(place);
    EXPECT_NE(at, std::string::npos) << "expected the place " << place << " in: " << first.substr(0, 500);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedInput, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 5. A room file whose name is not UTF-8: the state report is still written, and reads back.
TEST(DamagedInputState, ARoomFileNamedInBytesThatAreNotUtf8IsReported) {
  Scene scene;
  const std::string name = std::string("room_\xff\xfe") + ".json";
  const std::string file = scene.room(name, [](auto&) {});
  const std::string state = scene.file("state.json");
  const Outcome r = run({"--data-dir", scene.file("data"), "--headless", "--frames", "2", "--room-file", file, "--state", state});
  ASSERT_EQ(r.code, 0) << r.errors;
  std::ifstream in(state);
  const nlohmann::json report = nlohmann::json::parse(in);
  EXPECT_EQ(report["room"], "room_\xEF\xBF\xBD\xEF\xBF\xBD");  // each byte replaced
  EXPECT_EQ(report["frame"], 2);
}

}  // namespace
}  // namespace dp::testing
