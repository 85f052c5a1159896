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
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/physics/physics_props.h"

namespace dp {

class Entity;
class GameState;
class RoomReview;
struct InstanceDef;

// --- Kind names in code ---------------------------------------------------------------------
//
// Code names a kind only through a constant defined once, beside the kind's class:
//
//   DP_KIND_NAME(kFixWallKind, "fix_wall");
//
// The constant is a plain `const char*`; each one is also remembered with the file and line
// that define it, so the content check can report a name that no kind declares.
class KindNameRecord {
 public:
  KindNameRecord(const char* name, const char* file, int line);
  ~KindNameRecord();
  KindNameRecord(const KindNameRecord&) = delete;
  KindNameRecord& operator=(const KindNameRecord&) = delete;
  const char* name;
  const char* file;
  int line;
  // Every record of the program, in no particular order.
  static std::vector<const KindNameRecord*> all();

 private:
  KindNameRecord* prev_ = nullptr;
  KindNameRecord* next_ = nullptr;
};

#define DP_KIND_NAME(ident, text) \
  inline constexpr const char* ident = text; \
  inline const ::dp::KindNameRecord ident##_record_{ident, __FILE__, __LINE__}

// --- Kinds ----------------------------------------------------------------------------------

struct Kind {
  std::string name;
  const Kind* parent = nullptr;
  std::string sprite;     // picture name; empty for none
  std::string file;       // the kind file that names the picture, and the line, for messages
  int sprite_line = 0;
  int line = 0;           // where a kind file declares it (with `file`), for messages
  bool declared = false;  // a kind file declares it
  bool game_kind = false; // one of the game folders' kinds, which the kind files must declare
  int depth = 0;          // larger depths draw first (further back)
  bool visible = true;
  PhysicsProps physics;   // shape None: no body
  std::function<std::unique_ptr<Entity>()> factory;  // nullptr: inherit
  int index = 0;          // position in the registry, for per-kind tables
  // Properties the content gives a kind for the game's rules to look up by name ("tags" in
  // the kind files); a kind has its ancestors' tags too.
  std::set<std::string, std::less<>> tags;

  bool is(std::string_view other) const {
    for (const Kind* k = this; k; k = k->parent)
      if (k->name == other) return true;
    return false;
  }
  bool has_tag(std::string_view tag) const {
    for (const Kind* k = this; k; k = k->parent)
      if (k->tags.count(tag)) return true;
    return false;
  }
  std::unique_ptr<Entity> make() const;
};

using EntityFactory = std::unique_ptr<Entity> (*)();
template <class T>
std::unique_ptr<Entity> make_entity() {
  return std::make_unique<T>();
}

// One line of a folder's list of kinds: the name, the class (nullptr: a plain entity, whose
// picture and body the content gives) and the parent kind (nullptr: none, or as the content
// says).
struct KindEntry {
  const char* name;
  EntityFactory factory = nullptr;
  const char* parent = nullptr;
};

// What a game folder checks of the rooms that use it (see platform/content_check.h).
using RoomKeyCheck = std::function<void(const RoomReview&, const nlohmann::json& value, int line)>;
using KindNeeds = std::function<void(const RoomReview&, const InstanceDef& instance)>;
using RoomRule = std::function<void(const RoomReview&)>;

// What the game folders declare: their kinds, the room-file keys they read and what their kinds
// need of a room, and the game-wide state they keep.
class KindRegistry {
 public:
  // Declares a kind from code. `parent` may name a kind declared later.
  void add(std::string name, std::string parent = {},
           std::function<std::unique_ptr<Entity>()> factory = nullptr);
  template <class T>
  void add_class(std::string name, std::string parent = {}) {
    add(std::move(name), std::move(parent), [] { return std::make_unique<T>(); });
  }
  // A folder's whole list.
  void add_all(std::span<const KindEntry> entries);

  // A top-level key of room files that a folder reads, with the check of its value.
  void add_room_key(std::string key, RoomKeyCheck check);
  // What an instance of a kind (or of a kind derived from it) needs of its room.
  void add_needs(std::string kind, KindNeeds check);
  // A check of every room.
  void add_room_rule(RoomRule rule);

  const std::map<std::string, RoomKeyCheck, std::less<>>& room_keys() const { return room_keys_; }
  const std::vector<std::pair<std::string, KindNeeds>>& needs() const { return needs_; }
  const std::vector<RoomRule>& room_rules() const { return room_rules_; }

  // Game-wide state a folder keeps across rooms: made when the game starts (Game::state<T>).
  template <class T>
  void add_game_state() {
    game_states_.emplace_back(std::type_index(typeid(T)), [] { return std::unique_ptr<GameState>(new T()); });
  }
  using GameStateFactory = std::function<std::unique_ptr<GameState>()>;
  const std::vector<std::pair<std::type_index, GameStateFactory>>& game_states() const { return game_states_; }

  // Reads content/kinds.json: per kind its parent, sprite, depth, visibility and physics.
  // Kinds named only there are plain kinds. Returns false with "file:line: message".
  bool load(const std::string& path, std::string* error);

  // Links parents; call once after every add and load. False on an unknown parent or a cycle.
  bool finish(std::string* error);

  const Kind* find(std::string_view name) const;
  const std::vector<std::unique_ptr<Kind>>& all() const { return kinds_; }
  // The kinds that carry a tag themselves (not through a parent), in registry order.
  std::vector<const Kind*> tagged(std::string_view tag) const;

 private:
  Kind& get_or_add(const std::string& name);
  std::map<std::string, RoomKeyCheck, std::less<>> room_keys_;
  std::vector<std::pair<std::string, KindNeeds>> needs_;
  std::vector<RoomRule> room_rules_;
  std::vector<std::pair<std::type_index, GameStateFactory>> game_states_;
  std::vector<std::unique_ptr<Kind>> kinds_;
  std::map<std::string, Kind*, std::less<>> by_name_;
  std::map<std::string, std::string, std::less<>> parent_names_;
};

}  // namespace dp
