#include "platform/render/turned_pictures.h"

#include <algorithm>
#include <cstring>

namespace dp {

namespace {

// Texel (tu, tv) of the turned picture's pixel (i, j): tu = ux i + uy j + ku and likewise tv,
// with ku and kv the far edge where the step is -1, so the turned picture starts at (0, 0).
int far_edge(int step_x, int step_y, int size) { return step_x + step_y < 0 ? size - 1 : 0; }

}  // namespace

TurnedPictures::Placed TurnedPictures::place(const Surface& img, const ImageMap::Lattice& l) {
  const int w = img.width(), h = img.height();
  const int ku = far_edge(l.ux, l.uy, w), kv = far_edge(l.vx, l.vy, h);
  // ux X0 + uy Y0 + cu = ku and vx X0 + vy Y0 + cv = kv; every step is 0 or +-1.
  const bool u_on_x = l.ux != 0;
  Placed p;
  p.X0 = u_on_x ? l.ux * (ku - l.cu) : l.vx * (kv - l.cv);
  p.Y0 = u_on_x ? l.vy * (kv - l.cv) : l.uy * (ku - l.cu);
  if (l.upright()) {
    p.picture = &img;
    return p;
  }
  const uint64_t stamp = img.stamp();
  const int turn = (l.ux + 1) + 3 * (l.uy + 1) + 9 * (l.vx + 1) + 27 * (l.vy + 1);
  for (Kept& k : kept_) {
    if (k.stamp == stamp && k.turn == turn) {
      k.last_used = ++uses_;
      p.picture = &k.picture;
      return p;
    }
  }
  const int tw = u_on_x ? w : h, th = u_on_x ? h : w;
  Surface turned(tw, th);
  for (int j = 0; j < th; ++j) {
    uint8_t* out = turned.row(j);
    for (int i = 0; i < tw; ++i) {
      const int tu = l.ux * i + l.uy * j + ku, tv = l.vx * i + l.vy * j + kv;
      std::memcpy(out + 4 * i, img.row(tv) + 4 * tu, 4);
    }
  }
  Kept* slot = nullptr;
  if (kept_.size() < kMaxKept) {
    slot = &kept_.emplace_back();
  } else {
    slot = &*std::min_element(kept_.begin(), kept_.end(),
                              [](const Kept& a, const Kept& b) { return a.last_used < b.last_used; });
  }
  slot->stamp = stamp;
  slot->turn = turn;
  slot->picture = std::move(turned);
  slot->last_used = ++uses_;
  p.picture = &slot->picture;
  return p;
}

}  // namespace dp
