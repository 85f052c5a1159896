/*
 * Turns the JSON files of a content folder into room layouts and paths kept in memory, stopping at
 * the first error with a message that names the file and line. Content::load reads the room order
 * first, then the rooms it names, then the other files of rooms/, then paths/. Each room passes
 * through load_room, which fills a local layout and stores it in layouts_ as its last step. Line
 * numbers come from searching the raw text beside the parsed value. The lookups at the end return
 * pointers into the maps, so these die when load clears the maps or a room is dropped.
 */
#include "platform/content.h"

#include "platform/content_values.h"
#include "platform/render/content_json.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace dp {

// A line of 0 or less is left out: "rooms.json: message" instead of "rooms.json:4: message".
std::string content_error(const std::string& file, int line, const std::string& message) {
  std::string s = file;
  if (line > 0) s.append(":").append(std::to_string(line));
  s.append(": ").append(message);
  return s;
}

int line_of_offset(const std::string& text, size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

namespace {

// Every content file is read and parsed alike: see content_json.h.
bool read_text(const std::string& path, std::string* text, std::string* error) {
  return read_content_text(path, path, text, error);
}

bool parse_json(const std::string& path, const std::string& text, nlohmann::json* out,
                std::string* error) {
  return parse_content_json(path, text, out, error);
}

// Where things are in a room file: the line of each top-level key, and for instance i of the
// "instances" list the line of its "kind" key (of the instance's opening brace when it has
// none). Walks the text once, minding strings, so a key named inside another value is not
// taken for a top-level one.
struct RoomFileLines {
  std::map<std::string, int, std::less<>> keys;
  std::vector<int> instances;
};

// Remembers the last complete string; when a ':' follows, that string was a key. Depth 1 is the
// inside of the room object, 2 the inside of the instances array, 3 the inside of one instance. It
// does no error handling of its own: load_room calls it only once the text has parsed.
RoomFileLines room_file_lines(const std::string& text) {
  RoomFileLines out;
  int depth = 0, line = 1;
  std::string last_string;
  int last_string_line = 0;
  bool in_instances = false;  // inside the top-level "instances" array (its objects are at depth 3)
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    // A string is consumed whole here, so braces, colons and newlines inside it can't disturb the
    // depth or be taken for structure.
    if (c == '"') {
      std::string s;
      const int at_line = line;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // Steps over the backslash so that an escaped quote doesn't end the string. The character
        // after it is kept as written, not decoded.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        if (text[i] == '\n') ++line;
        s.push_back(text[i]);
      }
      last_string = std::move(s);
      last_string_line = at_line;
      continue;
    }
    if (c == ':') {
      if (depth == 1) {
        // emplace keeps the first line if a key is repeated.
        out.keys.emplace(last_string, last_string_line);
        in_instances = last_string == "instances";
      } else if (in_instances && depth == 3 && last_string == "kind" && !out.instances.empty()) {
        out.instances.back() = last_string_line;
      }
    } else if (c == '{' || c == '[') {
      ++depth;
      // Tested after the increment, so the brace of an instance itself counts as depth 3. An
      // element that is no object adds no entry, but load_room refuses the room at the first of
      // these, so the indices before it still match.
      if (in_instances && depth == 3 && c == '{') out.instances.push_back(line);
    } else if (c == '}' || c == ']') {
      // Tested before the decrement: the bracket that closes the array is met while depth is still
      // 2.
      if (in_instances && depth == 2) in_instances = false;
      --depth;
    }
  }
  return out;
}

// The layout's own keys; every other top-level key is a fact of the room.
constexpr std::array<std::string_view, 7> kLayoutKeys{"width", "height", "fps", "background",
                                                     "background_colour", "views", "instances"};

// A room file's value as the layout reads it: each reader says what is wrong in *why.
bool read_rect(const nlohmann::json& r, double lo, double hi, double size_lo, double size_hi,
               float out[4], std::string* why) {
  if (!r.is_array() || r.size() != 4) {
    *why = "is [x, y, w, h], found " + shown_value(r);
    return false;
  }
  for (size_t i = 0; i < 4; ++i) {
    double v = 0;
    // The first two numbers are held to lo..hi and the last two to size_lo..size_hi. On a failure
    // out may be partly filled, so callers must not use it then.
    if (!number_within(r[i], i < 2 ? lo : size_lo, i < 2 ? hi : size_hi, &v, why)) return false;
    out[i] = static_cast<float>(v);
  }
  return true;
}

