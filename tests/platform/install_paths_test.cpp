// Where the game looks for its content (beside its binary: the installed tree first, then the
// build tree) and for its private folders (the XDG base directories).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/install_paths.h"
#include "support/game/headless.h"

namespace fs = std::filesystem;

namespace dp {
namespace {

void touch_room_order(const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / "rooms.json") << "[\"room_title\"]\n";
}

TEST(ContentPlace, IsFoundBesideTheBinaryInstalledOrBuilt) {
  const fs::path root = make_temp_dir("dp-paths");
  const fs::path installed = root / "prefix";
  const fs::path built = root / "build";
  touch_room_order(installed / "share" / "drizzlepot");
  touch_room_order(built / "content");
  fs::create_directories(installed / "bin");
  std::string error;
  EXPECT_EQ(fs::path(find_content_dir((installed / "bin").string(), &error)),
            installed / "share" / "drizzlepot");
  EXPECT_EQ(fs::path(find_content_dir(built.string(), &error)), built / "content");

  // Both beside one binary: the installed content comes first.
  touch_room_order(installed / "bin" / "content");
  EXPECT_EQ(fs::path(find_content_dir((installed / "bin").string(), &error)),
            installed / "share" / "drizzlepot");

  // A folder without a room order is not content; the error says where the game looked.
  const fs::path empty = root / "elsewhere" / "bin";
  fs::create_directories(empty / "content");
  error.clear();
  EXPECT_EQ(find_content_dir(empty.string(), &error), "");
  EXPECT_NE(error.find((root / "elsewhere" / "share" / "drizzlepot").string()), std::string::npos) << error;
  EXPECT_NE(error.find((empty / "content").string()), std::string::npos) << error;
  EXPECT_NE(error.find("--content"), std::string::npos) << error;
  fs::remove_all(root);
}

// Sets an environment variable for the scope (unset for nullopt) and restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PrivateFolders, FollowTheXdgBaseDirectories) {
  ScopedEnv home("HOME", "/home/player");
  struct Case {
    const char* variable;
    std::optional<std::string> value;
    std::string (*folder)();
    const char* expected;
  };
  const Case cases[] = {
      {"XDG_CACHE_HOME", "/var/cache/me", default_cache_dir, "/var/cache/me/drizzlepot"},
      {"XDG_CACHE_HOME", std::nullopt, default_cache_dir, "/home/player/.cache/drizzlepot"},
      {"XDG_CACHE_HOME", "", default_cache_dir, "/home/player/.cache/drizzlepot"},
      {"XDG_CACHE_HOME", "relative/cache", default_cache_dir, "/home/player/.cache/drizzlepot"},
      {"XDG_DATA_HOME", "/data/me", default_data_dir, "/data/me/drizzlepot"},
      {"XDG_DATA_HOME", std::nullopt, default_data_dir, "/home/player/.local/share/drizzlepot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value.value_or("(unset)"));
    ScopedEnv v(c.variable, c.value);
    EXPECT_EQ(c.folder(), c.expected);
  }
}

}  // namespace
}  // namespace dp
