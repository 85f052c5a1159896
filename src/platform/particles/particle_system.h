// The particle liquid: thousands of small particles that live in the same Box2D world as the
// rigid bodies, stepped once per frame right after b2World::Step.
//
// One step (after the rigid bodies have moved):
//   1. gravity, and the prediction p + v dt taken through the bodies (collision.h), so that
//      moving bodies carry the water in their way;
//   2. the pairs of particles and of particles with wall samples (boundary_samples.h);
//   3. a few iterations of springs and density constraints (density_constraints.h): the water
//      keeps its volume, and presses on the walls as on more water;
//   4. the corrections taken through the bodies again, so no particle ends inside one;
//   5. velocities from the step's displacement, then viscosity (viscosity.h);
//   6. what the water did to each dynamic body goes to it as an impulse.
//
// Units: positions in room pixels, velocities in pixels per second, impulses in Box2D's N*s.
// Gravity is the Box2D world's gravity (metres per second squared, y down) times 32 px/m times
// the settings' gravity scale.
//
// Handles are stable: a handle names the same particle for as long as that particle exists,
// and is never given to another particle until clear().
//
// Everything is deterministic: the same calls in the same order give bit-identical positions.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/particles/boundary_samples.h"
#include "platform/particles/collision.h"
#include "platform/particles/density_constraints.h"
#include "platform/particles/fluid_params.h"
#include "platform/particles/liquid_pairs.h"
#include "platform/particles/neighbour_grid.h"
#include "platform/particles/particle_groups.h"
#include "platform/particles/particle_store.h"
#include "platform/particles/particle_types.h"
#include "platform/particles/settle_stir.h"
#include "platform/particles/shape_set.h"
#include "platform/particles/viscosity.h"
#include "platform/particles/water_cells.h"
#include "platform/types.h"

namespace dp::particles {

class ParticleSystem {
 public:
  explicit ParticleSystem(b2World& world);

  void apply_settings(const Settings& settings);
  const Settings& settings() const { return settings_; }
  // Kept across clear(), as settings are.
  void set_perturbation(const Perturbation& p) { perturbation_ = p; }

  // Returns kNoParticle, creating nothing, when the world already holds max_count particles.
  ParticleHandle create(const ParticleDef& def);
  bool exists(ParticleHandle h) const;
  // The particle is gone at once for every query; its storage is reclaimed at the next step.
  void destroy(ParticleHandle h);
  // Fills out[0..3] = x, y, vx, vy (room px, px/s) for the parts selected by kReadPosition and
  // kReadVelocity; unselected entries, and all of them for a handle that does not exist, are
  // left as they are.
  void read(ParticleHandle h, int selector, float out[4]) const;
  int count() const { return live_count_; }

  uint32_t flags(ParticleHandle h) const;  // 0 for a handle that does not exist
  Rgb colour(ParticleHandle h) const;      // white for a handle that does not exist
  void set_position(ParticleHandle h, float x, float y);
  void set_velocity(ParticleHandle h, float vx, float vy);
  // Impulse in N*s (as b2Body::ApplyLinearImpulse takes), changing the velocity by J / m.
  void apply_impulse(ParticleHandle h, float jx, float jy);
  float particle_mass() const { return fluid_.particle_mass; }  // kg

  // Returns kNoGroup, creating nothing, when the box would not fit under max_count.
  GroupHandle create_group(const GroupDef& def);
  bool group_exists(GroupHandle g) const;
  int group_count(GroupHandle g) const;
  Vec2 group_center(GroupHandle g) const;  // mean position of its particles
  // The rigid rotation of a rigid group, clockwise on screen; 0 for other groups.
  float group_angle_deg(GroupHandle g) const;
  ParticleHandle group_particle(GroupHandle g, int index) const;  // in the group's own order
  // Positions (x, y interleaved) or velocities (vx, vy) of the group's particles in its order.
  void group_positions(GroupHandle g, std::vector<float>& xy) const;
  void group_velocities(GroupHandle g, std::vector<float>& vxy) const;
  void destroy_group(GroupHandle g);

  // Once per frame, after b2World::Step, with the same time step.
  void step(float dt);

  // Lets freshly placed water find its volume and come to rest before play: steps the
  // particles alone, bodies held where they are and given nothing, first each step from rest
  // (so a fill denser than water grows to its volume without being thrown), then flowing,
  // slightly damped, until its mean speed stays below rest_speed (px/s), or max_steps. Water
  // that then stands out of level (held by its packing, as in connected vessels) is stirred
  // loose and let come to rest again, up to three times (settle_stir.h); those steps come on
  // top of max_steps. Velocities end at 0. Returns the steps taken.
  int settle(int max_steps, float rest_speed = 0.15f, float dt = 1.f / 60.f);

