// The rigid-body world: Box2D behind room pixels.
//
// Positions cross this interface in room pixels, body rotations in degrees clockwise on screen
// (Box2D's own sign, since y points down in both). Each body's user data is the id of the
// entity it belongs to.
//
// Fixtures bound at run time and joints are named by int handles that stay valid until the
// fixture or joint is removed, explicitly or with its body; a stale handle is simply not found
// (every call on it does nothing and answers a neutral value). Fixture handles start at 1 (-1
// means none); joint handles start at 1 (kNoJoint, -5, means none).
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "platform/physics/physics_joints.h"
#include "platform/physics/physics_props.h"
#include "platform/types.h"

namespace dp {

class Renderer;

// The value of a fixture handle that holds no fixture.
inline constexpr int kNoFixture = -1;

// The picture a body is shaped after: its size and origin, in sprite pixels, and the scale.
struct BodyShapeSource {
  float width = 0, height = 0;
  float xorigin = 0, yorigin = 0;
  float xscale = 1, yscale = 1;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  b2World& world() { return world_; }

  // --- Bodies ------------------------------------------------------------------------------
  // A body for an entity; nullptr when the props have no shape.
  b2Body* create_body(const PhysicsProps& props, const BodyShapeSource& shape, Vec2 pos_px,
                      float rotation_cw_deg, EntityId owner);
  void destroy_body(b2Body* body);
  // Removes every body and joint (the room is left).
  void clear();

  void step(float dt);
  // Owners of every pair of bodies whose fixtures touch now (sensors included).
  void touching_pairs(std::vector<std::pair<EntityId, EntityId>>* out);

  static EntityId owner_of(const b2Body* body);

  // --- Fixtures bound at run time ------------------------------------------------------------
  // A convex polygon from 3 to 8 points in pixels relative to the body's origin (the body's
  // own frame, unrotated). The points may come in either turning order and may repeat the
  // first point at the end. Returns kNoFixture, binding nothing, when the points do not make
  // a polygon Box2D can hold (fewer than three distinct corners, no area, too many corners).
  int bind_polygon(b2Body* body, const std::vector<Vec2>& points_px, const Material& m);
  // A chain of edges through the points (body frame, pixels), one two-sided edge fixture per
  // segment under one handle, so things rest on it from either side. Consecutive points closer
  // than Box2D's tolerance are merged. Open chains need 2 points, closed ones 3; otherwise
  // kNoFixture.
  int bind_chain(b2Body* body, const std::vector<Vec2>& points_px, bool closed,
                 const Material& m);
  // Removes what a handle bound; false when the handle names nothing (any more).
  bool remove_fixture(int handle);
  // The fixtures of a handle (one for a polygon, one per edge for a chain); empty if absent.
  const std::vector<b2Fixture*>& fixtures(int handle) const;
  b2Fixture* fixture(int handle) const;  // the first of them, or nullptr
  int fixture_handle_count() const { return static_cast<int>(fixtures_.size()); }

  // --- Joints (see physics_joints.h for units) ----------------------------------------------
  // Each returns kNoJoint when a body is missing or both are the same body.
  int create_revolute_joint(const RevoluteJointDesc& d);
  int create_prismatic_joint(const PrismaticJointDesc& d);
  int create_wheel_joint(const WheelJointDesc& d);
  int create_distance_joint(const DistanceJointDesc& d);
  // Deletes a joint; false when the handle names none (kNoJoint included).
  bool destroy_joint(int handle);
  b2Joint* joint(int handle) const;
  bool joint_exists(int handle) const { return joint(handle) != nullptr; }
  int joint_count() const { return static_cast<int>(joints_.size()); }

  // Live joint settings. Each applies to the joint kinds that have the setting (motor speed:
  // revolute and wheel in rad/s clockwise, prismatic in m/s; maximum torque: revolute and
  // wheel; maximum force: prismatic; limits: revolute in degrees, prismatic and wheel in
  // pixels) and returns false for an absent joint or a kind without it.
  bool set_motor_speed(int handle, float speed);
  bool set_max_motor_torque(int handle, float torque_nm);
  bool set_max_motor_force(int handle, float force_n);
  bool enable_motor(int handle, bool on);
  bool set_limits(int handle, float lower, float upper);
  bool enable_limit(int handle, bool on);
  // Spring of a wheel or distance joint; the stiffness follows from the bodies' masses.
  bool set_spring(int handle, float frequency_hz, float damping_ratio);
  bool set_length(int handle, float length_px);  // distance joints

  float motor_speed(int handle) const;            // units as set_motor_speed; 0 if absent
  float joint_angle(int handle) const;            // revolute: degrees clockwise; 0 if absent
  float joint_translation(int handle) const;      // prismatic and wheel: pixels; 0 if absent
  float joint_length(int handle) const;           // distance: current length, pixels
  // The force the joint applies to its second body during the last step, Newtons (room
  // directions). Zero for an absent joint.
  Vec2 reaction_force(int handle) const;

  // --- Debug drawing -----------------------------------------------------------------------
  // Outlines every fixture, joint and centre of mass in one colour, in room pixels through the
  // renderer's current view.
  void debug_draw(Renderer& renderer, Rgb colour, float alpha = 1.f);
  // Outlines the fixtures of one body the same way.
  static void debug_draw_body(Renderer& renderer, const b2Body* body, Rgb colour,
                              float alpha = 1.f);

 private:
  class Listener;
  int bind_shapes(b2Body* body, const std::vector<const b2Shape*>& shapes, const Material& m);
  int remember_joint(b2Joint* j);
  void forget(b2Fixture* f);
  void forget(b2Joint* j);

  b2World world_;
  std::unique_ptr<Listener> listener_;
  std::unordered_map<int, std::vector<b2Fixture*>> fixtures_;
  std::unordered_map<int, b2Joint*> joints_;
  int next_fixture_ = 1;
  int next_joint_ = 1;
  float last_dt_ = 1.f / 60.f;
};

}  // namespace dp