// The .json files of a folder, in name order; none when the folder does not exist. A folder
// that exists and cannot be listed sets *ec.
std::vector<fs::path> json_files(const std::string& dir, std::error_code* ec) {
  std::vector<fs::path> files;
  ec->clear();
  if (!fs::is_directory(dir, *ec)) {
    std::error_code missing;
    // is_directory can report a missing folder as an error too, so *ec is cleared when nothing is
    // there. A plain file of that name gives an empty list and no error.
    if (!fs::exists(dir, missing)) ec->clear();
    return files;
  }
  // increment reports through *ec where ++ would throw. A failure midway ends the loop and returns
  // the files found so far, so the caller has to look at *ec as well as the list.
  for (fs::directory_iterator it(dir, *ec), end; !*ec && it != end; it.increment(*ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  // Directory order is unspecified; sorting makes the same file's error come up first on each run.
  std::sort(files.begin(), files.end());
  return files;
}

// A name that becomes a file name under the content folder: no folders, nothing hidden.
bool is_plain_file_name(const std::string& name) {
  // The leading dot test also rules out "." and "..".
  if (name.empty() || name.size() > 200 || name[0] == '.') return false;
  // The bytes are read as unsigned so that UTF-8 bytes above 127 don't turn negative and fall
  // under the control character test.
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 32) return false;
  return true;
}

}  // namespace

// Sums the segments between neighbouring points: (0,0), (3,4), (3,10) gives 5 + 6 = 11. Fewer than
// two points give 0. The closed flag plays no part, so no segment from last to first is added.
float Path::length() const {
  float len = 0;
  for (size_t i = 1; i < points.size(); ++i)
    len += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  return len;
}

