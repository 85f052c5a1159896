// The content the game ships: the room order, room layouts, kinds, path assets. Sprites,
// fonts and sounds are loaded by the renderer and the audio module from the same folder.
//
// A content error names the file, the line and what is wrong.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/types.h"

namespace dp {

struct Viewport {
  bool visible = true;
  // The part of the room shown...
  float view_x = 0, view_y = 0, view_w = 1280, view_h = 768;
  // ...and where on the screen surface it appears.
  int port_x = 0, port_y = 0, port_w = 1280, port_h = 768;
};

struct InstanceDef {
  std::string kind;
  float x = 0, y = 0;
  float xscale = 1, yscale = 1;
  float angle = 0;  // degrees counter-clockwise
  nlohmann::json fields = nlohmann::json::object();
  int line = 0;     // line in the room file, for messages
};

struct RoomLayout {
  std::string name;
  std::string file;
  int width = 1280;
  int height = 768;
  int fps = 60;
  std::string background;  // sprite drawn stretched over the room first; empty for none
  int background_line = 1;
  Rgb background_colour{24, 28, 40};
  std::array<Viewport, 2> views{};
  std::vector<InstanceDef> instances;

  // Every other top-level key of the room file: the facts particular to the room that the
  // game folders read (its basins, its geyser, its drawing band, its hint...), each with the
  // line of its key. Which keys exist and what they hold is up to the folders that read them.
  nlohmann::json facts = nlohmann::json::object();
  std::map<std::string, int, std::less<>> fact_lines;
  const nlohmann::json* fact(std::string_view key) const;  // nullptr when the room has none
  int line_of(std::string_view key) const;                  // 1 when the room has none
};

// A path asset: an ordered list of points in room pixels.
struct Path {
  std::vector<Vec2> points;
  bool closed = false;
  int count() const { return static_cast<int>(points.size()); }
  float length() const;
  Vec2 at_distance(float d) const;  // clamped to the path's ends
};

// Reads one path asset; false with "file:line: what is wrong".
bool load_path(const std::string& file, Path* out, std::string* error);

class Content {
 public:
  // Reads rooms.json, every layout it names, and every path in paths/. False on an error.
  bool load(const std::string& dir, std::string* error);
  // Reads one layout file that is not in the room order (--room-file).
  bool load_extra_room(const std::string& file, std::string* name, std::string* error);
  // Forgets a room outside the order (one refused after loading).
  void drop_extra_room(std::string_view name);

  const std::string& dir() const { return dir_; }
  const std::vector<std::string>& room_order() const { return order_; }
  int room_index(std::string_view name) const;  // -1 when not in the order
  const RoomLayout* layout(std::string_view name) const;
  // Every layout read: the rooms of the order, the other files of rooms/ and an extra room.
  const std::map<std::string, RoomLayout, std::less<>>& layouts() const { return layouts_; }
  const Path* path(int number) const;
  const Path* path(std::string_view name) const;

 private:
  bool load_room(const std::string& file, const std::string& expected_name, std::string* error);
  std::string dir_;
  std::vector<std::string> order_;
  std::map<std::string, RoomLayout, std::less<>> layouts_;
  std::map<std::string, Path, std::less<>> paths_;
};

// "file:line: message" for a JSON parse error or a misplaced value.
std::string content_error(const std::string& file, int line, const std::string& message);
// Line of a byte offset in a text.
int line_of_offset(const std::string& text, size_t offset);

}  // namespace dp
