/*
 * Keeps the particle arrays in step, so that one index means the same particle in each of them. A
 * new per-particle array has to be added to reserve, clear, push and both the copying and the
 * resizing in compact, since size() looks at x alone. Compacting changes indices, so the caller
 * must then update its handle map and springs from old_to_new.
 */
#include "platform/particles/particle_store.h"

namespace dp::particles {

namespace {
template <class... V>
void reserve_all(int n, V&... v) {
  (v.reserve(static_cast<size_t>(n)), ...);
}
template <class... V>
void clear_all(V&... v) {
  (v.clear(), ...);
}
template <class... V>
void resize_all(int n, V&... v) {
  (v.resize(static_cast<size_t>(n)), ...);
}
}  // namespace

void ParticleStore::reserve(int n) {
  reserve_all(n, x, y, vx, vy, x0, y0, flags, r, g, b, alpha, category, group, handle, pressed);
}

void ParticleStore::clear() {
  clear_all(x, y, vx, vy, x0, y0, flags, r, g, b, alpha, category, group, handle, pressed);
}

int ParticleStore::push(float px, float py, float pvx, float pvy, uint32_t pflags, uint8_t pr,
                        uint8_t pg, uint8_t pb, float palpha, int32_t pcategory, int32_t pgroup,
                        int32_t phandle) {
  x.push_back(px);
  y.push_back(py);
  vx.push_back(pvx);
  vy.push_back(pvy);
  // Starting equal to the position, so a new particle has no displacement yet.
  x0.push_back(px);
  y0.push_back(py);
  flags.push_back(pflags);
  r.push_back(pr);
  g.push_back(pg);
  b.push_back(pb);
  alpha.push_back(palpha);
  category.push_back(pcategory);
  group.push_back(pgroup);
  handle.push_back(phandle);
  pressed.push_back(1.f);  // until its first step has measured it, it may lie in others
  return size() - 1;
}

// Expects a keep entry for each particle. With keep 1, 0, 1, old_to_new becomes 0, -1, 1 and 2 is
// returned.
int ParticleStore::compact(const std::vector<uint8_t>& keep, std::vector<int32_t>& old_to_new) {
  const int n = size();
  old_to_new.assign(static_cast<size_t>(n), -1);
  int w = 0;
  for (int i = 0; i < n; ++i) {
    if (!keep[static_cast<size_t>(i)]) continue;
    old_to_new[static_cast<size_t>(i)] = w;
    // Until the first removal w equals i and nothing needs copying; after it w is smaller, so no
    // unread particle is overwritten.
    if (w != i) {
      x[w] = x[i]; y[w] = y[i]; vx[w] = vx[i]; vy[w] = vy[i]; x0[w] = x0[i]; y0[w] = y0[i];
      flags[w] = flags[i]; r[w] = r[i]; g[w] = g[i]; b[w] = b[i]; alpha[w] = alpha[i];
      category[w] = category[i]; group[w] = group[i]; handle[w] = handle[i];
      pressed[w] = pressed[i];
    }
    ++w;
  }
  resize_all(w, x, y, vx, vy, x0, y0, flags, r, g, b, alpha, category, group, handle, pressed);
  return w;
}

}  // namespace dp::particles
