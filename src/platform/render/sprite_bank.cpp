/*
 * Turns a folder of index files into sprites and keeps them by name. A load checks each entry,
 * gets its pictures from the cache, the SVG rasteriser or a PNG, and gathers the results in a
 * local map; the bank itself changes only after the last entry has passed. SvgFrames travels
 * through the parsing with the cache and notes where each SVG frame ended up, so that a new cache
 * file can be written just before the sprites move into the bank.
 */
#include "platform/render/sprite_bank.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/render/content_json.h"
#include "platform/render/sdl_surface.h"
#include "platform/render/sprite_cache.h"

namespace dp {

namespace {

namespace fs = std::filesystem;

// Only the end of s is lowercased, so tail must be given in lower case: "A.SVG" matches ".svg".
bool ends_with(const std::string& s, const char* tail) {
  const std::string t(tail);
  if (s.size() < t.size()) return false;
  std::string end = s.substr(s.size() - t.size());
  std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
  return end == t;
}

// An SVG rasterised into a w x h picture. As SVG does by default, a drawing whose proportions
// differ from the box is scaled to fit and centred in it (SDL_image keeps the proportions).
std::optional<Surface> load_svg(const std::string& path, int w, int h) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return std::nullopt;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (!s) return std::nullopt;
  std::optional<Surface> pic = surface_from_sdl(s);
  SDL_FreeSurface(s);
  // A failed conversion leaves here too, as nullopt.
  if (!pic || (pic->width() == w && pic->height() == h)) return pic;
  Surface boxed(w, h);
  // A drawing twice as wide as high, asked for at 64 x 64, arrives as 64 x 32 and is placed at dx
  // 0, dy 16. The rows above and below keep the transparent black of a new surface.
  const int dx = (w - pic->width()) / 2, dy = (h - pic->height()) / 2;
  for (int y = 0; y < pic->height(); ++y) {
    for (int x = 0; x < pic->width(); ++x) boxed.set(x + dx, y + dy, pic->at(x, y));
  }
  return boxed;
}

// A pair of numbers, each within +-limit.
bool read_pair(const nlohmann::json& v, float* a, float* b, double limit = 100000) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  const double x = v[0].get<double>(), y = v[1].get<double>();
  // Both numbers are checked before either is stored, so a rejected pair leaves *a and *b as they
  // were.
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > limit || std::fabs(y) > limit) return false;
  *a = static_cast<float>(x);
  *b = static_cast<float>(y);
  return true;
}

// A file name as a message shows it: long ones cut.
std::string shown_name(const std::string& name) { return name.size() > 60 ? name.substr(0, 57) + "..." : name; }

// Where the SVG frames come from: the cache when it holds them, else the rasteriser. The
// frames it rasterised are listed, to be written to the cache once the bank stands.
struct SvgFrames {
  SpriteCache* cache = nullptr;  // none: always rasterise
  // Names a frame by sprite and index, not by pointer: the sprite's vector of frames is still
  // growing and may move its surfaces.
  struct Made {
    std::string sprite, file;
    size_t frame;
  };
  // Holds the frames taken from the cache as well as the rasterised ones. take() moves a frame out
  // of the cache, so a rewrite needs this full list to find them all again.
  std::vector<Made> made;
  // Also becomes true when there is no cache, so it means something only together with `cache`.
  bool missed = false;

  std::optional<Surface> get(const std::string& sprite, const std::string& file_name, const fs::path& path,
                             int w, int h, size_t frame) {
    std::optional<Surface> pic;
    if (cache) pic = cache->take(file_name, w, h);
    if (!pic) {
      pic = load_svg(path.string(), w, h);
      missed = true;
    }
    made.push_back({sprite, file_name, frame});
    return pic;
  }
};

// One sprite entry of an index file; false with the error set.
bool read_sprite(const IndexFile& file, const std::string& name, const nlohmann::json& e, const fs::path& dir,
                 SvgFrames* svg, Sprite* out, std::string* error) {
  const std::string at = file.where(name) + ": sprite " + name + ": ";
  // The comma expression stores the message first and then returns false; the other checks here
  // use the same form.
  if (!e.is_object()) return *error = at + "must be an object", false;
  out->name = name;
  const auto frames = e.find("frames");
  if (frames == e.end() || !frames->is_array() || frames->empty()) {
    return *error = at + "\"frames\" must be a list of one or more file names", false;
  }
  float w = 0, h = 0;
  const bool has_size = e.contains("size");
  if (has_size && (!read_pair(e["size"], &w, &h) || w < 1 || h < 1 || w > 8192 || h > 8192)) {
    return *error = at + "\"size\" must be [width, height] in pixels (1 to 8192)", false;
  }
  for (const nlohmann::json& f : *frames) {
    if (!f.is_string()) return *error = at + "\"frames\" must hold file names", false;
    const std::string file_name = f.get<std::string>();
    const fs::path path = dir / file_name;
    std::error_code ec;
    // A name too long for the file system is not found either (no exception).
    if (file_name.empty() || !fs::is_regular_file(path, ec))
      return *error = at + "frame file " + shown_name(file_name) + " not found", false;
    std::optional<Surface> pic;
    if (ends_with(file_name, ".svg")) {
      if (!has_size) return *error = at + "\"size\" is needed for SVG frames", false;
      // The current count is the index this frame gets when it is pushed at the end of the loop
      // body.
      pic = svg->get(name, file_name, path, static_cast<int>(w), static_cast<int>(h), out->frames.size());
    } else {
      pic = Surface::load_png(path.string());
    }
    if (!pic || pic->empty()) return *error = at + "frame file " + file_name + " cannot be read", false;
    if (out->frames.empty() && !has_size) {
      w = static_cast<float>(pic->width());
      h = static_cast<float>(pic->height());
    }
    // SVG frames already have the asked size, from load_svg or from take(); this catches PNG
    // files, which come in whatever size they were saved.
    if (pic->width() != static_cast<int>(w) || pic->height() != static_cast<int>(h)) {
      return *error = at + "frame file " + file_name + " is " + std::to_string(pic->width()) + "x" +
                      std::to_string(pic->height()) + ", not " + std::to_string(static_cast<int>(w)) + "x" +
                      std::to_string(static_cast<int>(h)),
             false;
    }
    out->frames.push_back(std::move(*pic));
  }
  out->width = static_cast<int>(w);
  out->height = static_cast<int>(h);
  // The default origin can lie between pixels: a width of 33 gives 16.5. It stands unless the
  // entry has its own "origin".
  out->xorigin = w / 2;
  out->yorigin = h / 2;
  if (e.contains("origin") && !read_pair(e["origin"], &out->xorigin, &out->yorigin)) {
    return *error = at + "\"origin\" must be [x, y]", false;
  }
  out->mask = SpriteMask::Precise;
  if (e.contains("mask")) {
    const nlohmann::json& m = e["mask"];
    // A value that is not a string equals neither name and so ends in the error below.
    if (m == "box") {
      out->mask = SpriteMask::Box;
    } else if (m != "precise") {
      return *error = at + "\"mask\" must be \"precise\" or \"box\"", false;
    }
  }
  return true;
}

}  // namespace

