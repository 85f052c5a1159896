#include "platform/content.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace dp {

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

bool read_text(const std::string& path, std::string* text, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = content_error(path, 0, "cannot be read");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  *text = ss.str();
  return true;
}

bool parse_json(const std::string& path, const std::string& text, nlohmann::json* out,
                std::string* error) {
  try {
    *out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    *error = content_error(path, line_of_offset(text, e.byte == 0 ? 0 : e.byte - 1), e.what());
    return false;
  }
  return true;
}

// Where things are in a room file: the line of each top-level key, and for instance i of the
// "instances" list the line of its "kind" key (of the instance's opening brace when it has
// none). Walks the text once, minding strings, so a key named inside another value is not
// taken for a top-level one.
struct RoomFileLines {
  std::map<std::string, int, std::less<>> keys;
  std::vector<int> instances;
};

RoomFileLines room_file_lines(const std::string& text) {
  RoomFileLines out;
  int depth = 0, line = 1;
  std::string last_string;
  int last_string_line = 0;
  bool in_instances = false;  // inside the top-level "instances" array (its objects are at depth 3)
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (c == '"') {
      std::string s;
      const int at_line = line;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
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
        out.keys.emplace(last_string, last_string_line);
        in_instances = last_string == "instances";
      } else if (in_instances && depth == 3 && last_string == "kind" && !out.instances.empty()) {
        out.instances.back() = last_string_line;
      }
    } else if (c == '{' || c == '[') {
      ++depth;
      if (in_instances && depth == 3 && c == '{') out.instances.push_back(line);
    } else if (c == '}' || c == ']') {
      if (in_instances && depth == 2) in_instances = false;
      --depth;
    }
  }
  return out;
}

// The layout's own keys; every other top-level key is a fact of the room.
constexpr std::array<std::string_view, 7> kLayoutKeys{"width", "height", "fps", "background",
                                                     "background_colour", "views", "instances"};

bool read_rect(const nlohmann::json& j, const char* key, float* x, float* y, float* w, float* h) {
  if (!j.contains(key)) return true;
  const auto& r = j[key];
  if (!r.is_array() || r.size() != 4) return false;
  *x = r[0].get<float>();
  *y = r[1].get<float>();
  *w = r[2].get<float>();
  *h = r[3].get<float>();
  return true;
}

}  // namespace

float Path::length() const {
  float len = 0;
  for (size_t i = 1; i < points.size(); ++i)
    len += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  return len;
}

Vec2 Path::at_distance(float d) const {
  if (points.empty()) return {};
  if (d <= 0) return points.front();
  for (size_t i = 1; i < points.size(); ++i) {
    Vec2 a = points[i - 1], b = points[i];
    float seg = std::hypot(b.x - a.x, b.y - a.y);
    if (d <= seg && seg > 0) {
      float t = d / seg;
      return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    d -= seg;
  }
  return points.back();
}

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
  for (const auto& r : doc["rooms"]) {
    if (!r.is_string()) {
      *error = content_error(order_file, 1, "room names must be strings");
      return false;
    }
    std::string name = r.get<std::string>();
    if (room_index(name) >= 0) {
      size_t at = text.rfind("\"" + name + "\"");
      *error = content_error(order_file, line_of_offset(text, at), "room \"" + name +
                                                                   "\" is listed twice");
      return false;
    }
    order_.push_back(name);
  }
  for (const std::string& name : order_) {
    if (!load_room(dir + "/rooms/" + name + ".json", name, error)) return false;
  }
  // Rooms outside the order (test rooms, tool rooms) are loaded too, so --room can name them
  // and a content check sees every file.
  if (fs::is_directory(dir + "/rooms")) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir + "/rooms"))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::string name = f.stem().string();
      if (layouts_.count(name)) continue;
      if (!load_room(f.string(), name, error)) return false;
    }
  }
  // Path assets: paths/<number or name>.json, {"points": [[x, y], ...], "closed": false}.
  std::string path_dir = dir + "/paths";
  if (fs::is_directory(path_dir)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path_dir))
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::string ptext;
      nlohmann::json pj;
      if (!read_text(f.string(), &ptext, error) || !parse_json(f.string(), ptext, &pj, error))
        return false;
      Path p;
      try {
        for (const auto& pt : pj.at("points")) {
          if (!pt.is_array() || pt.size() != 2) {
            *error = content_error(f.string(), 1, "path points must be [x, y] pairs");
            return false;
          }
          p.points.push_back({pt[0].get<float>(), pt[1].get<float>()});
        }
        p.closed = pj.value("closed", false);
      } catch (const nlohmann::json::exception& e) {
        *error = content_error(f.string(), 1, std::string("bad path: ") + e.what());
        return false;
      }
      paths_[f.stem().string()] = std::move(p);
    }
  }
  return true;
}

