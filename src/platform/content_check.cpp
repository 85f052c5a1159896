/*
 * Checks loaded rooms against the kind registry and collects the faults in one list instead of
 * stopping at the first. check_content tests the kind names used in code, passes each layout to
 * check_room, then sorts the list. check_room wraps the room and the list in a RoomReview, which
 * it hands to the checks the registry holds for room keys, kinds and whole rooms, so they can add
 * faults of their own. The readers at the end turn JSON values into numbers, points and path names
 * for such checks.
 */
#include "platform/content_check.h"
#include "platform/content_values.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <nlohmann/json.hpp>

namespace dp {

// Instances of unknown kinds are skipped. The pointers lead into room.instances and last as long
// as that vector is unchanged.
std::vector<const InstanceDef*> RoomReview::instances_of(std::string_view kind) const {
  std::vector<const InstanceDef*> out;
  for (const InstanceDef& def : room.instances) {
    const Kind* k = kinds.find(def.kind);
    if (k && k->is(kind)) out.push_back(&def);
  }
  return out;
}

void check_room(const RoomLayout& room, const Content& content, const KindRegistry& kinds,
                std::vector<ContentFault>& faults) {
  RoomReview review(room, content, kinds, faults);
  bool kinds_known = true;
  for (const InstanceDef& def : room.instances) {
    const Kind* k = kinds.find(def.kind);
    // Passes a declared kind, and also an undeclared one that isn't marked as a game kind.
    if (k && (k->declared || !k->game_kind)) continue;
    // A kind of the game's folders takes its picture and body from a kind file: without
    // one it would play as an invisible, bodiless thing.
    review.fault(def.line, k ? "kind \"" + def.kind + "\" is declared in no kind file"
                             : "unknown kind \"" + def.kind + "\"");
    kinds_known = false;
  }
  for (const auto& [key, value] : room.facts.items()) {
    auto check = kinds.room_keys().find(key);
    if (check == kinds.room_keys().end()) {
      // Unknown keys don't end the check, so one run shows them all.
      review.fault(room.line_of(key), "unknown room key \"" + key + "\": no part of the game reads it");
      continue;
    }
    check->second(review, value, room.line_of(key));
  }
  if (!kinds_known) return;  // what the kinds need is only asked of a room whose kinds exist
  // Two bodies of one kind in exactly one place is a copy made by mistake; a pile of them
  // also costs the physics the cube of their number in its first step.
  std::map<std::tuple<std::string_view, float, float, float, float, float>, int> placed;
  for (const InstanceDef& def : room.instances) {
    // find can't return null here: the return above has ruled out unknown kinds. Kinds without a
    // body may share a place.
    if (kinds.find(def.kind)->physics.shape == BodyShape::None) continue;
    const auto [at, fresh] = placed.try_emplace({def.kind, def.x, def.y, def.angle, def.xscale, def.yscale}, def.line);
    if (!fresh)
      review.fault(def.line, "this " + def.kind + " lies exactly on the one of line " + std::to_string(at->second));
  }
  for (const auto& [kind, needs] : kinds.needs())
    for (const InstanceDef* def : review.instances_of(kind)) needs(review, *def);
  for (const RoomRule& rule : kinds.room_rules()) rule(review);
}

std::vector<ContentFault> check_content(const Content& content, const KindRegistry& kinds,
                                        const std::vector<const KindNameRecord*>& code_names) {
  std::vector<ContentFault> faults;
  for (const KindNameRecord* r : code_names) {
    if (!kinds.find(r->name))
      faults.push_back({r->file, r->line, std::string("kind \"") + r->name + "\" is named here and declared by no kind"});
  }
  for (const auto& [name, room] : content.layouts()) check_room(room, content, kinds, faults);
  // The stable sort leaves faults of the same line in the order they were found.
  std::stable_sort(faults.begin(), faults.end(), [](const ContentFault& a, const ContentFault& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  return faults;
}

// *out is written before the finite test, so use it only when the result is true.
bool read_number(const nlohmann::json& j, double* out, std::string* why) {
  if (!j.is_number()) {
    *why = "expected a number, found " + j.dump();
    return false;
  }
  *out = j.get<double>();
  if (!std::isfinite(*out)) {
    *why = "expected a finite number";
    return false;
  }
  return true;
}

bool read_point(const nlohmann::json& j, Vec2* out, std::string* why) {
  // The shape is tested first so that the message can show the whole value; the range test after
  // it explains a single coordinate.
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
    *why = "expected a point [x, y], found " + j.dump();
    return false;
  }
  double x = 0, y = 0;
  if (!number_within(j[0], -bounds::kCoordinate, bounds::kCoordinate, &x, why) ||
      !number_within(j[1], -bounds::kCoordinate, bounds::kCoordinate, &y, why)) {
    *why = "a point [x, y]: " + *why;
    return false;
  }
  *out = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

// The number 145 becomes "145", the form Content::path looks up. Negative numbers, fractions and
// the empty string are refused. Whether such a path exists isn't tested here.
bool read_path_name(const nlohmann::json& j, std::string* out, std::string* why) {
  if (j.is_number_integer() && j.get<long>() >= 0) {
    *out = std::to_string(j.get<long>());
    return true;
  }
  if (j.is_string() && !j.get<std::string>().empty()) {
    *out = j.get<std::string>();
    return true;
  }
  *why = "expected a path number or name, found " + j.dump();
  return false;
}

}  // namespace dp
