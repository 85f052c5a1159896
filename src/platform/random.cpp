/*
 * Expands one 64-bit seed into two words of state, then steps that state once for each number
 * drawn.
 */
#include "platform/random.h"

namespace dp {

// xoroshiro128+ seeded through splitmix64: small, fast and the same on every platform.
void Random::seed_with(uint64_t seed) {
  auto splitmix = [&seed] {
    uint64_t z = (seed += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  };
  state_[0] = splitmix();
  state_[1] = splitmix();
}

uint64_t Random::next_u64() {
  uint64_t s0 = state_[0], s1 = state_[1];
  uint64_t result = s0 + s1;
  s1 ^= s0;
  state_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
  state_[1] = (s1 << 37) | (s1 >> 27);
  return result;
}

// A double holds 53 bits exactly, so the largest result is 1 - 2^-53, below 1.
double Random::next_unit() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

int Random::irange(int lo, int hi) {
  // Nothing is drawn here, so the sequence stays where it was.
  if (hi <= lo) return lo;
  uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  return lo + static_cast<int>(next_u64() % span);
}

}  // namespace dp
