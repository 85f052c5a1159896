// FNV-1a: a quick 64-bit hash of bytes, for cache keys and checks that two runs gave the same
// bytes (never for anything an adversary may choose).
//
//   h = start;  for each byte b: h = (h ^ b) * 1099511628211
#pragma once
#include <cstddef>
#include <cstdint>

namespace dp {

struct Fnv {
  // The start every kept key (the sprite cache's) and every recorded hash of the game was made
  // with.
  uint64_t h = 1469598103934665603ull;
  void add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void add_u64(uint64_t v) { add(&v, sizeof v); }
};

inline uint64_t fnv_hash(const void* data, size_t n) {
  Fnv f;
  f.add(data, n);
  return f.h;
}

}  // namespace dp
