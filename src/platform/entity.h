// An entity: an instance of a kind in the current room, with a position, a picture, an
// optional physics body and one handler per event.
//
// Game folders derive from Entity and override the handlers they need. Handlers run on the
// game's one thread in the order of the frame loop (see game.h).
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/input.h"
#include "platform/kind.h"
#include "platform/types.h"

class b2Body;

namespace dp {

class Game;
class Sprite;
struct Path;
struct Viewport;

inline constexpr int kTimerCount = 12;

class Entity {
 public:
  Entity();
  virtual ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  // --- Handlers -------------------------------------------------------------------------
  virtual void on_create() {}
  virtual void on_step() {}
  virtual void on_end_step() {}
  // The frame's game rules, after every entity's end-of-frame handler (bodies and the zones
  // that follow them have moved) and before any drawing.
  virtual void on_rules() {}
  virtual void on_timer(int /*timer*/) {}
  // A press whose point lies on this entity's picture (its precise shape).
  virtual void on_press(MouseButton) {}
  virtual void on_global_press(MouseButton) {}
  virtual void on_global_release(MouseButton) {}
  virtual void on_key(int /*key_code*/) {}
  // Every frame in which this entity's body touches the other's.
  virtual void on_contact(Entity& /*other*/) {}
  // Once per visible viewport. The default draws the entity's picture.
  virtual void on_draw(int /*view*/) { draw_self(); }
  virtual void on_draw_end(int /*view*/) {}
  virtual void on_destroy() {}
  // The room is left, restarted or the game ends, while every entity of the room still
  // exists (their on_destroy does not run then).
  virtual void on_room_end() {}
  // Adds what scripts and tests read about this entity to the --state report.
  virtual void report_state(nlohmann::json& /*state*/) const {}

  // --- Identity -------------------------------------------------------------------------
  EntityId id() const { return id_; }
  const Kind& kind() const { return *kind_; }
  bool is(std::string_view kind_name) const { return kind_->is(kind_name); }
  Game& game() const { return *game_; }
  bool alive() const { return alive_; }
  void destroy();  // runs on_destroy, frees the body; the entity leaves every list

  // --- Layout fields (optional fields of the room file) ----------------------------------
  double field(std::string_view name, double fallback) const;
  bool field_flag(std::string_view name, bool fallback) const;  // true/false, or a number not 0
  std::string field_text(std::string_view name, std::string_view fallback = {}) const;
  const nlohmann::json& fields() const;

  // --- Position and picture -------------------------------------------------------------
  Vec2 pos() const { return pos_; }
  float x() const { return pos_.x; }
  float y() const { return pos_.y; }
  // Moves the entity; a body moves with it.
  void move_to(Vec2 p);
  float angle() const { return angle_; }  // picture angle, degrees counter-clockwise
  void set_angle(float degrees);           // turns the body too (clockwise = -degrees)
  float xscale = 1.f;
  float yscale = 1.f;
  bool visible = true;
  int depth = 0;
  float frame = 0.f;       // picture frame
  float anim_speed = 0.f;  // frames of picture per game frame; 0 holds the frame
  Rgb tint = colors::white;
  float alpha = 1.f;
  const Sprite* sprite = nullptr;
  void set_sprite(std::string_view name);
  void draw_self() const;

  // Precise shape of the picture at the entity's position, angle and scale.
  bool hit_point(Vec2 room_point) const;
  bool hit_segment(Vec2 a, Vec2 b) const;

  // --- Timers (counted in frames) ----------------------------------------------------------
  // Armed with n: fires n frames later (armed at creation, in frame n). -1 disarms.
  void set_timer(int timer, int frames);
  int timer(int timer) const { return timers_.at(static_cast<size_t>(timer)); }

  // --- Movement along a path asset --------------------------------------------------------
  void start_path(const Path* path, float speed_px_per_frame);
  bool path_finished() const { return path_ && path_done_; }

  // --- Physics ----------------------------------------------------------------------------
  b2Body* body() const { return body_; }
  // Off: the body stays where it is and takes part in no collision.
  void set_physics(bool on);
  bool physics_on() const { return physics_on_; }
  float physics_rotation() const;  // degrees, clockwise on screen

 private:
  friend class Game;
  void advance_path();
  void sync_from_body();

  Game* game_ = nullptr;
  const Kind* kind_ = nullptr;
  EntityId id_ = kNoEntity;
  bool alive_ = true;
  Vec2 pos_;
  float angle_ = 0.f;
  std::array<int, kTimerCount> timers_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::unique_ptr<nlohmann::json> fields_;  // the layout's optional fields, or none
  b2Body* body_ = nullptr;
  bool physics_on_ = true;
  const Path* path_ = nullptr;
  float path_speed_ = 0.f;
  float path_travelled_ = 0.f;
  bool path_done_ = false;
};

}  // namespace dp