bool Content::load_room(const std::string& file, const std::string& expected_name,
                        std::string* error) {
  std::string text;
  nlohmann::json doc;
  if (!read_text(file, &text, error) || !parse_json(file, text, &doc, error)) return false;
  if (!doc.is_object()) {
    *error = content_error(file, 1, "a room file holds one object");
    return false;
  }
  RoomLayout room;
  room.name = expected_name;
  room.file = file;
  try {
    room.width = doc.value("width", 1280);
    room.height = doc.value("height", 768);
    room.fps = doc.value("fps", 60);
    room.background = doc.value("background", std::string());
    if (doc.contains("background_colour")) {
      const auto& c = doc["background_colour"];
      room.background_colour = {c.at(0).get<uint8_t>(), c.at(1).get<uint8_t>(),
                                c.at(2).get<uint8_t>()};
    }
    if (room.width <= 0 || room.height <= 0 || room.fps <= 0) {
      *error = content_error(file, 1, "width, height and fps must be positive");
      return false;
    }
    // The first view shows the room at 1:1 by default (at most 1280 wide); the second is a
    // hidden magnifier in the top right corner.
    int w0 = std::min(room.width, 1280);
    room.views[0] = {true, 0, 0, float(w0), float(room.height), 0, 0, w0, room.height};
    room.views[1] = {false, 0, 0, 150, 100, w0 - 320, 20, 300, 200};
    if (doc.contains("views")) {
      const auto& views = doc["views"];
      for (size_t i = 0; i < std::min<size_t>(2, views.size()); ++i) {
        Viewport& v = room.views[i];
        const auto& vj = views[i];
        v.visible = vj.value("visible", v.visible);
        float px = float(v.port_x), py = float(v.port_y), pw = float(v.port_w), ph = float(v.port_h);
        if (!read_rect(vj, "view", &v.view_x, &v.view_y, &v.view_w, &v.view_h) ||
            !read_rect(vj, "port", &px, &py, &pw, &ph)) {
          *error = content_error(file, line_of_offset(text, text.find("\"views\"")),
                                 "a view and a port are [x, y, w, h]");
          return false;
        }
        v.port_x = int(px);
        v.port_y = int(py);
        v.port_w = int(pw);
        v.port_h = int(ph);
        if (v.view_w <= 0 || v.view_h <= 0 || v.port_w <= 0 || v.port_h <= 0) {
          *error = content_error(file, line_of_offset(text, text.find("\"views\"")),
                                 "view and port sizes must be positive");
          return false;
        }
      }
    }
    const RoomFileLines where = room_file_lines(text);
    for (const auto& [key, value] : doc.items()) {
      if (std::find(kLayoutKeys.begin(), kLayoutKeys.end(), key) != kLayoutKeys.end()) continue;
      room.facts[key] = value;
      auto at = where.keys.find(key);
      room.fact_lines[key] = at == where.keys.end() ? 1 : at->second;
    }
    const std::vector<int>& lines = where.instances;
    if (doc.contains("instances")) {
      size_t i = 0;
      for (const auto& ij : doc["instances"]) {
        InstanceDef def;
        def.line = i < lines.size() ? lines[i] : 1;
        ++i;
        if (!ij.is_object() || !ij.contains("kind") || !ij["kind"].is_string()) {
          *error = content_error(file, def.line, "an instance needs a \"kind\"");
          return false;
        }
        def.kind = ij["kind"].get<std::string>();
        def.x = ij.value("x", 0.f);
        def.y = ij.value("y", 0.f);
        def.angle = ij.value("angle", 0.f);
        if (ij.contains("scale")) {
          const auto& s = ij["scale"];
          if (s.is_number()) {
            def.xscale = def.yscale = s.get<float>();
          } else if (s.is_array() && s.size() == 2) {
            def.xscale = s[0].get<float>();
            def.yscale = s[1].get<float>();
          } else {
            *error = content_error(file, def.line, "\"scale\" is a number or [x, y]");
            return false;
          }
        }
        if (ij.contains("fields")) {
          if (!ij["fields"].is_object()) {
            *error = content_error(file, def.line, "\"fields\" must be an object");
            return false;
          }
          def.fields = ij["fields"];
        }
        room.instances.push_back(std::move(def));
      }
    }
  } catch (const nlohmann::json::exception& e) {
    *error = content_error(file, 1, e.what());
    return false;
  }
  layouts_[expected_name] = std::move(room);
  return true;
}

bool Content::load_extra_room(const std::string& file, std::string* name, std::string* error) {
  *name = fs::path(file).stem().string();
  return load_room(file, *name, error);
}

const nlohmann::json* RoomLayout::fact(std::string_view key) const {
  auto it = facts.find(key);
  return it == facts.end() ? nullptr : &*it;
}

int RoomLayout::line_of(std::string_view key) const {
  auto it = fact_lines.find(key);
  return it == fact_lines.end() ? 1 : it->second;
}

int Content::room_index(std::string_view name) const {
  auto it = std::find(order_.begin(), order_.end(), name);
  return it == order_.end() ? -1 : static_cast<int>(it - order_.begin());
}

const RoomLayout* Content::layout(std::string_view name) const {
  auto it = layouts_.find(name);
  return it == layouts_.end() ? nullptr : &it->second;
}

const Path* Content::path(int number) const { return path(std::to_string(number)); }

const Path* Content::path(std::string_view name) const {
  auto it = paths_.find(name);
  return it == paths_.end() ? nullptr : &it->second;
}

}  // namespace dp
