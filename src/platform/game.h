// The engine: the current room, its entities, the frame loop and every platform service.
//
// One frame, in this order: due timers (each entity's in increasing timer number), pointer
// and key events, every-frame handlers, one physics step and one particle step, contact
// events, end-of-frame handlers, the rules handlers (the frame's game rules, once everything
// has moved: the catch box count, the win), for each visible viewport the drawing pass and
// the draw-end pass, then a requested room change. Drawing changes nothing of the game, so a
// room whose views are hidden plays the same. Nothing reads the wall clock: the same input
// gives the same run.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/check.h"
#include "platform/content.h"
#include "platform/entity.h"
#include "platform/frame_profile.h"
#include "platform/game_state.h"
#include "platform/globals.h"
#include "platform/input.h"
#include "platform/kind.h"
#include "platform/particles/particle_types.h"
#include "platform/random.h"

namespace dp {

class Renderer;
class SpriteBank;
class FontBank;
class Font;
class Audio;
class PhysicsWorld;
namespace particles {
class ParticleSystem;
}

struct GameOptions {
  std::string content_dir;
  std::string data_dir;  // private storage: progress file, captures
  std::string cache_dir;  // rasterised sprites kept between runs; empty: none kept
  bool headless = true;
  std::string start_room;       // empty: room 0
  std::string extra_room_file;  // a layout outside the room order
  particles::Perturbation water_perturbation;  // none by default (particle_types.h)
};

class Game {
 public:
  using Registrar = std::function<void(KindRegistry&)>;
  // Loads the content and registers the kinds; check ok() / error() before use.
  Game(GameOptions options, const std::vector<Registrar>& registrars);
  ~Game();
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // Reads a room file outside the room order and checks it as loading checks every room;
  // false with its faults, one "file:line: what" a line, in *error. The room can then be
  // entered by its name (the file's name). The room being played cannot be replaced.
  bool add_room_file(const std::string& file, std::string* name, std::string* error);

  // Enters the start room (runs its creation handlers).
  void start();
  // Runs one whole frame.
  void run_frame();
  long frame() const { return frame_; }
  bool ended() const { return ended_; }
  // The window asks to close: the game ends as the back key ends it (progress is written).
  void request_quit();

  // --- Rooms --------------------------------------------------------------------------------
  int room_index() const { return room_index_; }
  const std::string& room_name() const { return room_name_; }
  const RoomLayout& room() const { return *layout_; }
  int room_count() const { return static_cast<int>(content_.room_order().size()); }
  int room_index_of(std::string_view name) const { return content_.room_index(name); }
  // Requests take effect when the frame's event handling is over.
  void goto_room(int index);
  void goto_room(std::string_view name);
  void goto_next_room() { goto_room(room_index_ + 1); }
  void goto_previous_room() { goto_room(room_index_ - 1); }
  void restart_room() { goto_room(room_name_); }
  bool room_change_pending() const { return pending_room_.has_value(); }
  void end_game() { ended_ = true; }

  // --- Entities -----------------------------------------------------------------------------
  // Creates an entity of a kind at a position and runs its creation handler. Unknown kinds
  // create nothing and return nullptr.
  Entity* create(std::string_view kind, float x, float y);
  Entity* create(const InstanceDef& def);
  template <class T>
  T* create_as(std::string_view kind, float x, float y) {
    return dynamic_cast<T*>(create(kind, x, y));
  }
  Entity* find(EntityId id) const;
  template <class T>
  T* find_as(EntityId id) const {
    return dynamic_cast<T*>(find(id));
  }
  // Live entities of a kind (derived kinds included), in creation order.
  std::vector<Entity*> all(std::string_view kind) const;
  Entity* first(std::string_view kind) const;
  template <class T>
  T* first_as(std::string_view kind) const {
    return dynamic_cast<T*>(first(kind));
  }
  int count(std::string_view kind) const;
  // The first entity of a kind whose precise shape holds the point.
  Entity* at_point(std::string_view kind, Vec2 p) const;
  const std::vector<std::unique_ptr<Entity>>& entities() const { return entities_; }
  const KindRegistry& kinds() const { return kinds_; }

