/*
 * Turns a room's "geyser" JSON into a GeyserRoom and reports what is wrong with it.
 * read_geyser_room does the parsing: the two checks use its verdict, geyser_room_of its values.
 * check_room_has_geyser adds what a controller needs beyond a well-formed value, and leaves a
 * malformed one to check_geyser_key so that it is not reported twice.
 */
#include "liquid/geyser_room.h"

#include <nlohmann/json.hpp>

#include "platform/content.h"
#include "platform/content_check.h"

namespace dp {

// Resets out first, so a key left out keeps its default. Reading stops at the first fault, with
// the message in why; out then holds whatever was read up to there.
bool read_geyser_room(const nlohmann::json& j, GeyserRoom* out, std::string* why) {
  *out = {};
  if (!j.is_object()) {
    *why = "\"geyser\" is an object with \"mouths\"";
    return false;
  }
  // An unknown key is refused, so a misspelt one is reported instead of quietly leaving the
  // default in force.
  for (const auto& [key, value] : j.items()) {
    if (key != "mouths" && key != "spouting" && key != "period" && key != "max_drops" && key != "fan") {
      *why = "\"geyser\" has no \"" + key + "\"; it takes \"mouths\", \"spouting\", \"period\", \"max_drops\" and \"fan\"";
      return false;
    }
  }
  if (j.contains("mouths")) {
    const nlohmann::json& mouths = j["mouths"];
    if (!mouths.is_array()) {
      *why = "\"mouths\" is a list of {\"at\": [x, y], \"velocity\": [vx, vy]}";
      return false;
    }
    for (size_t i = 0; i < mouths.size(); ++i) {
      const nlohmann::json& m = mouths[i];
      const std::string which = "mouth " + std::to_string(i + 1);
      // Size 2 with both names present rules out a further key in the mouth.
      if (!m.is_object() || !m.contains("at") || !m.contains("velocity") || m.size() != 2) {
        *why = which + " is {\"at\": [x, y], \"velocity\": [vx, vy]}";
        return false;
      }
      GeyserMouth mouth;
      if (!read_point(m["at"], &mouth.at, why) || !read_point(m["velocity"], &mouth.velocity, why)) {
        *why = which + ": " + *why;
        return false;
      }
      out->mouths.push_back(mouth);
    }
  }
  auto read_flag = [&](const char* key, bool* into) {
    // Asked first because operator[] on a const json must not be given a missing key.
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) {
      *why = std::string("\"") + key + "\" is true or false, found " + j[key].dump();
      return false;
    }
    *into = j[key].get<bool>();
    return true;
  };
  // Both bounds are inclusive, and 400.0 is refused because it is not stored as an integer. The
  // least period is 1, so no rhythm is expressed by leaving the key out, not by 0.
  auto read_count = [&](const char* key, int* into, long least, long most) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number_integer() || j[key].get<long>() < least || j[key].get<long>() > most) {
      *why = std::string("\"") + key + "\" is a whole number from " + std::to_string(least) + " to " +
             std::to_string(most) + ", found " + j[key].dump();
      return false;
    }
    *into = j[key].get<int>();
    return true;
  };
  // A period of at most an hour of frames; no more drops than the liquid can hold.
  return read_flag("spouting", &out->spouting) && read_flag("fan", &out->fan) &&
         read_count("period", &out->period, 1, 216000) && read_count("max_drops", &out->max_drops, 0, 100000);
}

GeyserRoom geyser_room_of(const RoomLayout& room) {
  GeyserRoom g;
  std::string why;
  // Without the key g keeps its defaults and has no mouth, so an emitter set up from it releases
  // nothing.
  if (const nlohmann::json* j = room.fact(kGeyserKey)) read_geyser_room(*j, &g, &why);
  return g;
}

void check_geyser_key(const RoomReview& review, const nlohmann::json& value, int line) {
  GeyserRoom g;
  std::string why;
  if (!read_geyser_room(value, &g, &why)) review.fault(line, why);
}

void check_room_has_geyser(const RoomReview& review, const InstanceDef& controller) {
  const nlohmann::json* j = review.room.fact(kGeyserKey);
  // With no key to point at, the fault goes to the controller's line; an empty mouth list is
  // reported at the key's own line.
  if (!j) {
    review.fault(controller.line, controller.kind + " pours from the room's geyser, and the room gives no \"geyser\"");
    return;
  }
  GeyserRoom g;
  std::string why;
  if (!read_geyser_room(*j, &g, &why)) return;  // said by the key's check
  if (g.mouths.empty())
    review.fault(review.room.line_of(kGeyserKey), "the room's \"geyser\" has no mouth: " + controller.kind +
                                                      " needs \"mouths\": [{\"at\": [x, y], \"velocity\": [vx, vy]}]");
}

}  // namespace dp
