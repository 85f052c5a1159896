// Reading the renderer's content index files with errors that name the file and the line.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace dp {

// A parsed index file: its top-level object, and the line on which each top-level key stands.
struct IndexFile {
  std::string path;
  std::string name;  // file name without directories, as errors show it
  nlohmann::json root;
  std::vector<std::pair<std::string, int>> keys;  // in file order, duplicates included

  int line_of(const std::string& key) const;  // 1 when unknown
  std::string where(const std::string& key) const { return name + ":" + std::to_string(line_of(key)); }
};

// Reads and parses; false with "name:line: what is wrong" in *error.
bool read_index_file(const std::string& path, IndexFile* out, std::string* error);

}  // namespace dp
