// The game in a real window, in an X server with a window manager, driven by xdotool: the
// fullscreen keys, the pause while it is not the window in use, the window's size and place
// kept in the progress file. Skipped (with the reason) where Xvfb, openbox or xdotool is missing;
// scripts/test.sh installs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "ship/processes.h"
#include "support/game/headless.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace dp::ship {
namespace {

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

// One X server with a window manager for the whole suite.
class Desktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* tool : {"Xvfb", "openbox", "xdotool"}) {
      if (find_program(tool).empty()) {
        skip_reason_ = std::string(tool) + " is not installed (packages xvfb, openbox, xdotool)";
        return;
      }
    }
    dir_ = make_temp_dir("dp-desktop");
    // -displayfd: the server picks a free display and prints its number.
    xvfb_ = new Background({"Xvfb", "-displayfd", "1", "-screen", "0", "1600x900x24", "-nolisten", "tcp"}, {},
                           dir_ + "/xvfb.log");
    std::string number;
    eventually(
        [&] {
          std::istringstream in(read_text(dir_ + "/xvfb.log"));
          std::string line;
          while (std::getline(in, line))
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) number = line;
          return !number.empty();
        },
        10s);
    if (number.empty()) {
      skip_reason_ = "Xvfb did not start: " + read_text(dir_ + "/xvfb.log");
      return;
    }
    display_ = ":" + number;
    wm_ = new Background({"openbox", "--sm-disable"}, {{"DISPLAY", display_}}, dir_ + "/openbox.log");
    std::this_thread::sleep_for(1s);  // the window manager takes over the screen
  }
  static void TearDownTestSuite() {
    delete wm_;
    delete xvfb_;
    wm_ = xvfb_ = nullptr;
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void SetUp() override {
    if (!skip_reason_.empty()) GTEST_SKIP() << skip_reason_;
    data_ = make_temp_dir("dp-desktop-data");
  }
  void TearDown() override {
    if (!data_.empty()) fs::remove_all(data_);
  }

  std::map<std::string, std::string> env() const {
    return {{"DISPLAY", display_}, {"SDL_AUDIODRIVER", "dummy"}, {"XDG_CACHE_HOME", dir_ + "/cache"}};
  }
  RunResult xdotool(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    return run(args, {{"DISPLAY", display_}}, 20s);
  }

  // A game in a window with its own data folder; its state file is kept up to date.
  struct Game {
    Background process;
    std::string data, state;
    std::string window;  // X window id
  };
  Game start_game(const std::string& name) {
    Game g;
    g.data = data_ + "/" + name;
    g.state = data_ + "/" + name + "-state.json";
    fs::create_directories(g.data);
    g.process = Background({DP_BUILD_DIR "/drizzlepot", "--content", DP_SOURCE_DIR "/content", "--data-dir",
                            g.data, "--state", g.state},
                           env(), data_ + "/" + name + ".log");
    eventually(
        [&] {
          RunResult r = xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(g.process.pid()),
                                 "--name", "^Drizzlepot$"});
          std::istringstream in(r.output);
          in >> g.window;
          return r.exit_code == 0 && !g.window.empty();
        },
        20s);
    return g;
  }
  std::optional<long> frame(const Game& g) const {
    const nlohmann::json s = nlohmann::json::parse(read_text(g.state), nullptr, false);
    if (!s.is_object() || !s.contains("frame")) return std::nullopt;
    return s["frame"].get<long>();
  }
  Geometry geometry(const Game& g) const {
    RunResult r = xdotool({"getwindowgeometry", "--shell", g.window});
    Geometry out;
    std::istringstream in(r.output);
    std::string line;
    while (std::getline(in, line)) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string k = line.substr(0, eq);
      const int v = std::atoi(line.c_str() + eq + 1);
      if (k == "X") out.x = v;
      if (k == "Y") out.y = v;
      if (k == "WIDTH") out.w = v;
      if (k == "HEIGHT") out.h = v;
    }
    return out;
  }
  bool size_becomes(const Game& g, int w, int h) const {
    return eventually(
        [&] {
          const Geometry now = geometry(g);
          return now.w == w && now.h == h;
        },
        10s);
  }
  void activate(const Game& g) const { xdotool({"windowactivate", "--sync", g.window}); }
  // Alt+F4 to the window manager, which asks the window to close; the game's exit code. On a
  // busy machine the key can arrive before the window manager has given the window the focus
  // (and then goes nowhere), so it is pressed again, the window activated first, until the
  // game has ended or 20 s have passed.
  int close_by_window_manager(Game& g) const {
    for (int attempt = 0; attempt < 5; ++attempt) {
      activate(g);
      xdotool({"key", "alt+F4"});
      const int code = g.process.wait_exit(4s);
      if (code != -1 || !g.process.running()) return code;
    }
    return -1;
  }
  std::string log_of(const std::string& name) const { return read_text(data_ + "/" + name + ".log"); }

  static inline std::string skip_reason_;
  static inline std::string dir_;
  static inline std::string display_;
  static inline Background* xvfb_ = nullptr;
  static inline Background* wm_ = nullptr;
  std::string data_;
};