  // Particles of the last step that a pinch between moving bodies left inside a shape.
  int unresolved_contacts() const { return collider_.unresolved(); }

  // For drawing: x, y of every particle that has all the bits of mask and the given category,
  // in creation order. xy is cleared first.
  void gather(uint32_t mask, int category, std::vector<float>& xy) const;
  // The same, with each particle's colour and alpha as 4 bytes r, g, b, a.
  void gather(uint32_t mask, int category, std::vector<float>& xy,
              std::vector<uint8_t>& rgba) const;

  // The same positions split by speed: particles faster than `speed` (px/s) go to fast_xy,
  // the others to slow_xy, each in creation order. Both are cleared first.
  void gather_by_speed(uint32_t mask, int category, float speed, std::vector<float>& slow_xy,
                       std::vector<float>& fast_xy) const;

  // Every particle and group gone (room change). Settings stay.
  void clear();

  // Water that falls below y (room px) has left the room for good: it is destroyed at the
  // start of the next step (as destroy() would), so it neither costs steps nor stretches the
  // neighbour search over thousands of empty pixels. Infinite (the default): nothing is lost.
  void set_lost_below(float y) { lost_below_ = y; }

  // A 64-bit FNV-1a hash of every live particle's position, velocity, colour and alpha, bit
  // for bit, in creation order: two runs that step alike give the same value, and a change
  // that is meant to leave the liquid's motion as it was can be checked against it
  // (tools/particle_hash.cpp).
  uint64_t fingerprint() const;

 private:
  int index_of(ParticleHandle h) const;
  void destroy_lost();
  ParticleHandle add_particle(const ParticleDef& def, int32_t group);
  void remove_dead();
  void run_step(float dt, bool held);
  // Steps the water alone, damped a little, until it is still or max_steps; velocities end
  // at 0. Returns the steps taken.
  int flow_to_rest(int max_steps, float rest_speed, float dt);
  Vec2 gravity_px() const;
  void find_pairs();
  bool search_order_kept() const;
  void place_rigid_groups();
  void give_bodies_the_wall_pushes(float dt);
  void find_layers();
  void find_overlaps();
  float velocity_share(int i, float cx, float cy) const;

  b2World& world_;
  Settings settings_;
  Perturbation perturbation_;
  FluidParams fluid_;
  float lost_below_ = std::numeric_limits<float>::infinity();
  ParticleStore store_;
  std::vector<int32_t> index_of_handle_;  // -1 once the particle is removed
  int live_count_ = 0;
  std::vector<uint8_t> overlapping_;  // per particle, this step: in or next to an overlap
  std::vector<uint8_t> pressed_over_;  // per particle, this step: itself in an overlap
  std::vector<float> share_;          // per particle, this step: of its corrections, the share kept as velocity
  std::vector<int32_t> layer_;  // per particle: the body whose water it is this step, or -1
  std::vector<uint8_t> sample_dynamic_;  // per wall sample, this step: of a dynamic body
  bool has_dead_ = false;
  std::vector<GroupRecord> groups_;
  SpringSet springs_;

  // Step state and scratch, reused from step to step.
  ShapeSet shapes_;
  Collider collider_;
  WaterCells water_cells_;
  int sift_rest_ = 0;  // steps before the samples far from the water are left out again
  BoundarySamples samples_;
  std::vector<float> safe_x_, safe_y_;   // predicted positions, clear of every body
  std::vector<float> all_x_, all_y_;     // particles, then wall samples, for the grid
  NeighbourGrid grid_;
  FluidPairs pairs_;
  WallPairs wall_pairs_;
  // Pairs of wall samples, in runs of one first sample (run_a, run_end into the neighbour
  // search's list of them).
  std::vector<int32_t> sample_run_a_, sample_run_end_;
  int sample_runs_ = 0;
  DensityScratch density_scratch_;
  ViscosityScratch viscosity_scratch_;
  std::vector<uint8_t> keep_;
  std::vector<int32_t> old_to_new_;
  std::vector<uint8_t> group_mode_;  // per group: 1 rigid, 2 solid, 4 spring or elastic
  std::vector<uint8_t> plain_;       // per particle: no group, no flag beyond colour mixing
  SettleStir stir_;
};

}  // namespace dp::particles
