// The liquid between particles: double-density relaxation (Clavet, Beaudoin, Poulin 2005) with
// damping and viscosity, run over the pair list of the step.
//
// Every particle sees its neighbours within the interaction radius h = 4 r through the kernel
// w = 1 - d / h. Its density and near density are
//     rho = sum w^2,   rho_near = sum w^3,
// its pressure and near pressure
//     P = k (rho - rho0),   P_near = k_near rho_near,
// and each pair is pushed apart along its axis by
//     D = dt^2 ((P_a + P_b) w + (P_near_a + P_near_b) w^2),
// half to each side. A negative P (fewer neighbours than at rest, as at the surface) pulls
// pairs together: that is the liquid's cohesion and surface tension. P_near is never negative
// and keeps particles from clumping. Pressure below zero is scaled by a cohesion factor
// under 1, so that pouring water stays one body without pulling itself into strings.
//
// Damping (a velocity pass before the prediction) removes a fraction of each pair's relative
// normal speed, more for a fast approach (the quadratic term of Clavet et al.); viscous pairs
// lose part of their whole relative velocity, powder grains part of their sliding.
//
// rho0 is chosen so that a still liquid spaces its particles on a hexagonal lattice with one
// particle per (2 r)^2 of area, the spacing at which the pressure of the nearest shell vanishes.
//
// A basin is filled denser than the liquid wants to be. So that such a fill swells to rest
// instead of bursting, each particle carries its own rest density rho0_i and near density
// rho_near0_i, which take the place of rho0 and 0 above:
//     P = k (rho - rho0_i),   P_near = k_near max(0, rho_near - rho_near0_i).
// When a particle is first seen both are set to its present densities, so nothing pushes. From
// then on they only fall: by a fixed amount per second towards rho0 and 0, and at once down to
// the present densities whenever the neighbourhood thins out. A compressed fill therefore
// starts quiet and swells over a few seconds, while a lone drop or a stream sees the plain
// rest values from the start. Particles of spring and elastic groups keep their values: such
// a body keeps the packing it was made with.
#pragma once
#include "platform/particles/neighbour_grid.h"
#include "platform/particles/particle_store.h"
#include "platform/particles/particle_types.h"

namespace dp::particles {

// What a pair of particles does to each other, beyond plain liquid.
enum PairKind : uint8_t {
  kPairNoCohesion = 1,  // pushes apart only (powder, or two groups that must not mix)
  kPairTensile = 2,     // strong surface tension
  kPairViscous = 4,     // thick liquid
  kPairMixColour = 8,   // colours blend
  kPairGranular = 16,   // powder grains rub: sliding is damped
  kPairSeparate = 32    // the two belong to groups that must stay apart: extra push
};

struct FluidParams {
  float radius = 8;          // px
  float h = 32;              // interaction radius, px
  float rest_density = 1;    // rho0
  float stiffness = 0;       // k, px/s^2 per unit density
  float near_stiffness = 0;  // k_near
  float rest_decay = 0;      // fall of a particle's own rest density, per second
  float rest_near_decay = 0; // the same for its near density
  float cohesion = 1;        // factor on negative pressure
  float max_push = 0;        // px per pair and step
  float damping = 0;         // fraction of the relative normal speed removed per step, at w = 1
  float impact_damping = 0;  // extra fraction per (approach speed * dt / h)
  float viscous = 0;         // fraction of the whole relative velocity removed for thick liquid
  float granular = 0;        // fraction of the relative sliding speed removed between grains
  float tensile = 0;         // factor on cohesion between tensile particles
  float particle_mass = 0;   // kg
};

FluidParams make_fluid_params(const Settings& s);

// Scratch arrays, sized once and reused every step.
struct FluidScratch {
  std::vector<float> rho, rho_near, p, p_near;
  std::vector<float> dx, dy;
};

// Velocity pass: damping and viscosity along the given pairs (last step's, with the geometry
// they had then: particles move a small part of h per step). All pairs see the velocities as
// they were before the pass.
void apply_viscosity(ParticleStore& s, const PairList& pairs, const FluidParams& fp, float dt,
                     FluidScratch& scratch);

// Position pass: density relaxation over the pairs of this step.
void relax_density(ParticleStore& s, const PairList& pairs, const FluidParams& fp, float dt,
                   FluidScratch& scratch);

// Colour mixing over the pairs marked for it: each pair moves both colours towards each other.
void mix_colours(ParticleStore& s, const PairList& pairs);

}  // namespace dp::particles
