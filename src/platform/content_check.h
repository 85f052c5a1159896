// The content check: every room file against what the game folders declare (the keys they
// read and what their kinds need of a room), every kind an instance names, and every kind name
// the code uses. The game runs it when it starts and refuses content with faults;
// `--check-content` prints them all.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/content.h"
#include "platform/kind.h"

namespace dp {

struct ContentFault {
  std::string file;
  int line = 0;
  std::string what;
  std::string text() const { return content_error(file, line, what); }
};

// One room as a check sees it, and where the check files what is wrong with it.
class RoomReview {
 public:
  RoomReview(const RoomLayout& room, const Content& content, const KindRegistry& kinds,
             std::vector<ContentFault>& faults)
      : room(room), content(content), kinds(kinds), faults_(faults) {}

  const RoomLayout& room;
  const Content& content;
  const KindRegistry& kinds;

  // A fault at a line of the room's file.
  void fault(int line, std::string what) const { faults_.push_back({room.file, line, std::move(what)}); }
  // The instances of a kind, derived kinds included, in layout order.
  std::vector<const InstanceDef*> instances_of(std::string_view kind) const;
  bool has_instance_of(std::string_view kind) const { return !instances_of(kind).empty(); }
  // "paths/<name>.json" of the content folder, for messages.
  static std::string path_file(const std::string& path_name) { return "paths/" + path_name + ".json"; }

 private:
  std::vector<ContentFault>& faults_;
};

// Every fault of the content against the kinds and the kind names of the code (by default
// every DP_KIND_NAME of the program), in file order.
std::vector<ContentFault> check_content(const Content& content, const KindRegistry& kinds,
                                        const std::vector<const KindNameRecord*>& code_names = KindNameRecord::all());

// The faults of one room, added to `faults`.
void check_room(const RoomLayout& room, const Content& content, const KindRegistry& kinds,
                std::vector<ContentFault>& faults);

// Readers shared by the folders' checks: each returns false and says why when the value is not
// of the shape asked for.
bool read_number(const nlohmann::json& j, double* out, std::string* why);
bool read_point(const nlohmann::json& j, Vec2* out, std::string* why);  // [x, y]
// A path asset named by number (145) or by name ("hint_room_x").
bool read_path_name(const nlohmann::json& j, std::string* out, std::string* why);

}  // namespace dp
