// The velocity passes after the positions are solved: viscosity, the drag of walls, the rub of
// powder grains, and colour mixing.
//
// XSPH viscosity (Schechter and Bridson 2012, as used by Macklin and Mueller 2013) moves each
// velocity a little towards that of its neighbourhood:
//     v_i += c A sum_j (v_j - v_i) W_ij,
// A sum_j W_ij being about 1 inside the liquid, so c is the share taken per step. Plain water
// takes little (it still sloshes for many seconds), thick liquid much. The pair terms are equal
// and opposite: momentum is kept. Powder grains besides lose part of their sliding relative
// velocity (the part across the pair axis), which lets sand stand in heaps.
//
// Wall samples drag the water near them towards the velocity of the wall's material in the
// same way (a wet wall, not a frictional one: nothing sticks once the water is still), and the
// body takes the opposite momentum.
//
// All pairs see the velocities as they were before the pass.
#pragma once
#include <vector>

#include "platform/particles/boundary_samples.h"
#include "platform/particles/fluid_params.h"
#include "platform/particles/liquid_pairs.h"
#include "platform/particles/particle_store.h"

namespace dp::particles {

struct ViscosityScratch {
  std::vector<float> vxy, dv;  // velocities and their changes, x and y side by side
};

// Adds to bs.push_x/y what each sample gave the water, as the displacement dv dt of the same
// momentum.
void apply_viscosity(ParticleStore& s, const FluidPairs& fluid, const WallPairs& walls,
                     BoundarySamples& bs, const FluidParams& fp, float dt,
                     ViscosityScratch& sc);

// Colour mixing over the pairs marked for it: each touching pair closes a quarter of its colour
// difference per step.
void mix_colours(ParticleStore& s, const FluidPairs& fluid);

}  // namespace dp::particles
