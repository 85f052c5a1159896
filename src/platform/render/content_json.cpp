/*
 * Loads a JSON content file in stages, each of which stops with an error naming a line.
 * read_index_file reads the whole text, has parse_content_json check the nesting and parse it, and
 * meanwhile collects the top-level keys with their lines through a callback. The text has to
 * outlive the parse, since both the callback and the error paths search it to turn places into
 * line numbers. Duplicate keys are refused last, from the collected list.
 */
#include "platform/render/content_json.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace dp {

int IndexFile::line_of(const std::string& key) const {
  for (const auto& [k, line] : keys) {
    if (k == key) return line;
  }
  return 1;
}

int line_at_offset(const std::string& text, size_t offset) {
  offset = std::min(offset, text.size());
  // Newlines before the offset are counted, so an offset on a newline gives the line it ends.
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

namespace {

std::string at_line(const std::string& shown, int line, const std::string& what) {
  return shown + ":" + std::to_string(line) + ": " + what;
}

// Line of the first list or object that opens deeper than `limit`, minding strings; 0 when the
// text nests no deeper.
int too_deep_line(const std::string& text, int limit) {
  int depth = 0, line = 1;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (in_string) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    else if (c == '[' || c == '{') {
      if (++depth > limit) return line;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return 0;
}

// The parser's own words, without its "[json.exception.parse_error.101] parse error at line 1,
// column 2: " preamble, which would repeat the place less exactly.
std::string parser_words(const std::string& what) {
  const size_t place = what.find(" at line ");
  const size_t colon = place == std::string::npos ? std::string::npos : what.find(": ", place);
  if (colon != std::string::npos) return what.substr(colon + 2);
  // Searching back from the first space finds the end of the leading tag, not a "] " later in the
  // message.
  const size_t tag = what.rfind("] ", what.find(' '));
  return tag == std::string::npos ? what : what.substr(tag + 2);
}

}  // namespace

bool read_content_text(const std::string& path, const std::string& shown, std::string* text,
                       std::string* error) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    *error = at_line(shown, 1, std::string("cannot be read: ") + std::strerror(errno));
    return false;
  }
  // Opening a named pipe would wait for a writer, and a directory can be opened but not read.
  if (!S_ISREG(st.st_mode)) {
    *error = at_line(shown, 1, "is not a regular file");
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *error = at_line(shown, 1, std::string("cannot be read: ") + std::strerror(errno));
    return false;
  }
  text->clear();
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
  // fread gives 0 both at the end and on an error; ferror tells them apart and has to be asked
  // before fclose.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    *error = at_line(shown, 1, "cannot be read to its end");
    return false;
  }
  return true;
}

bool parse_content_json(const std::string& shown, const std::string& text, nlohmann::json* out,
                        std::string* error, nlohmann::json::parser_callback_t callback) {
  if (const int line = too_deep_line(text, kMaxContentDepth)) {
    *error = at_line(shown, line, "lists and objects nest deeper than " +
                                      std::to_string(kMaxContentDepth) + " levels");
    return false;
  }
  // A syntax error carries a byte position counted from 1, so byte 1 becomes offset 0.
  try {
    *out = nlohmann::json::parse(text, std::move(callback));
  } catch (const nlohmann::json::parse_error& e) {
    *error = at_line(shown, line_at_offset(text, e.byte > 0 ? e.byte - 1 : 0), parser_words(e.what()));
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A number beyond the range of a double: the parser names the number, not its place.
    std::string what = parser_words(e.what());
    int line = 1;
    // For "number overflow parsing '1e999'" the token is 1e999, and the line is that of its first
    // occurrence in the text; without quotes it stays 1.
    const size_t q = what.find('\'');
    if (q != std::string::npos) {
      const std::string token = what.substr(q + 1, what.find('\'', q + 1) - q - 1);
      if (!token.empty()) line = line_at_offset(text, text.find(token));
    }
    *error = at_line(shown, line, what);
    return false;
  }
  return true;
}

bool read_index_file(const std::string& path, IndexFile* out, std::string* error) {
  out->path = path;
  out->name = std::filesystem::path(path).filename().string();
  std::string text;
  if (!read_content_text(path, out->name, &text, error)) return false;

  // Top-level keys and their lines, found by a parser callback (nlohmann keeps only the last of
  // two equal keys, and keeps no lines).
  out->keys.clear();
  size_t scan = 0;
  auto callback = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    // Keys come in file order; each is looked for after the one before.
    if (event == nlohmann::json::parse_event_t::key) {
      const std::string key = parsed.get<std::string>();
      const std::string quoted = nlohmann::json(key).dump();
      // A key written with other escapes than dump() uses is not found: it takes the line where
      // the search stands, and scan does not move.
      const size_t at = text.find(quoted, scan);
      const size_t pos = at == std::string::npos ? scan : at;
      if (depth == 1) out->keys.emplace_back(key, line_at_offset(text, pos));
      if (at != std::string::npos) scan = at + quoted.size();
    }
    return true;
  };
  if (!parse_content_json(out->name, text, &out->root, error, callback)) return false;
  if (!out->root.is_object()) {
    *error = out->name + ":1: the file must hold one object";
    return false;
  }
  for (size_t i = 0; i < out->keys.size(); ++i) {
    // Each key is compared with those before it, so the error is placed at the later of the two.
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
