// The per-pair arithmetic of the liquid's hot loops, apart from the sums it feeds.
//
// A pass over the pairs does two things: it works out a term for every pair (a distance, a
// kernel value) and it adds that term to both particles. The adding scatters to
// memory and runs in the pairs' order, which keeps the sums the same from run to run; the
// working out does not depend on any other pair. So the passes are split: the functions here
// fill per-pair arrays, eight pairs at a time where the processor has AVX2 (checked when the
// program runs), and the callers add them up in order. Both forms do the same operations in
// the same order on every pair (no fused multiply-add, correctly rounded square roots), so the
// results are bit-identical whichever form ran. (The position corrections, a few
// multiplications of what the pairs hold, are worked out where they are added.)
#pragma once
#include <cstdint>

#include "platform/particles/kernels.h"

namespace dp::particles {

// Whether the eight-wide forms are used; the tests switch them off to compare with the
// portable forms.
bool wide_pair_kernels();
void set_wide_pair_kernels(bool on);

// W and grad_a W = g d of every pair p < count of particles a[p], b[p], whose places are
// xy[2i], xy[2i + 1]: with d = p_b - p_a, w[p] gets W and gxy[2p], gxy[2p + 1] grad_a W. Pairs
// whose kind has no_density set get 0. Two particles on one spot are taken as 1e-3 px apart
// vertically.
// Each W is also added to the densities rho, in the pairs' order: to rho[b] pair by pair, and
// to rho[a] as the sum over a's run of pairs (consecutive pairs of one a), when the run ends.
void pair_weights(const int32_t* a, const int32_t* b, const float* xy, const uint8_t* kind,
                  uint8_t no_density, int count, const Kernel& k, float* w, float* gxy,
                  float* rho);

// The same for pairs of particle a[p] and a wall sample at sxy[2p], sxy[2p + 1] of weight
// psi[p] (d = sample - particle): w[p] gets psi W and gxy[2p], gxy[2p + 1] psi grad_a W, and
// psi W is added to rho[a[p]], pair by pair.
void wall_weights(const int32_t* a, const float* xy, const float* sxy, const float* psi,
                  int count, const Kernel& k, float* w, float* gxy, float* rho);

// W of pairs p < count of wall samples, in place: on entry w[p] holds the pair's squared
// distance r^2; on return W(r), exactly as Kernel::w2 gives it (0 at h and beyond).
void sample_weights(int count, const Kernel& k, float* w);

}  // namespace dp::particles
