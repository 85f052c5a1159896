// The numbers of the liquid, derived once from the world settings.
//
// A particle of radius r stands for (2 r)^2 of water at rest: its mass is the settings' density
// times that area, and a settled pool holds one particle per (2 r)^2. Neighbours count within
// the support radius h = 4 r (about twelve of them at rest). Particles feel the settings'
// share of the world's gravity (0.5 in the levels), bodies all of it, so for the bodies
// water weighs as density * gravity scale: a body of that density floats fully under.
//
// The rest density rho0 is the number density (particles per px^2, as the kernel sums it) of a
// hexagonal lattice with that area per particle, so water at rest packs at exactly its volume;
// A = 1 / rho0 is the area a particle stands for in the kernel sums.
#pragma once
#include "platform/particles/kernels.h"
#include "platform/particles/particle_types.h"

namespace dp::particles {

struct FluidParams {
  float radius = 8;   // px
  float spacing = 16; // 2 r: the side of the square a particle stands for
  Kernel kernel;      // support h = 4 r
  float rest_density = 0;  // rho0, per px^2
  float area = 0;          // A = 1 / rho0, px^2
  float self_weight = 0;   // W(0)
  // Density constraints (Macklin and Mueller 2013).
  int iterations = 4;
  float epsilon = 0;     // relaxation of lambda (in its denominator)
  float denominator = 1; // |grad C|^2 on the rest lattice, plus epsilon
  float scorr_k = 0;     // artificial pressure strength (px^2, the units of lambda): 0 for water
  float lambda_unit = 0; // lambda of a particle pressed to twice its density, about
  float scorr_w = 0;     // W at the artificial pressure's reference distance
  float separate_k = 0;  // the same for groups that must stay apart
  float max_move = 0;    // px a particle may be moved by one iteration
  // px a step's corrections may add to a particle's own displacement when they become its
  // velocity (see the velocity update in the particle system).
  float correction_allowance = 0;
  float sample_spacing = 8; // px between wall samples along a surface
  float boundary_gain = 1;  // how much a wall sample stands for, relative to Akinci's volume
  // Velocity passes.
  float xsph = 0;        // share of the neighbourhood's velocity taken per step
  float viscous = 0;     // the same for thick liquid
  float granular = 0;    // share of the sliding velocity grains lose to each other
  float wall_drag = 0;   // share of the velocity relative to a wall taken near it
  float particle_mass = 0;  // kg
};

FluidParams make_fluid_params(const Settings& s);

}  // namespace dp::particles
