// The installed game: `cmake --install` into a temporary prefix, the prefix moved elsewhere,
// the build's content hidden, and the installed binary run headless for a level finds its
// content and writes its state. The Debian package holds what a desktop needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "ship/processes.h"
#include "support/game/headless.h"

namespace fs = std::filesystem;

namespace dp::ship {
namespace {

const std::string kBuild = DP_BUILD_DIR;
const std::string kSource = DP_SOURCE_DIR;
const std::string kAppId = "org.drizzlepot.Drizzlepot";

// Renames the build tree's content link for the scope's lifetime.
class HiddenBuildContent {
 public:
  HiddenBuildContent() : from_(kBuild + "/content"), to_(kBuild + "/content.hidden-by-test") {
    std::error_code ec;
    // A run killed while the content was hidden left it so: bring it back first.
    if (!fs::exists(fs::symlink_status(from_)) && fs::exists(fs::symlink_status(to_))) fs::rename(to_, from_, ec);
    fs::rename(from_, to_, ec);
    hidden_ = !ec;
  }
  ~HiddenBuildContent() {
    std::error_code ec;
    if (hidden_) fs::rename(to_, from_, ec);
  }
  bool hidden() const { return hidden_; }

 private:
  fs::path from_, to_;
  bool hidden_ = false;
};

[[maybe_unused]] bool file_holds(const std::string& path, const std::string& needle) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.find(needle) != std::string::npos;
}

TEST(InstalledGame, RunsFromAMovedPrefixWithTheBuildContentHidden) {
  const std::string tmp = make_temp_dir("dp-install");
  ASSERT_FALSE(tmp.empty());
  const std::string prefix = tmp + "/first";
  RunResult install = run({CMAKE_COMMAND, "--install", kBuild, "--prefix", prefix});
  ASSERT_EQ(install.exit_code, 0) << install.output;
  for (const std::string& f : std::vector<std::string>{"bin/drizzlepot", "share/drizzlepot/rooms.json",
                               "share/drizzlepot/rooms/room_Drizzlepot_01.json",
                               "share/drizzlepot/sprites/shell.json", "share/drizzlepot/sounds/sound_bip.wav",
                               "share/applications/" + kAppId + ".desktop",
                               "share/metainfo/" + kAppId + ".metainfo.xml",
                               "share/icons/hicolor/48x48/apps/" + kAppId + ".png"})
    EXPECT_TRUE(fs::exists(prefix + "/" + f)) << f;
  // The binary names neither the source tree nor the build tree. (A checked build, the
  // sanitizer's, keeps source paths in its debug information and its checks' messages; the
  // game is shipped from the release build.)
#if !(defined(DP_CHECKS) && DP_CHECKS)
  EXPECT_FALSE(file_holds(prefix + "/bin/drizzlepot", kSource)) << "the binary names " << kSource;
  EXPECT_FALSE(file_holds(prefix + "/bin/drizzlepot", kBuild)) << "the binary names " << kBuild;
#endif

  // Moved as a whole, it still runs: it finds its content from its own place.
  const std::string moved = tmp + "/moved";
  fs::rename(prefix, moved);
  const std::string state = tmp + "/state.json";
  RunResult game;
  {
    HiddenBuildContent hide;
    ASSERT_TRUE(hide.hidden());
    game = run({moved + "/bin/drizzlepot", "--headless", "--frames", "101", "--data-dir", tmp + "/data",
                "--state", state},
               {{"XDG_CACHE_HOME", tmp + "/cache"}});
    // Every file the content check reads was installed.
    RunResult check = run({moved + "/bin/drizzlepot", "--check-content"});
    EXPECT_EQ(check.exit_code, 0) << check.output;
  }
  ASSERT_EQ(game.exit_code, 0) << game.output;
  const nlohmann::json s = nlohmann::json::parse(read_text(state), nullptr, false);
  ASSERT_TRUE(s.is_object()) << read_text(state);
  EXPECT_EQ(s["frame"], 101);
  EXPECT_EQ(s["room"], "room_Drizzlepot_01");  // the title moved on to the first level
  EXPECT_EQ(s["exit"], "running");
  EXPECT_TRUE(fs::exists(tmp + "/cache/drizzlepot")) << "the sprite cache is written";

  // The binary alone, without content anywhere beside it, says where it looked.
  fs::create_directories(tmp + "/lonely");
  fs::copy_file(moved + "/bin/drizzlepot", tmp + "/lonely/drizzlepot");
  RunResult lonely = run({tmp + "/lonely/drizzlepot", "--headless", "--frames", "1", "--data-dir", tmp + "/data"});
  EXPECT_EQ(lonely.exit_code, 2);
  EXPECT_NE(lonely.output.find("no game content found"), std::string::npos) << lonely.output;
  EXPECT_NE(lonely.output.find("--content"), std::string::npos) << lonely.output;
  fs::remove_all(tmp);
}

TEST(DebianPackage, HoldsTheGameItsContentAndTheDesktopFiles) {
  for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"})
    if (find_program(tool).empty()) GTEST_SKIP() << tool << " is not installed (Debian's dpkg-dev)";
  const std::string tmp = make_temp_dir("dp-package");
  RunResult pack = run({CPACK_COMMAND, "--config", kBuild + "/CPackConfig.cmake", "-G", "DEB", "-B", tmp},
                       {}, std::chrono::seconds(300));
  ASSERT_EQ(pack.exit_code, 0) << pack.output;
  std::string deb;
  for (const auto& e : fs::directory_iterator(tmp))
    if (e.path().extension() == ".deb") deb = e.path().string();
  ASSERT_FALSE(deb.empty()) << pack.output;

  RunResult list = run({"dpkg-deb", "--contents", deb});
  ASSERT_EQ(list.exit_code, 0) << list.output;
  std::vector<std::string> wanted = {"./usr/bin/drizzlepot", "./usr/share/drizzlepot/rooms.json",
                                     "./usr/share/drizzlepot/rooms/room_title.json",
                                     "./usr/share/drizzlepot/fonts/fonts.json",
                                     "./usr/share/applications/" + kAppId + ".desktop",
                                     "./usr/share/metainfo/" + kAppId + ".metainfo.xml"};
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string side = std::to_string(size);
    wanted.push_back("./usr/share/icons/hicolor/" + side + "x" + side + "/apps/" + kAppId + ".png");
  }
  for (const std::string& f : wanted) EXPECT_NE(list.output.find(f + "\n"), std::string::npos) << f;

  RunResult depends = run({"dpkg-deb", "--field", deb, "Depends"});
  for (const char* package : {"libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0",
                              "libsdl2-ttf-2.0-0", "libbox2d", "fonts-dejavu-core"})
    EXPECT_NE(depends.output.find(package), std::string::npos) << package << " in " << depends.output;

  // The desktop files pass the freedesktop tools where they are installed.
  RunResult unpack = run({"dpkg-deb", "--extract", deb, tmp + "/root"});
  ASSERT_EQ(unpack.exit_code, 0) << unpack.output;
  if (!find_program("desktop-file-validate").empty()) {
    RunResult v = run({"desktop-file-validate", tmp + "/root/usr/share/applications/" + kAppId + ".desktop"});
    EXPECT_EQ(v.exit_code, 0) << v.output;
  }
  if (!find_program("appstreamcli").empty()) {
    RunResult v = run({"appstreamcli", "validate", "--no-net",
                       tmp + "/root/usr/share/metainfo/" + kAppId + ".metainfo.xml"});
    EXPECT_EQ(v.exit_code, 0) << v.output;
  }
  fs::remove_all(tmp);
}

}  // namespace
}  // namespace dp::ship
