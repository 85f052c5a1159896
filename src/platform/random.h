// The seedable random source. Deterministic: the same seed gives the same numbers.
#pragma once
#include <cstdint>
#include <initializer_list>

namespace dp {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) { seed_with(seed); }
  void seed_with(uint64_t seed);
  uint64_t next_u64();
  // Uniform in [0, 1).
  double next_unit();
  // Uniform in [lo, hi).
  double range(double lo, double hi) { return lo + (hi - lo) * next_unit(); }
  // Uniform whole number in [lo, hi].
  int irange(int lo, int hi);
  template <class T>
  T choose(std::initializer_list<T> values) {
    return values.begin()[irange(0, static_cast<int>(values.size()) - 1)];
  }

 private:
  uint64_t state_[2];
};

}  // namespace dp
