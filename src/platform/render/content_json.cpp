#include "platform/render/content_json.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dp {

int IndexFile::line_of(const std::string& key) const {
  for (const auto& [k, line] : keys) {
    if (k == key) return line;
  }
  return 1;
}

namespace {

int line_at(const std::string& text, size_t byte) {
  byte = std::min(byte, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(byte), '\n'));
}

}  // namespace

bool read_index_file(const std::string& path, IndexFile* out, std::string* error) {
  out->path = path;
  out->name = std::filesystem::path(path).filename().string();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = out->name + ":1: cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();

  // Top-level keys and their lines, found by a parser callback (nlohmann keeps only the last of
  // two equal keys, and keeps no lines).
  out->keys.clear();
  size_t scan = 0;
  auto callback = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    // Keys come in file order; each is looked for after the one before.
    if (event == nlohmann::json::parse_event_t::key) {
      const std::string key = parsed.get<std::string>();
      const std::string quoted = nlohmann::json(key).dump();
      const size_t at = text.find(quoted, scan);
      const size_t pos = at == std::string::npos ? scan : at;
      if (depth == 1) out->keys.emplace_back(key, line_at(text, pos));
      if (at != std::string::npos) scan = at + quoted.size();
    }
    return true;
  };
  try {
    out->root = nlohmann::json::parse(text, callback);
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    const size_t colon = what.find(": ", what.find("parse error"));
    if (colon != std::string::npos) what = what.substr(colon + 2);
    *error = out->name + ":" + std::to_string(line_at(text, e.byte > 0 ? e.byte - 1 : 0)) + ": " + what;
    return false;
  }
  if (!out->root.is_object()) {
    *error = out->name + ":1: the file must hold one object";
    return false;
  }
  for (size_t i = 0; i < out->keys.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (out->keys[j].first == out->keys[i].first) {
        *error = out->name + ":" + std::to_string(out->keys[i].second) + ": \"" + out->keys[i].first +
                 "\" is defined twice (also on line " + std::to_string(out->keys[j].second) + ")";
        return false;
      }
    }
  }
  return true;
}

}  // namespace dp