  // --- Views and input ------------------------------------------------------------------
  Viewport& view(int i) { return views_[i]; }
  const Viewport& view(int i) const { return views_[i]; }
  int current_view() const { return current_view_; }
  // The pointer in room pixels as seen through a viewport (the first by default).
  Vec2 pointer(int view = 0) const;
  Input& input() { return input_; }
  const Input& input() const { return input_; }

  // --- Services -----------------------------------------------------------------------------
  Globals& globals() { return globals_; }
  const Globals& globals() const { return globals_; }
  // A folder's game-wide state (declared with KindRegistry::add_game_state<T>; one not
  // declared is made on first use, and is then not in the --state report until it is).
  template <class T>
  T& state() {
    auto it = states_.find(std::type_index(typeid(T)));
    if (it == states_.end()) it = states_.emplace(std::type_index(typeid(T)), std::make_unique<T>()).first;
    T* s = dynamic_cast<T*>(it->second.get());
    DP_ASSERT(s != nullptr, "a game state is stored under its own type");
    return *s;
  }
  template <class T>
  const T& state() const {
    return const_cast<Game*>(this)->state<T>();
  }
  Renderer& render() { return *renderer_; }
  const SpriteBank& sprites() const { return *sprites_; }
  SpriteBank& sprites_mutable() { return *sprites_; }
  const Font* font(std::string_view name) const;
  Audio& audio() { return *audio_; }
  PhysicsWorld& physics() { return *physics_; }
  particles::ParticleSystem& particles() { return *particles_; }
  Random& random() { return random_; }
  const Content& content() const { return content_; }
  const GameOptions& options() const { return options_; }
  // Full path of a file in the private storage.
  std::string data_path(std::string_view file_name) const;
  // The progress file: read with a fallback, write atomically. Opened and closed each time.
  // A write that fails keeps the old file, shows the player a notice, and is tried again
  // with the next write.
  int read_progress(int fallback) const;
  bool write_progress(int value) const;
  // A short notice drawn over the game for a few seconds; nothing waits on it.
  void show_notice(const std::string& text) const;
  const std::string& notice() const { return notice_; }  // empty once it has gone
  // Further keys of the progress file's section (the window's place, the levels' records):
  // read as text, nullopt when absent; written atomically, as the progress is, every other key
  // kept.
  std::optional<std::string> read_setting(std::string_view key) const;
  bool write_settings(const std::vector<std::pair<std::string, std::string>>& values) const;
  // Every key and value of the section as text (empty when there is no file), in one read.
  std::map<std::string, std::string> read_progress_keys() const;
  // A modal notice: a real box in a window; headless, printed and dismissed at once.
  void show_message(const std::string& text);
  const std::vector<std::string>& messages() const { return messages_; }
  // Saves the screen as it was last drawn.
  bool save_screen(const std::string& path) const;

  // The --state report.
  std::string state_json() const;

  // Time per phase of the frame, summed while `profile().enabled` (benchmarks).
  FrameProfile& profile() { return profile_; }

 private:
  friend class Entity;
  void enter_room(const std::string& name);
  void leave_room();
  void fire_timers();
  void deliver_input();
  void draw_views();
  void prune_dead();
  const std::vector<Entity*>& kind_list(const Kind& k) const;

  GameOptions options_;
  std::string error_;
  Content content_;
  KindRegistry kinds_;
  Globals globals_;
  Input input_;
  Random random_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<SpriteBank> sprites_;
  std::unique_ptr<FontBank> fonts_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<particles::ParticleSystem> particles_;
  std::unordered_map<std::type_index, std::unique_ptr<GameState>> states_;

  const RoomLayout* layout_ = nullptr;
  int room_index_ = -1;
  std::string room_name_;
  std::optional<std::string> pending_room_;
  std::array<Viewport, 2> views_{};
  int current_view_ = 0;
  std::vector<std::unique_ptr<Entity>> entities_;          // creation order
  std::vector<std::vector<Entity*>> by_kind_;              // per kind index, ancestors included
  std::unordered_map<EntityId, Entity*> id_index_;
  EntityId next_id_ = kFirstEntityId;
  long frame_ = 0;
  bool ended_ = false;
  bool in_frame_ = false;
  std::vector<std::string> messages_;
  mutable std::string notice_;
  mutable long notice_until_ = 0;  // the frame after which the notice goes
  void draw_notice();
  FrameProfile profile_;
};

}  // namespace dp
