/*
 * Turns the font names of a JSON index into open SDL_ttf fonts, and measures and renders their
 * characters on demand. Loading resolves each entry's family and style to a file through
 * fontconfig, opens it at the given pixel size and files it under its name. Lookups then hand out
 * pointers that the bank keeps owning, so they must not outlive it. Glyphs are rendered at first
 * use, and text measuring fills the same cache. The banks share one count of SDL_ttf users,
 * guarded by a mutex.
 */
#include "platform/render/font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <mutex>

#include "platform/render/content_json.h"
#include "platform/render/sdl_surface.h"

namespace dp {

namespace {

// SDL_ttf is started by the first font bank and stopped with the last one.
std::mutex g_ttf_mutex;
int g_ttf_users = 0;

// The file of the installed font that fontconfig picks for a family and style; empty when
// fontconfig has nothing at all.
std::string match_font_file(const std::string& family, const std::string& style) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (!style.empty()) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must run before the match: they apply the configured aliases and fill in
  // the defaults that matching relies on.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // This is the nearest match, not an exact one: an uninstalled family normally yields some other
  // font instead of an error.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  if (match) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
      // The path belongs to the match, so it is copied before the match is destroyed.
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

}  // namespace

// Takes ownership of the open font, which the destructor closes.
Font::Font(std::string name, std::string file, int size, TTF_Font* ttf)
    : name_(std::move(name)), file_(std::move(file)), size_(size), ttf_(ttf) {}

Font::~Font() { TTF_CloseFont(ttf_); }

int Font::line_height() const { return TTF_FontLineSkip(ttf_); }

int Font::kerning(char32_t left, char32_t right) const {
  return TTF_GetFontKerningSizeGlyphs32(ttf_, left, right);
}

// The reference outlives later insertions, since an unordered_map never moves its elements. The
// cache changes inside a const method without a lock, so threads must not share a font unguarded.
const Glyph& Font::glyph(char32_t c) const {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(ttf_, c, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
  // Rendered as a line of one character: the picture's top is the line's top, and a glyph that
  // reaches left of its pen position (negative minx) starts that much earlier.
  const SDL_Color white{255, 255, 255, 255};
  if (c != U' ') {
    if (SDL_Surface* s = TTF_RenderGlyph32_Blended(ttf_, c, white)) {
      if (std::optional<Surface> mask = surface_from_sdl(s)) g.mask = std::move(*mask);
      SDL_FreeSurface(s);
    }
  }
  // A minx of -2 gives -2, while 3 gives 0.
  g.offset_x = std::min(0, minx);
  return glyphs_.emplace(c, std::move(g)).first->second;
}

// Advances of 10 and 12 with a kerning of -1 give 10 - 1 + 12 = 21.
int Font::text_width(std::string_view utf8) const {
  int w = 0;
  char32_t prev = 0;
  for_each_code_point(utf8, [&](char32_t c) {
    if (prev) w += kerning(prev, c);
    w += glyph(c).advance;
    prev = c;
  });
  return w;
}

FontBank::FontBank() {
  std::lock_guard lock(g_ttf_mutex);
  if (g_ttf_users++ == 0) TTF_Init();
}

FontBank::~FontBank() {
  // The fonts must be closed while SDL_ttf is still running; left to the member's own destruction,
  // they would close after TTF_Quit.
  fonts_.clear();
  std::lock_guard lock(g_ttf_mutex);
  if (--g_ttf_users == 0) TTF_Quit();
}

bool FontBank::load(const std::string& content_dir, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  IndexFile file;
  const std::string path = (std::filesystem::path(content_dir) / "fonts" / "fonts.json").string();
  if (!read_index_file(path, &file, error)) return false;
  // Fonts gather here first, so an early return closes those already opened and leaves the bank
  // untouched.
  std::map<std::string, std::unique_ptr<Font>, std::less<>> loaded;
  for (const auto& [name, e] : file.root.items()) {
    const std::string at = file.where(name) + ": font " + name + ": ";
    if (!e.is_object() || !e.contains("family") || !e["family"].is_string()) {
      *error = at + "needs \"family\" (a font family name)";
      return false;
    }
    if (!e.contains("size") || !e["size"].is_number() || e["size"].get<double>() < 1 || e["size"].get<double>() > 1000) {
      *error = at + "needs \"size\" in pixels (1 to 1000)";
      return false;
    }
    if (e.contains("style") && !e["style"].is_string()) {
      *error = at + "\"style\" must be a text such as \"Bold\"";
      return false;
    }
    const std::string family = e["family"].get<std::string>();
    const std::string style = e.value("style", std::string());
    // Rounds to the nearest pixel: 12.5 becomes 13.
    const int size = static_cast<int>(e["size"].get<double>() + 0.5);
    const std::string font_file = match_font_file(family, style);
    if (font_file.empty()) {
      *error = at + "no installed font matches \"" + family + "\"";
      return false;
    }
    TTF_Font* ttf = TTF_OpenFont(font_file.c_str(), size);
    if (!ttf) {
      *error = at + "cannot open " + font_file;
      return false;
    }
    loaded[name] = std::make_unique<Font>(name, font_file, size, ttf);
  }
  // A font already in the bank stays as it is, so pointers handed out earlier stay valid.
  for (auto& [name, font] : loaded) fonts_.try_emplace(name, std::move(font));
  return true;
}

const Font* FontBank::find(std::string_view name) const {
  auto it = fonts_.find(name);
  return it == fonts_.end() ? nullptr : it->second.get();
}

}  // namespace dp
