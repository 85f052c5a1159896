// The progress file: one INI section "Settings" with the key "global.progress_counter", and
// beside it the window's size, place and fullscreen state ("window.*"). It is opened, read or
// written, and closed at each use.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <SimpleIni.h>
#include <unistd.h>

#include "platform/game.h"

namespace fs = std::filesystem;

namespace dp {

namespace {
constexpr const char* kProgressFile = "game_progress_setting.ini";
constexpr const char* kSection = "Settings";
constexpr const char* kKey = "global.progress_counter";
}  // namespace

std::string Game::data_path(std::string_view file_name) const {
  return (fs::path(options_.data_dir) / std::string(file_name)).string();
}

// A value that is not a number, or is negative, reads as the fallback (as a missing key
// does); a fraction is cut to its whole part, so nothing not yet earned opens.
int Game::read_progress(int fallback) const {
  CSimpleIniA ini;
  ini.SetUnicode();
  if (ini.LoadFile(data_path(kProgressFile).c_str()) < 0) return fallback;
  const char* text = ini.GetValue(kSection, kKey, nullptr);
  if (!text) return fallback;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  if (end == text || (end && *end != '\0') || !std::isfinite(v) || v < 0) return fallback;
  if (v > 1e6) v = 1e6;
  return static_cast<int>(std::floor(v));
}

std::optional<std::string> Game::read_setting(std::string_view key) const {
  CSimpleIniA ini;
  ini.SetUnicode();
  if (ini.LoadFile(data_path(kProgressFile).c_str()) < 0) return std::nullopt;
  const char* text = ini.GetValue(kSection, std::string(key).c_str(), nullptr);
  if (!text) return std::nullopt;
  return std::string(text);
}

bool Game::write_progress(int value) const {
  const bool saved = write_settings({{kKey, std::to_string(value)}});
  if (!saved) show_notice("Progress could not be saved");
  else if (notice_ == "Progress could not be saved") notice_until_ = frame_;  // saved now: it goes
  return saved;
}

std::map<std::string, std::string> Game::read_progress_keys() const {
  std::map<std::string, std::string> out;
  CSimpleIniA ini;
  ini.SetUnicode();
  if (ini.LoadFile(data_path(kProgressFile).c_str()) < 0) return out;
  CSimpleIniA::TNamesDepend keys;
  ini.GetAllKeys(kSection, keys);
  for (const auto& k : keys) {
    const char* v = ini.GetValue(kSection, k.pItem, nullptr);
    if (v) out[k.pItem] = v;
  }
  return out;
}

// Written to a temporary file beside the real one, flushed to the disk, then renamed over
// it: a crash in the middle leaves either the old file or the new one, never half of one.
// Every key the file holds and the call does not name is kept as it was.
bool Game::write_settings(const std::vector<std::pair<std::string, std::string>>& values) const {
  std::error_code ec;
  fs::create_directories(options_.data_dir, ec);
  std::string path = data_path(kProgressFile);
  CSimpleIniA ini;
  ini.SetUnicode();
  ini.LoadFile(path.c_str());  // keep whatever else the file holds
  for (const auto& [key, value] : values) ini.SetValue(kSection, key.c_str(), value.c_str());
  std::string text;
  if (ini.Save(text) < 0) return false;
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::remove(tmp.c_str());
    return false;
  }
  fs::rename(tmp, path, ec);
  return !ec;
}

}  // namespace dp
