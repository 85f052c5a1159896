/*
 * Builds the table of entity kinds from two sources, declarations in code and a JSON file, and
 * keeps a linked list of the kind names the code defines. Both sources go through get_or_add, so a
 * name met twice fills in one Kind. Parents are kept as names while kinds are still arriving, and
 * finish turns them into pointers once all are known. Walks up the ancestors, such as Kind::make,
 * therefore see a parent only after finish, and they end because finish refuses cycles.
 */
#include "platform/kind.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/check.h"
#include "platform/content.h"
#include "platform/content_values.h"
#include "platform/render/content_json.h"
#include "platform/entity.h"

namespace dp {

namespace {
// The records of the program's kind names. Records are made during static initialisation (and
// by tests), all on one thread; a plain pointer needs no construction of its own, so it is
// ready whatever the order in which the records are made.
KindNameRecord* g_first_record = nullptr;
}  // namespace

KindNameRecord::KindNameRecord(const char* name_, const char* file_, int line_)
    : name(name_), file(file_), line(line_) {
  // Pushes the record at the head of the list in constant time. Neighbours hold its address, so a
  // record must stay where it was made.
  next_ = g_first_record;
  if (next_) next_->prev_ = this;
  g_first_record = this;
}

KindNameRecord::~KindNameRecord() {
  // A record with no predecessor is the head, so the head pointer moves on instead. This lets
  // records go away in any order.
  if (prev_) prev_->next_ = next_;
  else g_first_record = next_;
  if (next_) next_->prev_ = prev_;
}

std::vector<const KindNameRecord*> KindNameRecord::all() {
  std::vector<const KindNameRecord*> out;
  for (const KindNameRecord* r = g_first_record; r; r = r->next_) out.push_back(r);
  return out;
}

std::unique_ptr<Entity> Kind::make() const {
  // The nearest factory wins: if a kind has none but its parent and grandparent do, the parent's
  // is called.
  for (const Kind* k = this; k; k = k->parent)
    if (k->factory) return k->factory();
  return std::make_unique<Entity>();
}

Kind& KindRegistry::get_or_add(const std::string& name) {
  auto it = by_name_.find(name);
  if (it != by_name_.end()) return *it->second;
  // Only a new name reaches this check; an empty one is never stored, so the lookup above cannot
  // find it.
  DP_ASSERT(!name.empty(), "a kind has a name");
  auto kind = std::make_unique<Kind>();
  kind->name = name;
  // Taken before the push, so the first kind gets 0 and the index equals its place in kinds_,
  // which finish asserts.
  kind->index = static_cast<int>(kinds_.size());
  // The vector may reallocate as it grows, but that moves only the owning pointers. The Kind stays
  // put, so by_name_, parent links and returned references remain valid.
  Kind* raw = kind.get();
  kinds_.push_back(std::move(kind));
  by_name_.emplace(name, raw);
  return *raw;
}

void KindRegistry::add(std::string name, std::string parent,
                       std::function<std::unique_ptr<Entity>()> factory) {
  Kind& k = get_or_add(name);
  // A repeated add merges: a null factory or an empty parent leaves the earlier one in place,
  // while a given one replaces it.
  if (factory) k.factory = std::move(factory);
  if (!parent.empty()) parent_names_[name] = std::move(parent);
}

void KindRegistry::add_all(std::span<const KindEntry> entries) {
  for (const KindEntry& e : entries) {
    // A null parent becomes an empty string, because a std::string cannot be built from a null
    // pointer; add reads empty as "not given".
    add(e.name, e.parent ? e.parent : "", e.factory ? std::function<std::unique_ptr<Entity>()>(e.factory) : nullptr);
    get_or_add(e.name).game_kind = true;
  }
}

void KindRegistry::add_room_key(std::string key, RoomKeyCheck check) {
  // Checked first because emplace would silently keep the earlier check and drop the new one.
  DP_ASSERT(!room_keys_.count(key), "two folders read the same room key");
  room_keys_.emplace(std::move(key), std::move(check));
}

void KindRegistry::add_needs(std::string kind, KindNeeds check) { needs_.emplace_back(std::move(kind), std::move(check)); }

void KindRegistry::add_room_rule(RoomRule rule) { room_rules_.push_back(std::move(rule)); }

std::vector<const Kind*> KindRegistry::tagged(std::string_view tag) const {
  std::vector<const Kind*> out;
  for (const auto& k : kinds_)
    if (k->tags.count(tag)) out.push_back(k.get());
  return out;
}

namespace {

// An absent key succeeds with the fallback; a present key that is not a string fails and sets why.
// Whether the name is a known choice is left to the caller.
bool read_choice(const nlohmann::json& j, const char* key, const char* fallback, std::string* out,
                 std::string* why) {
  if (!j.contains(key)) {
    *out = fallback;
    return true;
  }
  if (!j[key].is_string()) {
    *why = std::string("\"") + key + "\" is a name, found " + shown_value(j[key]);
    return false;
  }
  *out = j[key].get<std::string>();
  return true;
}

// Writes straight into p, so an absent key leaves its field as it was. Shape and type are the
// exception: they are set each time, to none and static when absent.
bool read_shape(const nlohmann::json& j, PhysicsProps* p, std::string* why) {
  if (!j.is_object()) {
    *why = "\"physics\" is an object";
    return false;
  }
  std::string shape, type;
  if (!read_choice(j, "shape", "none", &shape, why) || !read_choice(j, "type", "static", &type, why))
    return false;
  if (shape == "none") p->shape = BodyShape::None;
  else if (shape == "box") p->shape = BodyShape::Box;
  else if (shape == "circle") p->shape = BodyShape::Circle;
  else if (shape == "polygon") p->shape = BodyShape::Polygon;
  else {
    *why = "unknown physics shape \"" + shape + "\"";
    return false;
  }
  if (type == "static") p->type = BodyType::Static;
  else if (type == "dynamic") p->type = BodyType::Dynamic;
  else if (type == "kinematic") p->type = BodyType::Kinematic;
  else {
    *why = "unknown body type \"" + type + "\"";
    return false;
  }
  const double side = bounds::kCoordinate;
  if (j.contains("points")) {
    if (!j["points"].is_array()) {
      *why = "physics points are a list of [x, y] pairs";
      return false;
    }
    for (const auto& pt : j["points"]) {
      double x = 0, y = 0;
      if (!pt.is_array() || pt.size() != 2) {
        *why = "physics points must be [x, y] pairs";
        return false;
      }
      if (!number_within(pt[0], -side, side, &x, why) || !number_within(pt[1], -side, side, &y, why)) {
        *why = "a physics point: " + *why;
        return false;
      }
      p->points.push_back({static_cast<float>(x), static_cast<float>(y)});
    }
  }
  // Only polygons are held to this count, so it waits until the points are read. Box2D's default
  // limit is 8 vertices.
  if (p->shape == BodyShape::Polygon && (p->points.size() < 3 || p->points.size() > 8)) {
    *why = "a polygon needs 3 to 8 points";
    return false;
  }
  if (j.contains("box")) {
    const auto& box = j["box"];
    double w = 0, h = 0;
    // The order matters: the elements are read only once the value is known to be an array of two.
    if (!box.is_array() || box.size() != 2 || !number_within(box[0], 0, side, &w, why) ||
        !number_within(box[1], 0, side, &h, why)) {
      *why = "\"box\" is [width, height], each 0 to " + shown_value(side) + ", found " + shown_value(box);
      return false;
    }
    p->box_w = static_cast<float>(w);
    p->box_h = static_cast<float>(h);
  }
  // Each material number with the range in which it means something to the physics.
  struct Material {
    const char* key;
    double lo, hi;
    float* out;
  };
  // Each row ties a key to its range and the field it fills, so a new material number needs only a
  // new row.
  for (const Material& m : {Material{"radius", 0, side, &p->radius}, Material{"density", 0, 1e6, &p->density},
                            Material{"friction", 0, 1e3, &p->friction},
                            Material{"restitution", 0, 10, &p->restitution},
                            Material{"linear_damping", 0, 1e4, &p->linear_damping},
                            Material{"angular_damping", 0, 1e4, &p->angular_damping}}) {
    if (!j.contains(m.key)) continue;
    double v = 0;
    if (!number_within(j[m.key], m.lo, m.hi, &v, why)) {
      *why = std::string("\"") + m.key + "\": " + *why;
      return false;
    }
    *m.out = static_cast<float>(v);
  }
  for (auto [key, out] : {std::pair<const char*, bool*>{"sensor", &p->sensor},
                          {"fixed_rotation", &p->fixed_rotation}, {"bullet", &p->bullet}}) {
    if (!j.contains(key)) continue;
    if (!j[key].is_boolean()) {
      *why = std::string("\"") + key + "\" is true or false, found " + shown_value(j[key]);
      return false;
    }
    *out = j[key].get<bool>();
  }
  if (j.contains("group")) {
    long g = 0;
    // The range is that of Box2D's 16-bit group index. Without the check 40000 would wrap to
    // -25536 there, and in Box2D the sign decides whether a shared group collides.
    if (!whole_within(j["group"], INT16_MIN, INT16_MAX, &g, why)) {
      *why = "a collision group lies between -32768 and 32767";
      return false;
    }
    p->group = static_cast<int>(g);
  }
  return true;
}

// Line of the key `"name"` in a JSON text, for messages about an entry.
int line_of_key(const std::string& text, const std::string& name) {
  size_t at = text.find("\"" + name + "\"");
  return at == std::string::npos ? 1 : line_of_offset(text, at);
}

}  // namespace

bool KindRegistry::load(const std::string& path, std::string* error) {
  std::string text;
  nlohmann::json doc;
  if (!read_content_text(path, path, &text, error) || !parse_content_json(path, text, &doc, error))
    return false;
  if (!doc.is_object()) {
    *error = content_error(path, 1, "expected an object of kinds");
    return false;
  }
  // The JSON library iterates an object in sorted key order, so kinds first met here get their
  // indexes by name, not by position in the file.
  for (const auto& [name, j] : doc.items()) {
    int line = line_of_key(text, name);
    if (!j.is_object()) {
      *error = content_error(path, line, "kind \"" + name + "\" must be an object");
      return false;
    }
    try {
      Kind& k = get_or_add(name);
      k.declared = true;
      k.file = path;
      k.line = line;
      const auto bad = [&](const std::string& what) {
        *error = content_error(path, line, "kind \"" + name + "\": " + what);
        return false;
      };
      // A null parent counts as absent and does not remove one set in code.
      if (j.contains("parent") && !j["parent"].is_null()) {
        if (!j["parent"].is_string() || j["parent"].get_ref<const std::string&>().empty())
          return bad("\"parent\" names a kind, found " + shown_value(j["parent"]));
        std::string parent = j["parent"].get<std::string>();
        // The file may repeat a known parent or supply a missing one, but not change it. With
        // parent "a" from code, "a" passes and "c" is an error.
        auto known = parent_names_.find(name);
        if (known != parent_names_.end() && known->second != parent) {
          *error = content_error(path, line, "kind \"" + name + "\" has parent \"" +
                                                 known->second + "\" in the code, not \"" +
                                                 parent + "\"");
          return false;
        }
        parent_names_[name] = parent;
      }
      std::string why;
      if (j.contains("sprite")) {
        if (!j["sprite"].is_string()) return bad("\"sprite\" names a picture, found " + shown_value(j["sprite"]));
        k.sprite = j["sprite"].get<std::string>();
        k.sprite_line = line;
      }
      if (j.contains("depth")) {
        long depth = 0;
        // The limits fit a 32-bit int, whose maximum is 2,147,483,647, so the cast below loses
        // nothing.
        if (!whole_within(j["depth"], -1'000'000'000, 1'000'000'000, &depth, &why)) return bad("\"depth\": " + why);
        k.depth = static_cast<int>(depth);
      }
      if (j.contains("visible")) {
        if (!j["visible"].is_boolean()) return bad("\"visible\" is true or false, found " + shown_value(j["visible"]));
        k.visible = j["visible"].get<bool>();
      }
      if (j.contains("tags")) {
        if (!j["tags"].is_array()) return bad("\"tags\" is a list of names");
        for (const auto& t : j["tags"]) {
          if (!t.is_string()) return bad("\"tags\" is a list of names, found " + shown_value(t));
          // Tags add to those the kind already has, and a duplicate has no effect.
          k.tags.insert(t.get<std::string>());
        }
      }
      if (j.contains("physics")) {
        std::string why;
        if (!read_shape(j["physics"], &k.physics, &why)) {
          *error = content_error(path, line, "kind \"" + name + "\": " + why);
          return false;
        }
      }
    } catch (const nlohmann::json::exception& e) {
      *error = content_error(path, line, "kind \"" + name + "\": " + e.what());
      return false;
    }
  }
  return true;
}

bool KindRegistry::finish(std::string* error) {
  // Resolving names only now is what lets a kind name a parent declared after it.
  for (auto& [name, parent] : parent_names_) {
    auto it = by_name_.find(parent);
    if (it == by_name_.end()) {
      const Kind& k = *by_name_[name];
      *error = content_error(k.file.empty() ? std::string("kinds") : k.file, std::max(1, k.line),
                             "kind \"" + name + "\" names an unknown parent \"" + parent + "\"");
      return false;
    }
    by_name_[name]->parent = it->second;
  }
  for (size_t i = 0; i < kinds_.size(); ++i)
    DP_ASSERT(kinds_[i]->index == static_cast<int>(i) && by_name_.at(kinds_[i]->name) == kinds_[i].get(),
              "a kind's index is its place in the registry, and its name finds it");
  // Needs every link in place, hence a separate pass. With a under b and b under a, the walk from
  // a sees a, b, then a again, and the failed insert reports the cycle.
  for (auto& k : kinds_) {
    std::set<const Kind*> seen;
    for (const Kind* p = k.get(); p; p = p->parent) {
      if (!seen.insert(p).second) {
        *error = content_error(k->file.empty() ? std::string("kinds") : k->file, std::max(1, k->line),
                               "kind \"" + k->name + "\" is its own ancestor");
        return false;
      }
    }
  }
  return true;
}

// Takes a string_view without building a string, since the map's comparator is transparent. An
// unknown name gives null.
const Kind* KindRegistry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

}  // namespace dp
