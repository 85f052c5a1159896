// The stir of the settle: how water that the settle left out of level is shaken loose.
//
// Water placed in a basin and pressed to its volume from rest stands as tightly packed grains:
// frictionless, but locked into one another, so connected vessels can keep their two sides out
// of level by a grain or two (a U-tube of two 60 px tubes by 15 to 40 px) and never flow
// further. A liquid does not hold such a head because its molecules jostle. So when a body of
// water (the particles that touch one another) ends the settle with its open surface out of
// level, the settle gives that body the jostling for a while and lets it die away:
//
//   - every pair of its neighbouring particles gets an equal and opposite random kick along
//     the pair's axis and loses part of its approach speed along it (the thermostat of
//     dissipative particle dynamics). The kicks keep each pair's momentum, so the flow that
//     levels the water is not braked, only the packing is shaken; the heat falls to nothing;
//   - none of it may rise above the top it had when the stir began: the body lies under a lid
//     at its own highest point, which turns back any particle above it. Shaken water swells
//     like a boiling pot; the lid keeps it in its vessels and costs nothing a liquid would do,
//     since connected water levels between its highest and lowest surface.
//
// Water that ended the settle level is not touched. The kicks come from a hash of the step
// and the pair, so a settle stays as deterministic as a step.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/particles/boundary_samples.h"
#include "platform/particles/liquid_pairs.h"
#include "platform/particles/particle_store.h"

namespace dp::particles {

struct SettleStir {
  // Each particle's body of water (the lowest index in it); per body (at that index) its lid,
  // the greatest height along up of any of its particles, and whether it is stirred.
  std::vector<int32_t> body;
  std::vector<float> lid;
  std::vector<uint8_t> uneven;

  // Finds the bodies of water (particles closer than `link` px are in the same body) and marks
  // those whose open surface is out of level by more than `tolerance` px: across columns
  // `column` px wide, the spread between the lowest and highest tenth of the tops of the
  // body's columns that no wall covers (a wall sample within two columns above the top).
  // Returns the number of bodies marked.
  int find_uneven_bodies(const ParticleStore& s, const FluidPairs& pairs,
                         const BoundarySamples& walls, float link, float column,
                         float tolerance, float up_x, float up_y);
  // One step of the stir on the velocities of the marked bodies, after a step that found
  // `pairs`: kicks of `heat` px/s (the spread of a pair's kick), and `friction`, the share of a
  // pair's approach speed it loses; `support` is the kernel's support radius.
  void shake(ParticleStore& s, const FluidPairs& pairs, int step, float heat, float friction,
             float support) const;
  // Turns back every particle of a marked body above its lid: its velocity along up is set to
  // bring it half way back down in the next step of dt.
  void hold_under_lids(ParticleStore& s, float up_x, float up_y, float dt) const;

 private:
  bool stirs(const ParticleStore& s, int i) const;
  struct Top {
    int32_t body, column;
    float height;
  };
  std::vector<Top> tops_;
  std::vector<std::pair<int32_t, float>> wall_at_;  // column, height of each wall sample
  std::vector<float> open_tops_;
};

}  // namespace dp::particles
