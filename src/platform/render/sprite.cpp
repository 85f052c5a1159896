/*
 * Finds a sprite's frame by wrapped index and tests points against its rectangle and, for precise
 * masks, the frame's alpha.
 */
#include "platform/render/sprite.h"

#include <cmath>

namespace dp {

const Surface& Sprite::frame(int i) const {
  static const Surface kNone;
  if (frames.empty()) return kNone;
  const int n = frame_count();
  // With n = 3, index -1 gives -1, then 2, then 2.
  return frames[static_cast<size_t>(((i % n) + n) % n)];
}

bool Sprite::hit(int frame_index, float lx, float ly) const {
  // Negated so that NaN coordinates miss too.
  if (!(lx >= 0.f && ly >= 0.f && lx < static_cast<float>(width) && ly < static_cast<float>(height))) {
    return false;
  }
  if (mask == SpriteMask::Box) return true;
  const Surface& f = frame(frame_index);
  return f.at(static_cast<int>(std::floor(lx)), static_cast<int>(std::floor(ly))).a >= 128;
}

}  // namespace dp
