// The values the game passes to and gets from the particle liquid: behaviour flags, world
// settings, creation records and handles. Everything here is in room pixels and pixels per
// second; the solver converts to Box2D's metres where it touches rigid bodies.
#pragma once
#include <cstdint>

namespace dp::particles {

// Behaviour bits of a particle. 0 is plain liquid.
enum Flag : uint32_t {
  kZombie = 2,        // removed at the next step
  kWall = 4,          // never moves; liquid stands against it
  kSpring = 8,        // held to its group neighbours at their distance by stretchy springs
  kElastic = 16,      // held to its group neighbours, diagonals included, so the shape resists shear
  kViscous = 32,      // thick liquid: neighbours drag each other along
  kPowder = 64,       // pushes neighbours away but never pulls them together
  kTensile = 128,     // strong surface tension
  kColorMixing = 256  // colours of touching colour-mixing particles blend
};

enum GroupFlag : uint32_t {
  kSolidGroup = 1,  // the group's particles do not mix with other liquid
  kRigidGroup = 2   // the group moves as one rigid piece
};

// World-wide settings, applied as a whole; the last applied set wins.
struct Settings {
  float radius = 8;           // room pixels
  int max_count = 100000;     // creation beyond this creates nothing
  float gravity_scale = 0.5f; // factor on the Box2D world's gravity
  float density = 2;          // kg/m^2, as Box2D body densities; gives each particle its mass
  float damping = 1;          // strength of the damping between touching particles
};

// A nudge to every particle created on its own (not in a group), to see how much a level's
// outcome hangs on rounding: the same water, placed a hair differently, takes a different but
// equally valid path. `offset` moves every such particle alike (a basin's row fill shifted by
// a sub-pixel amount, say); `jitter` adds to each one its own displacement of up to that many
// pixels in x and in y, drawn from `seed` and the particle's handle, so it repeats bit for bit.
// All zero (the default): particles are placed exactly where they are asked to be.
struct Perturbation {
  float offset_x = 0, offset_y = 0;  // room pixels
  float jitter = 0;                  // room pixels
  uint32_t seed = 0;
  bool any() const { return offset_x != 0.f || offset_y != 0.f || jitter != 0.f; }
};

using ParticleHandle = int32_t;
inline constexpr ParticleHandle kNoParticle = -1;
using GroupHandle = int32_t;
inline constexpr GroupHandle kNoGroup = -1;

struct ParticleDef {
  uint32_t flags = 0;
  float x = 0, y = 0;    // room pixels
  float vx = 0, vy = 0;  // pixels per second
  uint8_t r = 255, g = 255, b = 255;
  float alpha = 1;
  int category = 1;
};

// A box of particles. Angles and angular velocities turn clockwise on screen, as Box2D body
// rotations do with y down.
struct GroupDef {
  uint32_t flags = 0;        // Flag bits of every particle of the group
  uint32_t group_flags = 0;  // GroupFlag bits
  float x = 0, y = 0;        // centre, room pixels
  float half_w = 0, half_h = 0;
  float angle_deg = 0;
  float vx = 0, vy = 0;          // pixels per second
  float angular_velocity = 0;    // radians per second
  uint8_t r = 255, g = 255, b = 255;
  float alpha = 1;
  int category = 1;
  float strength = 1;  // stiffness of the springs of spring and elastic groups, 0..1
};

// Selector bits of ParticleSystem::read.
enum ReadSelector : int { kReadPosition = 2, kReadVelocity = 4 };

}  // namespace dp::particles