constexpr int kScreenW = 1600, kScreenH = 900;

TEST_F(Desktop, FullscreenKeysToggleBothWays) {
  Game g = start_game("game");
  ASSERT_FALSE(g.window.empty()) << log_of("game");
  ASSERT_TRUE(size_becomes(g, 1280, 768)) << "first opens at the game's own size";
  for (const char* key : {"F11", "alt+Return"}) {
    SCOPED_TRACE(key);
    activate(g);
    xdotool({"key", key});
    EXPECT_TRUE(size_becomes(g, kScreenW, kScreenH)) << "fullscreen";
    xdotool({"key", key});
    EXPECT_TRUE(size_becomes(g, 1280, 768)) << "back to the window";
  }
  EXPECT_TRUE(g.process.running()) << log_of("game");
}

TEST_F(Desktop, LosingTheFocusOrBeingMinimisedHoldsTheGame) {
  Game g = start_game("game");
  ASSERT_FALSE(g.window.empty()) << log_of("game");
  activate(g);
  ASSERT_TRUE(eventually([&] { return frame(g).value_or(0) > 30; }, 15s)) << log_of("game");

  struct Way {
    const char* name;
    bool other_window;  // another window takes the focus; else this one is minimised
  };
  for (const Way way : {Way{"another window takes the focus", true}, Way{"minimised", false}}) {
    SCOPED_TRACE(way.name);
    Game other;
    if (way.other_window) {
      other = start_game("other");
      ASSERT_FALSE(other.window.empty()) << log_of("other");
      activate(other);
    } else {
      xdotool({"windowminimize", "--sync", g.window});
    }
    std::this_thread::sleep_for(800ms);  // the game sees the change and holds
    const std::optional<long> held = frame(g);
    ASSERT_TRUE(held.has_value());
    std::this_thread::sleep_for(1500ms);  // 90 frames at the game's rate
    EXPECT_EQ(frame(g), held) << "the frame counter stands still";
    EXPECT_TRUE(g.process.running());

    activate(g);
    EXPECT_TRUE(eventually([&] { return frame(g).value_or(0) > *held + 30; }, 10s)) << "and goes on once back";
  }
}

TEST_F(Desktop, ReopensAtItsStoredSizeAndKeepsTheProgress) {
  fs::create_directories(data_ + "/game");
  {
    std::ofstream ini(data_ + "/game/game_progress_setting.ini");
    ini << "[Settings]\nglobal.progress_counter = 7\n";
  }
  auto stored = [&] { return read_text(data_ + "/game/game_progress_setting.ini"); };
  Geometry placed;
  {
    Game g = start_game("game");
    ASSERT_FALSE(g.window.empty()) << log_of("game");
    xdotool({"windowsize", "--sync", g.window, "900", "600"});
    ASSERT_TRUE(size_becomes(g, 900, 600));
    xdotool({"windowmove", "--sync", g.window, "100", "80"});
    std::this_thread::sleep_for(300ms);
    placed = geometry(g);
    ASSERT_EQ(close_by_window_manager(g), 0) << log_of("game");
  }
  const std::string ini = stored();
  EXPECT_NE(ini.find("global.progress_counter = 7"), std::string::npos) << ini;
  EXPECT_NE(ini.find("window.width = 900"), std::string::npos) << ini;
  EXPECT_NE(ini.find("window.height = 600"), std::string::npos) << ini;
  EXPECT_NE(ini.find("window.fullscreen = 0"), std::string::npos) << ini;
  {
    Game g = start_game("game");
    ASSERT_FALSE(g.window.empty()) << log_of("game");
    EXPECT_TRUE(size_becomes(g, 900, 600)) << "reopens at the stored size";
    const Geometry now = geometry(g);
    EXPECT_EQ(now.x, placed.x) << "and place, not moved down by its title bar";
    EXPECT_EQ(now.y, placed.y);
    activate(g);
    xdotool({"key", "F11"});
    ASSERT_TRUE(size_becomes(g, kScreenW, kScreenH));
    ASSERT_EQ(close_by_window_manager(g), 0) << log_of("game");
  }
  EXPECT_NE(stored().find("window.fullscreen = 1"), std::string::npos) << stored();
  EXPECT_NE(stored().find("window.width = 900"), std::string::npos) << "the window's own size is kept";
  {
    Game g = start_game("game");
    ASSERT_FALSE(g.window.empty()) << log_of("game");
    EXPECT_TRUE(size_becomes(g, kScreenW, kScreenH)) << "reopens fullscreen";
    activate(g);
    xdotool({"key", "F11"});
    EXPECT_TRUE(size_becomes(g, 900, 600)) << "and leaves it for the stored window size";
  }
  EXPECT_NE(stored().find("global.progress_counter = 7"), std::string::npos) << stored();
}

}  // namespace
}  // namespace dp::ship
