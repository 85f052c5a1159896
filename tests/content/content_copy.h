// A copy of the game's content in a folder of its own, for tests that add to it or damage it:
// the room order, rooms, kinds and paths are copied, the pictures, sounds and fonts linked.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace dp::testing {

class ContentCopy {
 public:
  ContentCopy() {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/drizzlepot-content-XXXXXX";
    dir = mkdtemp(tmpl);
    const fs::path from = DRIZZLEPOT_CONTENT_DIR;
    for (const auto& entry : fs::directory_iterator(from)) {
      const std::string name = entry.path().filename().string();
      if (name == "sprites" || name == "sounds" || name == "fonts")
        fs::create_directory_symlink(entry.path(), fs::path(dir) / name);
      else
        fs::copy(entry.path(), fs::path(dir) / name, fs::copy_options::recursive);
    }
  }
  ~ContentCopy() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  std::string file(const std::string& relative) const { return dir + "/" + relative; }
  std::string read(const std::string& relative) const {
    std::ifstream in(file(relative));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void write(const std::string& relative, const std::string& text) const { std::ofstream(file(relative)) << text; }
  nlohmann::json json(const std::string& relative) const { return nlohmann::json::parse(read(relative)); }
  // Written as the content's room files are: one space of indent per level.
  void write_json(const std::string& relative, const nlohmann::json& j) const { write(relative, j.dump(1) + "\n"); }
  void remove(const std::string& relative) const { std::filesystem::remove(file(relative)); }

  // Line (from 1) of the first occurrence of `needle` in a file of the copy; 0 when absent.
  int line_of(const std::string& relative, const std::string& needle) const {
    const std::string text = read(relative);
    const size_t at = text.find(needle);
    if (at == std::string::npos) return 0;
    int line = 1;
    for (size_t i = 0; i < at; ++i) line += text[i] == '\n' ? 1 : 0;
    return line;
  }

  std::string dir;
};

}  // namespace dp::testing