bool SpriteBank::load(const std::string& content_dir, std::string* error, const std::string& cache_dir) {
  std::string ignored;
  // From here on messages can be written through `error` without a null check.
  if (!error) error = &ignored;
  const fs::path dir = fs::path(content_dir) / "sprites";
  std::vector<fs::path> indexes;
  std::error_code ec;
  // With `ec` given, a folder that cannot be opened yields no entries instead of an exception; the
  // error is looked at after the loop.
  for (const fs::directory_entry& d : fs::directory_iterator(dir, ec)) {
    if (d.is_regular_file() && d.path().extension() == ".json") indexes.push_back(d.path());
  }
  if (ec) return *error = "sprites:1: folder " + dir.string() + " cannot be read", false;
  // Directory order is unspecified. Sorting fixes which of two files counts as the first to define
  // a name, and so the wording of the duplicate error.
  std::sort(indexes.begin(), indexes.end());

  SpriteCache cache;
  SvgFrames svg;
  uint64_t key = 0;
  if (!cache_dir.empty()) {
    key = SpriteCache::content_key(dir.string());
    // The result can be ignored: after a failed read the cache is empty, the first SVG frame
    // misses, and that alone causes a new file to be written.
    cache.read(cache_dir, key);
    svg.cache = &cache;
  }

  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> loaded;
  std::map<std::string, std::string, std::less<>> defined_at;  // name -> "file:line"
  for (const fs::path& p : indexes) {
    IndexFile file;
    // A return from inside this loop drops `loaded` and leaves sprites_ untouched.
    if (!read_index_file(p.string(), &file, error)) return false;
    for (const auto& [name, entry] : file.root.items()) {
      if (auto it = defined_at.find(name); it != defined_at.end()) {
        *error = file.where(name) + ": sprite " + name + " is also defined in " + it->second;
        return false;
      }
      auto sprite = std::make_unique<Sprite>();
      if (!read_sprite(file, name, entry, dir, &svg, sprite.get(), error)) return false;
      defined_at[name] = file.where(name);
      loaded[name] = std::move(sprite);
    }
  }
  // A cache that lacked a frame, or held one no sprite asks for any more, is written anew.
  if (svg.cache && (svg.missed || cache.size() > 0)) {
    // put() keeps only a pointer to the picture, so this and the write must come before the
    // sprites are moved out of `loaded`. All SVG frames are put, not just the new ones: with nine
    // of ten cached, the file still gets ten.
    for (const SvgFrames::Made& m : svg.made) cache.put(m.file, loaded.at(m.sprite)->frames[m.frame]);
    // A failed write is ignored, since the sprites are already complete in memory and only a later
    // start loses time.
    cache.write(cache_dir, key);
  }
  // Sprites added at run time (captures) stay; loaded ones replace their old selves in place.
  for (auto& [name, sprite] : loaded) {
    // Assigning into the existing Sprite keeps pointers from find() valid, but references to its
    // old frames are not. Nothing is erased, so a name that the indexes no longer define stays as
    // well.
    auto it = sprites_.find(name);
    if (it != sprites_.end()) {
      *it->second = std::move(*sprite);
    } else {
      sprites_.emplace(name, std::move(sprite));
    }
  }
  return true;
}

const Sprite* SpriteBank::find(std::string_view name) const {
  // The map's transparent comparison takes the string_view directly, without building a
  // std::string.
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second.get();
}

const Sprite* SpriteBank::add_png(const std::string& name, const std::string& path, float xorigin, float yorigin) {
  std::optional<Surface> pic = Surface::load_png(path);
  // The picture is read before the bank is touched, so a failure leaves a sprite of the same name
  // as it was.
  if (!pic || pic->empty()) return nullptr;
  // Starting from a fresh Sprite means that a replaced one loses all its earlier frames and
  // returns to the precise mask.
  Sprite s;
  s.name = name;
  s.width = pic->width();
  s.height = pic->height();
  s.xorigin = xorigin;
  s.yorigin = yorigin;
  s.frames.push_back(std::move(*pic));
  auto it = sprites_.find(name);
  if (it != sprites_.end()) {
    *it->second = std::move(s);
    return it->second.get();
  }
  return sprites_.emplace(name, std::make_unique<Sprite>(std::move(s))).first->second.get();
}

}  // namespace dp
