// Fonts: real fonts found through fontconfig, rendered anti-aliased by SDL_ttf. Each glyph is
// rendered once into a white coverage mask and kept, so drawing text costs a few small blits.
//
// content/fonts/fonts.json names the game's fonts:
//   { "big_num": { "family": "DejaVu Sans", "style": "Bold", "size": 40 }, ... }
// (size in pixels).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/surface.h"
#include "platform/render/utf8.h"

typedef struct _TTF_Font TTF_Font;

namespace dp {

struct Glyph {
  Surface mask;   // white, alpha = coverage; drawn at pen + (offset_x, 0), top at the line top
  int offset_x = 0;
  int advance = 0;
};

class Font {
 public:
  Font(std::string name, std::string file, int size, TTF_Font* ttf);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  int size() const { return size_; }
  int line_height() const;  // distance between the tops of two lines
  // Kerning between two characters in pixels (usually 0 or negative).
  int kerning(char32_t left, char32_t right) const;
  // The cached glyph of a character (rendered on first use).
  const Glyph& glyph(char32_t c) const;
  // Width of one line of text in pixels (the pen advance).
  int text_width(std::string_view utf8) const;

 private:
  std::string name_;
  std::string file_;
  int size_;
  TTF_Font* ttf_;
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
};

class FontBank {
 public:
  FontBank();
  ~FontBank();
  FontBank(const FontBank&) = delete;
  FontBank& operator=(const FontBank&) = delete;

  // Reads <content_dir>/fonts/fonts.json; false with "file:line: what is wrong" on a bad file
  // or a font that cannot be found or opened. The bank keeps its fonts on failure.
  bool load(const std::string& content_dir, std::string* error);
  const Font* find(std::string_view name) const;  // nullptr when unknown

 private:
  std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts_;
};

}  // namespace dp
