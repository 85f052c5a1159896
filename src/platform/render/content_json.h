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

// The deepest nesting of lists and objects a content file may hold; deeper files are refused
// before they are parsed (every reader and copier of a value walks it recursively).
constexpr int kMaxContentDepth = 64;

// Reads a content file whole. False with "SHOWN:1: what is wrong" when the path is not a
// regular file or cannot be read to its end.
bool read_content_text(const std::string& path, const std::string& shown, std::string* text,
                       std::string* error);

// Parses the JSON text of a content file. False with "SHOWN:LINE: what is wrong" for a syntax
// error, a number beyond the range of a double, or nesting deeper than kMaxContentDepth.
bool parse_content_json(const std::string& shown, const std::string& text, nlohmann::json* out,
                        std::string* error, nlohmann::json::parser_callback_t callback = nullptr);

// Line (from 1) of a byte offset in a text.
int line_at_offset(const std::string& text, size_t offset);

}  // namespace dp
