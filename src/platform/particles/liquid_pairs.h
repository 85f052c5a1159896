// The pairs the liquid is solved over in one step: particle with particle, and particle with
// wall sample. Found once per step at the predicted positions; the kernel values of the last
// constraint iteration stay in them for the velocity passes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace dp::particles {

// What a pair of particles does to each other, beyond plain liquid.
enum PairKind : uint8_t {
  kPairNoCohesion = 1,  // pushes apart only (powder, or two groups that must not mix)
  kPairTensile = 2,     // strong surface tension
  kPairViscous = 4,     // thick liquid
  kPairMixColour = 8,   // colours blend
  kPairGranular = 16,   // powder grains rub: sliding is damped
  kPairSeparate = 32,   // the two belong to groups that must stay apart: extra push
  kPairNoDensity = 64   // two of one spring or elastic body: its springs keep their distance
};

// Growable arrays that keep their storage from step to step.
template <class T>
inline void grow(std::vector<T>& v, int n) {
  if (static_cast<int>(v.size()) < n) v.resize(static_cast<size_t>(std::max(n, 2 * static_cast<int>(v.size()))));
}

// Pairs come in runs that share their first particle (the search finds all of a particle's
// later neighbours at once): pairs [run_end[k - 1], run_end[k]) all have a = run_a[k]. The
// hot loops keep a's sums in registers over a run and touch memory only for b.
struct FluidPairs {
  std::vector<int32_t> b;  // the second particle of each pair (the first is its run's)
  std::vector<uint8_t> kind;
  std::vector<float> w;    // W of the last iteration (0 beyond the support)
  std::vector<float> gxy;  // and grad_a W, x and y of each pair side by side
  std::vector<int32_t> run_a, run_end;
  std::vector<uint8_t> run_kinds;  // the kinds of a run's pairs, or-ed together
  int count = 0, runs = 0;
  void clear() { count = runs = 0; }
  void ensure(int n) {
    grow(b, n); grow(kind, n); grow(w, n); grow(gxy, 2 * n);
    grow(run_a, n); grow(run_end, n); grow(run_kinds, n);
  }
  void add(int32_t pa, int32_t pb, uint8_t k) {
    if (count >= static_cast<int>(b.size())) ensure(count + 1);
    add_unchecked(pa, pb, k);
  }
  void add_unchecked(int32_t pa, int32_t pb, uint8_t k) {
    b[count] = pb; kind[count] = k;
    ++count;
    if (runs == 0 || run_a[runs - 1] != pa) {
      run_a[runs] = pa;
      run_kinds[runs++] = 0;
    }
    run_end[runs - 1] = count;
    run_kinds[runs - 1] |= k;
  }
  // The pairs (pa, pb[0..n)) at once, each of kind `mark` where the two particles' flags share
  // a bit of `mask`, else of kind 0.
  void add_run(int32_t pa, const int32_t* pb, int n, const uint32_t* flags, uint32_t mask,
               uint8_t mark) {
    if (n <= 0) return;
    if (count + n > static_cast<int>(b.size())) ensure(count + n);
    int32_t* __restrict ob = b.data() + count;
    uint8_t* __restrict ok = kind.data() + count;
    const uint32_t fa = flags[pa] & mask;
    uint8_t kinds = 0;
    for (int c = 0; c < n; ++c) {
      ob[c] = pb[c];
      ok[c] = (fa & flags[pb[c]]) ? mark : 0;
      kinds |= ok[c];
    }
    count += n;
    if (runs == 0 || run_a[runs - 1] != pa) {
      run_a[runs] = pa;
      run_kinds[runs++] = 0;
    }
    run_end[runs - 1] = count;
    run_kinds[runs - 1] |= kinds;
  }
  int run_begin(int k) const { return k == 0 ? 0 : run_end[k - 1]; }
};

// x and y of one quantity side by side for each pair (gxy[2p], gxy[2p + 1]).
struct WallPairs {
  std::vector<int32_t> a, s;  // particle, wall sample
  std::vector<float> w, gxy;  // as FluidPairs, towards the sample
  std::vector<float> txy;     // the push the sample gave the particle in the step's
                              // iterations so far, as far as the particle moved
  // The sample's place and weight psi, fetched once a step (take_samples).
  std::vector<float> sxy, spsi;
  int count = 0;
  void clear() { count = 0; }
  void ensure(int n) {
    if (static_cast<int>(a.size()) < n) {
      grow(a, n); grow(s, n); grow(w, n); grow(spsi, n);
      grow(gxy, 2 * n); grow(txy, 2 * n); grow(sxy, 2 * n);
    }
  }
  void add(int32_t pa, int32_t ps) {
    ensure(count + 1);
    add_unchecked(pa, ps);
  }
  // add() where ensure() has made room for it.
  void add_unchecked(int32_t pa, int32_t ps) {
    a[count] = pa; s[count] = ps; w[count] = 0;
    gxy[2 * count] = gxy[2 * count + 1] = 0;
    txy[2 * count] = txy[2 * count + 1] = 0;
    ++count;
  }
  // add_unchecked() for the pairs (pa, ps[c] - shift) of one particle, c < m.
  void add_samples(int32_t pa, const int32_t* ps, int m, int32_t shift) {
    int32_t* __restrict oa = a.data() + count;
    int32_t* __restrict os = s.data() + count;
    float* __restrict ow = w.data() + count;
    float* __restrict og = gxy.data() + 2 * count;
    float* __restrict ot = txy.data() + 2 * count;
    for (int c = 0; c < m; ++c) {
      oa[c] = pa;
      os[c] = ps[c] - shift;
      ow[c] = 0;
      og[2 * c] = og[2 * c + 1] = 0;
      ot[2 * c] = ot[2 * c + 1] = 0;
    }
    count += m;
  }
  // add_unchecked() for the pairs (pa[c], ps) of one sample, c < m, leaving out the particles
  // whose flags hold `skip`.
  void add_particles(const int32_t* pa, int m, int32_t ps, const uint32_t* flags, uint32_t skip) {
    int32_t* __restrict oa = a.data() + count;
    int32_t* __restrict os = s.data() + count;
    float* __restrict ow = w.data() + count;
    float* __restrict og = gxy.data() + 2 * count;
    float* __restrict ot = txy.data() + 2 * count;
    int k = 0;
    for (int c = 0; c < m; ++c) {
      oa[k] = pa[c];
      os[k] = ps;
      ow[k] = 0;
      og[2 * k] = og[2 * k + 1] = 0;
      ot[2 * k] = ot[2 * k + 1] = 0;
      k += (flags[pa[c]] & skip) == 0;
    }
    count += k;
  }
  // Each pair's sample place and weight, from the samples' (their weights known).
  void take_samples(const std::vector<float>& x, const std::vector<float>& y,
                    const std::vector<float>& psi) {
    for (int p = 0; p < count; ++p) {
      const auto b = static_cast<size_t>(s[static_cast<size_t>(p)]);
      sxy[2 * static_cast<size_t>(p)] = x[b];
      sxy[2 * static_cast<size_t>(p) + 1] = y[b];
      spsi[static_cast<size_t>(p)] = psi[b];
    }
  }
};

}  // namespace dp::particles
