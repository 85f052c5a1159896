/*
 * Works out folders from the running executable's location and the user's environment. The content
 * search takes the executable's folder and tests candidates in order, while the data and cache
 * folders are only named, neither created nor checked.
 */
#include "platform/install_paths.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace dp {

namespace {

// An XDG base directory: the variable when it is set to an absolute path (the standard says
// a relative one is to be ignored), else the home-relative fallback.
std::string xdg_dir(const char* variable, const char* fallback) {
  const char* v = std::getenv(variable);
  // An empty value fails this test too, as its first character is the terminator. "/srv/d" gives
  // "/srv/d/drizzlepot"; "d" falls through to HOME.
  if (v && *v == '/') return std::string(v) + "/drizzlepot";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/" + fallback + "/drizzlepot";
}

}  // namespace

std::string executable_dir() {
  std::error_code ec;
  // The error_code form does not throw, so an unreadable link ends as an empty string.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path().string();
}

std::vector<std::string> content_candidates(const std::string& exe_dir) {
  if (exe_dir.empty()) return {};
  const fs::path bin(exe_dir);
  // Folds any ".." by text alone, so it works for folders that do not exist.
  return {(bin / DRIZZLEPOT_CONTENT_FROM_BIN).lexically_normal().string(),
          (bin / "content").string()};
}

std::string find_content_dir(const std::string& exe_dir, std::string* error) {
  const std::vector<std::string> candidates = content_candidates(exe_dir);
  std::string looked;
  for (const std::string& dir : candidates) {
    std::error_code ec;
    // A lookup error counts as not found, and the search moves on.
    if (fs::is_regular_file(fs::path(dir) / "rooms.json", ec)) return dir;
    looked += (looked.empty() ? "" : ", ") + dir;
  }
  *error = candidates.empty()
               ? "cannot tell where the game is installed; name its content with --content DIR"
               : "no game content found (looked in " + looked + "); name it with --content DIR";
  return {};
}

std::string default_data_dir() { return xdg_dir("XDG_DATA_HOME", ".local/share"); }
std::string default_cache_dir() { return xdg_dir("XDG_CACHE_HOME", ".cache"); }

}  // namespace dp
