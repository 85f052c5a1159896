// Incompressibility: position-based density constraints (Macklin and Mueller 2013, "Position
// Based Fluids"), solved a few Jacobi iterations per step over this step's pairs.
//
// Every particle i holds the constraint C_i = rho_i A - 1 <= 0: its number density
//     rho_i = W(0) + sum_j W(p_i - p_j) + sum_b psi_b W(p_i - x_b)
// (neighbours j, wall samples b) times the area A = 1 / rho0 it stands for is at most one.
// Water only resists being pressed together: a free surface, a spray or a lone drop feels
// nothing (tensile particles also resist being pulled apart, which holds their surface
// together). A Newton step on all constraints at once gives each its pressure
//     lambda_i = -max(C_i, 0) / D,
// with D the constraint's |grad C|^2 on the rest lattice plus epsilon (epsilon keeps a
// particle pressed from one side from being thrown), and moves each particle by
//     dp_i = A ( sum_j (lambda_i + lambda_j + s_corr,ij) grad W_ij + sum_b lambda_i psi_b grad W_ib ).
// The pair terms are equal and opposite, so the water's own pressure never changes its
// momentum, and what the wall terms give a particle its body takes back (each sample's pushes
// are summed for that): a cup feels the weight of the water in it, a box the water's lift.
// s_corr = -k (W(r) / W(dq))^4, the artificial pressure, keeps particles from clumping.
//
// A particle moves by at most max_move per iteration; wall particles (kWall) never move.
#pragma once
#include <vector>

#include "platform/particles/boundary_samples.h"
#include "platform/particles/fluid_params.h"
#include "platform/particles/liquid_pairs.h"
#include "platform/particles/particle_store.h"

namespace dp::particles {

struct DensityScratch {
  std::vector<float> rho, lambda, scale;  // per particle
  // Positions and moves of each particle, x and y side by side: the pair loops read and write
  // both with one access. The positions are taken once a step (begin_density_step) and kept
  // up to date by the iterations.
  std::vector<float> xy, dd;
  std::vector<int32_t> pair_a;  // the first particle of each fluid pair, pair by pair
};

// Wall samples' weights psi from their pairs among themselves, in runs of one first sample:
// run r is the pairs (run_a[r], sb[p] - shift) for p in [run_end[r - 1], run_end[r]) (from 0
// for the first), count pairs in all. w holds each pair's squared distance (as the neighbour
// search found it) and is left with its kernel value.
void weigh_samples(BoundarySamples& bs, const int32_t* run_a, const int32_t* run_end, int runs,
                   const int32_t* sb, int32_t shift, int count, const FluidParams& fp, float* w);

// Once a step, after the pairs are found and before the first iteration: each pair's first
// particle, and the particles' places.
void begin_density_step(const ParticleStore& s, const FluidPairs& fluid, DensityScratch& sc);

// The particles' places again, where something other than solve_density moved them between
// iterations (springs).
void take_positions(const ParticleStore& s, DensityScratch& sc);

// One iteration (begin_density_step has been called this step): moves the particles of s and
// adds each sample's push, as far as its particle moved, to the wall pairs' txy. The wall pairs have taken their samples this step
// (WallPairs::take_samples).
void solve_density(ParticleStore& s, FluidPairs& fluid, WallPairs& walls, const FluidParams& fp,
                   DensityScratch& sc);

// The samples' pushes of the step's iterations, each taken at the share of its particle's
// correction that became the particle's velocity (share[i], 0 to 1): the body takes back the
// momentum the water gained from it, no more.
void hand_pushes_to_samples(const WallPairs& walls, const std::vector<float>& share,
                            BoundarySamples& bs);

}  // namespace dp::particles
