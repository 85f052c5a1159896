// Incompressibility: position-based density constraints (Macklin and Mueller 2013, "Position
// Based Fluids"), solved a few Jacobi iterations per step over this step's pairs, with the
// pressure split into its smooth part and what is left of it locally.
//
// Every particle i holds the constraint C_i = rho_i A - 1 <= 0: its number density
//     rho_i = W(0) + sum_j W(p_i - p_j) + sum_b psi_b W(p_i - x_b)
// (neighbours j, wall samples b) times the area A = 1 / rho0 it stands for is at most one.
// Water only resists being pressed together: a free surface, a spray or a lone drop feels
// nothing (tensile particles also resist being pulled apart, which holds their surface
// together). A Newton step on all constraints at once gives each its pressure
//     lambda_i = -max(C_i, 0) / D,
// D the constraint's |grad C|^2 on the rest lattice (plus epsilon, which keeps a particle with
// few neighbours from being thrown).
//
// The plain position-based step moves i by A sum_j (lambda_i + lambda_j) grad W_ij. Its part
// 2 lambda_i sum_j grad W_ij pushes a particle away from wherever its neighbours crowd, with the
// whole pressure: deep water then holds its particles in the pockets of their neighbours as
// oranges in a crate, and keeps slopes, steps and jammed U-tubes as sand does. So the pressure
// is split. Its smooth part, the mean over the particle's neighbourhood of water
//     lbar_i = (W(0) lambda_i + sum_j W_ij lambda_j) / (W(0) + sum_j W_ij),
// acts through its gradient alone, in the corrected form of Bonet and Lok 1999,
//     A sum_j (lbar_j - lbar_i) L_i grad W_ij,   L_i = M_i^-1,
//     M_i = A sum_j grad W_ij (x) d_ij,
// which is exact for any pressure that varies linearly in space, however the neighbours lie: a
// layer under even pressure is pushed straight up, never back into a pocket. What is left,
// lambda'_i = min(lambda_i - lbar_i, 0), keeps particles from crowding:
//     A sum_j (lambda'_i + lambda'_j + s_corr,ij) grad W_ij,
// with s_corr = -k (W(r) / W(dq))^4, the artificial pressure against clumping. Wall samples
// push with lambda'_i only, A sum_b lambda'_i psi_b grad W_ib, while their bodies take the
// whole pressure lambda'_i + lbar_i from each particle near them (each sample's pushes are
// summed for that): the smooth part holds the water up through its gradient, and the walls
// feel it.
//
// M_i's eigenvalues are kept above m_min, so a particle with few neighbours is not thrown. M
// and L are found in the first iteration of a step. A particle moves by at most max_move per
// iteration; wall particles (kWall) never move.
#pragma once
#include <vector>

#include "platform/particles/boundary_samples.h"
#include "platform/particles/fluid_params.h"
#include "platform/particles/liquid_pairs.h"
#include "platform/particles/particle_store.h"

namespace dp::particles {

struct DensityScratch {
  // Per particle, summed over pairs: density (walls included), the same over the water alone,
  // sum of W lambda, M.
  struct Sums {
    float rho, water, lsum, m11, m12, m22, pad0, pad1;
  };
  std::vector<Sums> sums;
  std::vector<float> l11, l12, l22;     // L = M^-1
  std::vector<float> lambda, local, smooth;  // lambda, lambda' and lbar of this iteration
  std::vector<float> dx, dy, scale;
};

// Wall samples' weights psi from their pairs among themselves (pairs of sample indices).
void weigh_samples(BoundarySamples& bs, const std::vector<int32_t>& sa,
                   const std::vector<int32_t>& sb, int count, const FluidParams& fp);

// One iteration (the first of a step finds M and L): moves the particles of s and adds each
// sample's push to bs.push_x/y.
void solve_density(ParticleStore& s, FluidPairs& fluid, WallPairs& walls, BoundarySamples& bs,
                   const FluidParams& fp, bool first, DensityScratch& sc);

// Takes out of the velocities what would press the water together (the divergence-free
// condition of Bender and Koschier 2015): the density's rate of change
//     D rho_i / Dt = sum_j grad W_ij . (v_i - v_j) + sum_b psi_b grad W_ib . (v_i - v_b)
// is brought to zero wherever it is positive and the particle is at its rest density, by the
// same Newton step as the positions' (on the displacement v dt), applied to v. The kernel
// gradients are those of the last density iteration. What the samples take goes to
// bs.push_x/y.
void project_velocities(ParticleStore& s, const FluidPairs& fluid, WallPairs& walls,
                        BoundarySamples& bs, const FluidParams& fp, float dt, DensityScratch& sc);

}  // namespace dp::particles