// Takes segment lengths off d until the rest falls within one, then interpolates there. On (0,0),
// (3,4), (3,10) a d of 8 leaves 3 of the second segment's 6, so t is 0.5 and the result (3,7). An
// empty path gives a default Vec2.
Vec2 Path::at_distance(float d) const {
  if (points.empty()) return {};
  if (d <= 0) return points.front();
  for (size_t i = 1; i < points.size(); ++i) {
    Vec2 a = points[i - 1], b = points[i];
    float seg = std::hypot(b.x - a.x, b.y - a.y);
    // Two equal points in a row make a segment of length 0, which is passed over so that t never
    // divides by zero.
    if (d <= seg && seg > 0) {
      float t = d / seg;
      return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    d -= seg;
  }
  return points.back();
}

// The old content is dropped before anything is read, so a failed load doesn't bring it back: the
// object then holds whatever was read up to the error.
bool Content::load(const std::string& dir, std::string* error) {
  dir_ = dir;
  order_.clear();
  layouts_.clear();
  paths_.clear();
  std::string order_file = dir + "/rooms.json";
  std::string text;
  nlohmann::json doc;
  if (!read_text(order_file, &text, error) || !parse_json(order_file, text, &doc, error))
    return false;
  if (!doc.is_object() || !doc.contains("rooms") || !doc["rooms"].is_array()) {
    *error = content_error(order_file, 1, "expected {\"rooms\": [names...]}");
    return false;
  }
  // Each entry's line: the entries are found in the text in their order.
  size_t scan = text.find("\"rooms\"");
  // Runs parallel to order_, so a room whose file is missing can be reported at its entry in
  // rooms.json.
  std::vector<int> lines;
  for (const auto& r : doc["rooms"]) {
    // Writes the entry back as JSON, quotes included, to search for it in the text. Non-ASCII
    // characters stay unescaped, and invalid UTF-8 is replaced because the default handler would
    // throw.
    const std::string quoted = r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const size_t at = text.find(quoted, scan);
    // Searching on from behind the last match gives a repeated name its own line. An entry spelled
    // differently in the file, with escapes for instance, isn't found and gets the line where the
    // search stood.
    if (at != std::string::npos) scan = at + quoted.size();
    const int line = line_of_offset(text, at == std::string::npos ? scan : at);
    // The name is tested before it is joined into a path below, so an entry can't lead out of
    // rooms/. is_string comes first since get would throw on another type.
    if (!r.is_string() || !is_plain_file_name(r.get<std::string>())) {
      *error = content_error(order_file, line, "a room is named by a plain file name, found " + shown_value(r));
      return false;
    }
    std::string name = r.get<std::string>();
    // order_ holds just the entries before this one. A second copy could never be reached by
    // room_index, which returns the first match.
    if (room_index(name) >= 0) {
      *error = content_error(order_file, line, "room \"" + name + "\" is listed twice");
      return false;
    }
    order_.push_back(name);
    lines.push_back(line);
  }
  for (size_t i = 0; i < order_.size(); ++i) {
    const std::string file = dir + "/rooms/" + order_[i] + ".json";
    std::error_code ec;
    // Tested ahead of load_room so that the message points at the entry in rooms.json and not at a
    // file that doesn't exist. An error from the file system counts as missing.
    if (!fs::is_regular_file(file, ec)) {
      *error = content_error(order_file, lines[i], "room \"" + order_[i] + "\" has no file rooms/" +
                                                       order_[i] + ".json");
      return false;
    }
    if (!load_room(file, order_[i], error)) return false;
  }
  // Rooms outside the order (test rooms, tool rooms) are loaded too, so --room can name them
  // and a content check sees every file.
  std::error_code ec;
  for (const fs::path& f : json_files(dir + "/rooms", &ec)) {
    std::string name = f.stem().string();
    // Already read as part of the order.
    if (layouts_.count(name)) continue;
    if (!load_room(f.string(), name, error)) return false;
  }
  // Looked at after the loop, because a listing that broke off still returns the files it had
  // found.
  if (ec) {
    *error = content_error(dir + "/rooms", 1, "the folder cannot be read");
    return false;
  }
  // Path assets: paths/<number or name>.json, {"points": [[x, y], ...], "closed": false}.
  for (const fs::path& f : json_files(dir + "/paths", &ec)) {
    Path p;
    if (!load_path(f.string(), &p, error)) return false;
    // The key is the file name without .json, which is what both path lookups search by.
    paths_[f.stem().string()] = std::move(p);
  }
  if (ec) {
    *error = content_error(dir + "/paths", 1, "the folder cannot be read");
    return false;
  }
  return true;
}

// Builds the path in a local, so *out is untouched on failure. An empty list of points is
// accepted.
bool load_path(const std::string& file, Path* out, std::string* error) {
  std::string text;
  nlohmann::json pj;
  if (!read_text(file, &text, error) || !parse_json(file, text, &pj, error)) return false;
  const auto key_line = [&](const char* key) {
    const size_t at = text.find(std::string("\"") + key + "\"");
    return at == std::string::npos ? 1 : line_of_offset(text, at);
  };
  if (!pj.is_object() || !pj.contains("points") || !pj["points"].is_array()) {
    *error = content_error(file, 1, "a path is {\"points\": [[x, y], ...], \"closed\": false}");
    return false;
  }
  Path p;
  std::string why;
  for (const auto& pt : pj["points"]) {
    double x = 0, y = 0;
    if (!pt.is_array() || pt.size() != 2) {
      *error = content_error(file, key_line("points"), "path points are [x, y] pairs, found " + shown_value(pt));
      return false;
    }
    if (!number_within(pt[0], -bounds::kCoordinate, bounds::kCoordinate, &x, &why) ||
        !number_within(pt[1], -bounds::kCoordinate, bounds::kCoordinate, &y, &why)) {
      *error = content_error(file, key_line("points"), "a path point: " + why);
      return false;
    }
    p.points.push_back({static_cast<float>(x), static_cast<float>(y)});
  }
  if (pj.contains("closed")) {
    if (!pj["closed"].is_boolean()) {
      *error = content_error(file, key_line("closed"), "\"closed\" is true or false, found " + shown_value(pj["closed"]));
      return false;
    }
    p.closed = pj["closed"].get<bool>();
  }
  *out = std::move(p);
  return true;
}

// Keys that are absent keep the defaults of RoomLayout and InstanceDef. On failure layouts_ is
// unchanged, so a layout already stored under this name survives.
bool Content::load_room(const std::string& file, const std::string& expected_name,
                        std::string* error) {
  std::string text;
  nlohmann::json doc;
  if (!read_text(file, &text, error) || !parse_json(file, text, &doc, error)) return false;
  if (!doc.is_object()) {
    *error = content_error(file, 1, "a room file holds one object");
    return false;
  }
  const RoomFileLines where = room_file_lines(text);
  const auto line_of_key = [&](const char* key) {
    auto at = where.keys.find(key);
    return at == where.keys.end() ? 1 : at->second;
  };
  std::string why;
  // Returns false so that a check can report and leave in one statement.
  const auto fail = [&](int line, const std::string& what) {
    *error = content_error(file, line, what);
    return false;
  };
  RoomLayout room;
  room.name = expected_name;
  room.file = file;
  struct Whole {
    const char* key;
    long lo, hi;
    int* out;
  };
  for (const Whole& w : {Whole{"width", 1, bounds::kRoomSide, &room.width},
                         Whole{"height", 1, bounds::kRoomSide, &room.height},
                         Whole{"fps", 1, bounds::kFps, &room.fps}}) {
    if (!doc.contains(w.key)) continue;
    long v = 0;
    // The range is checked on the long, before the value is narrowed to int.
    if (!whole_within(doc[w.key], w.lo, w.hi, &v, &why))
      return fail(line_of_key(w.key), std::string("\"") + w.key + "\": " + why);
    *w.out = static_cast<int>(v);
  }
  if (doc.contains("background")) {
    if (!doc["background"].is_string())
      return fail(line_of_key("background"), "\"background\" names a picture, found " + shown_value(doc["background"]));
    room.background = doc["background"].get<std::string>();
    // Kept in the layout because the text is gone after loading and a later message may need the
    // line.
    room.background_line = line_of_key("background");
  }
  if (doc.contains("background_colour")) {
    const auto& c = doc["background_colour"];
    long rgb[3] = {0, 0, 0};
    bool ok = c.is_array() && c.size() == 3;
    // Stops at the first bad part; the message shows the whole value, so why isn't used.
    for (size_t i = 0; ok && i < 3; ++i) ok = whole_within(c[i], 0, 255, &rgb[i], &why);
    if (!ok)
      return fail(line_of_key("background_colour"),
                  "\"background_colour\" is [red, green, blue], each 0 to 255, found " + shown_value(c));
    room.background_colour = {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                              static_cast<uint8_t>(rgb[2])};
  }
  // The first view shows the room at 1:1 by default (at most 1280 x 768 of it); the second is
  // a hidden magnifier in the top right corner.
  const int w0 = std::min(room.width, 1280), h0 = std::min(room.height, 768);
  // Needs the final width and height, hence its place after them. An 800 x 600 room gets an 800 x
  // 600 view, a 2000 x 1000 room one of 1280 x 768.
  room.views[0] = {true, 0, 0, float(w0), float(h0), 0, 0, w0, h0};
  // With w0 at 1280 the port starts at x 960 and ends at 1260, 20 pixels from the right edge and
  // 20 from the top. Showing 150 x 100 room pixels in 300 x 200 doubles them.
  room.views[1] = {false, 0, 0, 150, 100, w0 - 320, 20, 300, 200};
  if (doc.contains("views")) {
    const auto& views = doc["views"];
    const int line = line_of_key("views");
    if (!views.is_array() || views.size() > 2)
      return fail(line, "\"views\" is a list of one or two views");
    // An entry overrides just the parts it gives; the rest, and a view the list doesn't reach,
    // keep the defaults set above.
    for (size_t i = 0; i < views.size(); ++i) {
      Viewport& v = room.views[i];
      const auto& vj = views[i];
      const std::string which = "view " + std::to_string(i) + ": ";
      if (!vj.is_object()) return fail(line, which + "a view is an object");
      if (vj.contains("visible")) {
        if (!vj["visible"].is_boolean()) return fail(line, which + "\"visible\" is true or false");
        v.visible = vj["visible"].get<bool>();
      }
      float r[4];
      if (vj.contains("view")) {
        if (!read_rect(vj["view"], -bounds::kCoordinate, bounds::kCoordinate, 1, bounds::kCoordinate, r, &why))
          return fail(line, which + "\"view\" " + why);
        v.view_x = r[0], v.view_y = r[1], v.view_w = r[2], v.view_h = r[3];
      }
      if (vj.contains("port")) {
        const double side = static_cast<double>(bounds::kPortSide);
        if (!read_rect(vj["port"], -side, side, 1, side, r, &why)) return fail(line, which + "\"port\" " + why);
        // Fractions are cut off towards zero: 10.7 becomes 10 and -10.7 becomes -10.
        v.port_x = int(r[0]), v.port_y = int(r[1]), v.port_w = int(r[2]), v.port_h = int(r[3]);
      }
      if (v.port_w <= 0 || v.port_h <= 0) return fail(line, which + "a port is at least 1 x 1 pixels");
    }
  }
  for (const auto& [key, value] : doc.items()) {
    // An unknown key is no error here. It is kept as a fact, and check_room later faults it if no
    // room key is registered for it.
    if (std::find(kLayoutKeys.begin(), kLayoutKeys.end(), key) != kLayoutKeys.end()) continue;
    room.facts[key] = value;
    room.fact_lines[key] = line_of_key(key.c_str());
  }
  const std::vector<int>& lines = where.instances;
  if (doc.contains("instances")) {
    const auto& list = doc["instances"];
    if (!list.is_array()) return fail(line_of_key("instances"), "\"instances\" is a list of instances");
    room.instances.reserve(list.size());
    size_t i = 0;
    for (const auto& ij : list) {
      InstanceDef def;
      // Falls back to the line of the list when the text walk found fewer objects than there are
      // elements.
      def.line = i < lines.size() ? lines[i] : line_of_key("instances");
      ++i;
      // The order matters: get_ref throws unless the value is known to be a string.
      if (!ij.is_object() || !ij.contains("kind") || !ij["kind"].is_string() ||
          ij["kind"].get_ref<const std::string&>().empty())
        return fail(def.line, "an instance needs a \"kind\"");
      def.kind = ij["kind"].get<std::string>();
      struct Place {
        const char* key;
        double limit;
        float* out;
      };
      for (const Place& p : {Place{"x", bounds::kCoordinate, &def.x}, Place{"y", bounds::kCoordinate, &def.y},
                             Place{"angle", bounds::kAngle, &def.angle}}) {
        if (!ij.contains(p.key)) continue;
        double v = 0;
        // The limit is symmetric, from -limit to limit, for position and angle alike.
        if (!number_within(ij[p.key], -p.limit, p.limit, &v, &why))
          return fail(def.line, std::string("\"") + p.key + "\": " + why);
        *p.out = static_cast<float>(v);
      }
      if (ij.contains("scale")) {
        const auto& s = ij["scale"];
        double sx = 0, sy = 0;
        if (s.is_number()) {
          if (!size_within(s, bounds::kScaleMin, bounds::kScaleMax, &sx, &why))
            return fail(def.line, "\"scale\": " + why);
          // A single number scales both axes; [2, 3] scales x by 2 and y by 3.
          sy = sx;
        } else if (s.is_array() && s.size() == 2) {
          if (!size_within(s[0], bounds::kScaleMin, bounds::kScaleMax, &sx, &why) ||
              !size_within(s[1], bounds::kScaleMin, bounds::kScaleMax, &sy, &why))
            return fail(def.line, "\"scale\": " + why);
        } else {
          return fail(def.line, "\"scale\" is a number or [x, y]");
        }
        def.xscale = static_cast<float>(sx);
        def.yscale = static_cast<float>(sy);
      }
      if (ij.contains("fields")) {
        if (!ij["fields"].is_object()) return fail(def.line, "\"fields\" must be an object");
        // Copied without looking inside. When the key is absent the default empty object stays, so
        // fields is an object either way.
        def.fields = ij["fields"];
      }
      // Stricter than for the room itself: a misspelled "angel" would otherwise be ignored and
      // leave the angle at 0 without a word.
      for (const auto& [key, value] : ij.items()) {
        if (key != "kind" && key != "x" && key != "y" && key != "angle" && key != "scale" && key != "fields")
          return fail(def.line, "an instance has no key \"" + key + "\" (kind, x, y, angle, scale, fields)");
      }
      room.instances.push_back(std::move(def));
    }
  }
  // The last step, once nothing can fail any more. It replaces a layout of the same name.
  layouts_[expected_name] = std::move(room);
  return true;
}

// The room is named after its file, so "tests/a.json" becomes "a" and takes the place of a layout
// already called that. *name is set even if loading fails.
bool Content::load_extra_room(const std::string& file, std::string* name, std::string* error) {
  *name = fs::path(file).stem().string();
  return load_room(file, *name, error);
}

// A room of the order stays, since order_ would otherwise name a room without a layout. An unknown
// name does nothing.
void Content::drop_extra_room(std::string_view name) {
  if (room_index(name) >= 0) return;
  if (auto it = layouts_.find(name); it != layouts_.end()) layouts_.erase(it);
}

// A key whose value is JSON null still gives a pointer, to that null; nullptr means the key is
// absent.
const nlohmann::json* RoomLayout::fact(std::string_view key) const {
  auto it = facts.find(key);
  return it == facts.end() ? nullptr : &*it;
}

int RoomLayout::line_of(std::string_view key) const {
  auto it = fact_lines.find(key);
  return it == fact_lines.end() ? 1 : it->second;
}

// Counts from 0 in the order of rooms.json. Rooms loaded from outside the order have a layout but
// give -1 here.
int Content::room_index(std::string_view name) const {
  auto it = std::find(order_.begin(), order_.end(), name);
  return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

// Loading further rooms doesn't move the entries of a std::map, so the pointer outlives them.
const RoomLayout* Content::layout(std::string_view name) const {
  auto it = layouts_.find(name);
  return it == layouts_.end() ? nullptr : &it->second;
}

// The number is turned into plain decimal: 145 finds 145.json but not 0145.json.
const Path* Content::path(int number) const { return path(std::to_string(number)); }

const Path* Content::path(std::string_view name) const {
  auto it = paths_.find(name);
  return it == paths_.end() ? nullptr : &it->second;
}

}  // namespace dp
