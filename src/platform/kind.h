// Entity kinds: a name, an optional parent kind and the properties the content gives it.
//
// An entity of a derived kind counts as an entity of every ancestor kind: enumerations by
// kind, contact handlers and crossing tests all see it. Behaviour comes from the C++ class a
// game folder registers for the kind; a kind without a class of its own takes its nearest
// ancestor's class, and a kind with none at all is a plain Entity.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/physics_props.h"

namespace dp {

class Entity;

struct Kind {
  std::string name;
  const Kind* parent = nullptr;
  std::string sprite;     // picture name; empty for none
  int depth = 0;          // larger depths draw first (further back)
  bool visible = true;
  PhysicsProps physics;   // shape None: no body
  std::function<std::unique_ptr<Entity>()> factory;  // nullptr: inherit
  int index = 0;          // position in the registry, for per-kind tables

  bool is(std::string_view other) const {
    for (const Kind* k = this; k; k = k->parent)
      if (k->name == other) return true;
    return false;
  }
  std::unique_ptr<Entity> make() const;
};

class KindRegistry {
 public:
  // Declares a kind from code. `parent` may name a kind declared later.
  void add(std::string name, std::string parent = {},
           std::function<std::unique_ptr<Entity>()> factory = nullptr);
  template <class T>
  void add_class(std::string name, std::string parent = {}) {
    add(std::move(name), std::move(parent), [] { return std::make_unique<T>(); });
  }

  // Reads content/kinds.json: per kind its parent, sprite, depth, visibility and physics.
  // Kinds named only there are plain kinds. Returns false with "file:line: message".
  bool load(const std::string& path, std::string* error);

  // Links parents; call once after every add and load. False on an unknown parent or a cycle.
  bool finish(std::string* error);

  const Kind* find(std::string_view name) const;
  const std::vector<std::unique_ptr<Kind>>& all() const { return kinds_; }

 private:
  Kind& get_or_add(const std::string& name);
  std::vector<std::unique_ptr<Kind>> kinds_;
  std::map<std::string, Kind*, std::less<>> by_name_;
  std::map<std::string, std::string, std::less<>> parent_names_;
};

}  // namespace dp
