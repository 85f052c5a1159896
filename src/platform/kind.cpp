#include "platform/kind.h"

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/check.h"
#include "platform/content.h"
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
  next_ = g_first_record;
  if (next_) next_->prev_ = this;
  g_first_record = this;
}

KindNameRecord::~KindNameRecord() {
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
  for (const Kind* k = this; k; k = k->parent)
    if (k->factory) return k->factory();
  return std::make_unique<Entity>();
}

Kind& KindRegistry::get_or_add(const std::string& name) {
  auto it = by_name_.find(name);
  if (it != by_name_.end()) return *it->second;
  DP_ASSERT(!name.empty(), "a kind has a name");
  auto kind = std::make_unique<Kind>();
  kind->name = name;
  kind->index = static_cast<int>(kinds_.size());
  Kind* raw = kind.get();
  kinds_.push_back(std::move(kind));
  by_name_.emplace(name, raw);
  return *raw;
}

void KindRegistry::add(std::string name, std::string parent,
                       std::function<std::unique_ptr<Entity>()> factory) {
  Kind& k = get_or_add(name);
  if (factory) k.factory = std::move(factory);
  if (!parent.empty()) parent_names_[name] = std::move(parent);
}

void KindRegistry::add_all(std::span<const KindEntry> entries) {
  for (const KindEntry& e : entries)
    add(e.name, e.parent ? e.parent : "", e.factory ? std::function<std::unique_ptr<Entity>()>(e.factory) : nullptr);
}

void KindRegistry::add_room_key(std::string key, RoomKeyCheck check) {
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

bool read_shape(const nlohmann::json& j, PhysicsProps* p, std::string* why) {
  std::string shape = j.value("shape", "none");
  if (shape == "none") p->shape = BodyShape::None;
  else if (shape == "box") p->shape = BodyShape::Box;
  else if (shape == "circle") p->shape = BodyShape::Circle;
  else if (shape == "polygon") p->shape = BodyShape::Polygon;
  else {
    *why = "unknown physics shape \"" + shape + "\"";
    return false;
  }
  std::string type = j.value("type", "static");
  if (type == "static") p->type = BodyType::Static;
  else if (type == "dynamic") p->type = BodyType::Dynamic;
  else if (type == "kinematic") p->type = BodyType::Kinematic;
  else {
    *why = "unknown body type \"" + type + "\"";
    return false;
  }
  if (j.contains("points")) {
    for (const auto& pt : j["points"]) {
      if (!pt.is_array() || pt.size() != 2) {
        *why = "physics points must be [x, y] pairs";
        return false;
      }
      p->points.push_back({pt[0].get<float>(), pt[1].get<float>()});
    }
  }
  if (p->shape == BodyShape::Polygon && (p->points.size() < 3 || p->points.size() > 8)) {
    *why = "a polygon needs 3 to 8 points";
    return false;
  }
  if (j.contains("box")) {
    p->box_w = j["box"].at(0).get<float>();
    p->box_h = j["box"].at(1).get<float>();
  }
  p->radius = j.value("radius", p->radius);
  p->density = j.value("density", p->density);
  p->friction = j.value("friction", p->friction);
  p->restitution = j.value("restitution", p->restitution);
  p->linear_damping = j.value("linear_damping", p->linear_damping);
  p->angular_damping = j.value("angular_damping", p->angular_damping);
  p->sensor = j.value("sensor", p->sensor);
  p->fixed_rotation = j.value("fixed_rotation", p->fixed_rotation);
  p->bullet = j.value("bullet", p->bullet);
  p->group = j.value("group", p->group);
  if (p->group < INT16_MIN || p->group > INT16_MAX) {
    *why = "a collision group lies between -32768 and 32767";
    return false;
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
  std::ifstream in(path);
  if (!in) {
    *error = content_error(path, 0, "cannot be read");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    *error = content_error(path, line_of_offset(text, e.byte), e.what());
    return false;
  }
  if (!doc.is_object()) {
    *error = content_error(path, 1, "expected an object of kinds");
    return false;
  }
  for (const auto& [name, j] : doc.items()) {
    int line = line_of_key(text, name);
    if (!j.is_object()) {
      *error = content_error(path, line, "kind \"" + name + "\" must be an object");
      return false;
    }
    try {
      Kind& k = get_or_add(name);
      if (j.contains("parent") && !j["parent"].is_null()) {
        std::string parent = j["parent"].get<std::string>();
        auto known = parent_names_.find(name);
        if (known != parent_names_.end() && known->second != parent) {
          *error = content_error(path, line, "kind \"" + name + "\" has parent \"" +
                                                 known->second + "\" in the code, not \"" +
                                                 parent + "\"");
          return false;
        }
        parent_names_[name] = parent;
      }
      k.sprite = j.value("sprite", k.sprite);
      k.depth = j.value("depth", k.depth);
      k.visible = j.value("visible", k.visible);
      if (j.contains("tags")) {
        if (!j["tags"].is_array()) {
          *error = content_error(path, line, "kind \"" + name + "\": \"tags\" is a list of names");
          return false;
        }
        for (const auto& t : j["tags"]) k.tags.insert(t.get<std::string>());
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
  for (auto& [name, parent] : parent_names_) {
    auto it = by_name_.find(parent);
    if (it == by_name_.end()) {
      *error = "kind \"" + name + "\" names an unknown parent \"" + parent + "\"";
      return false;
    }
    by_name_[name]->parent = it->second;
  }
  for (size_t i = 0; i < kinds_.size(); ++i)
    DP_ASSERT(kinds_[i]->index == static_cast<int>(i) && by_name_.at(kinds_[i]->name) == kinds_[i].get(),
              "a kind's index is its place in the registry, and its name finds it");
  for (auto& k : kinds_) {
    std::set<const Kind*> seen;
    for (const Kind* p = k.get(); p; p = p->parent) {
      if (!seen.insert(p).second) {
        *error = "kind \"" + k->name + "\" is its own ancestor";
        return false;
      }
    }
  }
  return true;
}

const Kind* KindRegistry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

}  // namespace dp
