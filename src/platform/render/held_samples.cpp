#include "platform/render/held_samples.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dp {

namespace {

bool same_map(const ImageMap& a, const ImageMap& b) {
  return a.m00 == b.m00 && a.m01 == b.m01 && a.m10 == b.m10 && a.m11 == b.m11 && a.bx == b.bx && a.by == b.by &&
         a.ox == b.ox && a.oy == b.oy && a.w == b.w && a.h == b.h;
}

}  // namespace

const Surface* HeldSamples::find(const Surface& img, const ImageMap& map, ClipRect box) {
  if (box.empty() || static_cast<long>(box.x1 - box.x0) * (box.y1 - box.y0) > kMaxArea) return nullptr;
  const Key key{img.stamp(), box.x0, box.y0, box.x1, box.y1};
  auto it = held_.find(key);
  if (it == held_.end()) {
    if (held_.size() >= kMaxHeld) evict();
    Held h;
    h.map = map;
    h.last_used = ++uses_;
    held_.emplace(key, std::move(h));
    return nullptr;
  }
  Held& h = it->second;
  h.last_used = ++uses_;
  if (!h.pixels.empty()) {
    if (same_map(h.map, map) || samples_alike(h.map, h.margins, map, box)) {
      ++h.hits;
      return &h.pixels;
    }
    // Moved past what the samples allow. A picture that does so soon after it was sampled
    // is not at rest: it waits a while before it is sampled again.
    if (h.hits < 8) h.rest = 60;
    drop_pixels(h);
    h.map = map;
    return nullptr;
  }
  const bool still = same_map(h.map, map) || sample_shift(h.map, map, box) < kStill;
  h.map = map;
  if (h.rest > 0) {
    --h.rest;
    return nullptr;
  }
  if (!still || !sample_margins(map, box, &h.margins)) return nullptr;
  const long area = static_cast<long>(box.x1 - box.x0) * (box.y1 - box.y0);
  while (pixels_ + area > kMaxPixels) {
    // The samples used longest ago go first.
    Held* oldest = nullptr;
    for (auto& [k, other] : held_)
      if (!other.pixels.empty() && (!oldest || other.last_used < oldest->last_used)) oldest = &other;
    if (!oldest) break;
    drop_pixels(*oldest);
  }
  sample(h, img, box);
  return &h.pixels;
}

void HeldSamples::drop_pixels(Held& h) {
  pixels_ -= static_cast<long>(h.pixels.width()) * h.pixels.height();
  h.pixels = Surface();
}

void HeldSamples::sample(Held& h, const Surface& img, ClipRect box) {
  Surface pixels(box.x1 - box.x0, box.y1 - box.y0);
  const ImageRows rows(img, h.map, box, true);
  ImageRows::Scratch scratch = rows.scratch();
  for (int y = box.y0; y < box.y1; ++y) {
    uint8_t* out = pixels.row(y - box.y0);
    rows.row(y, scratch, [&](int x, int n, const uint8_t* px) {
      std::memcpy(out + 4 * (x - box.x0), px, 4 * static_cast<size_t>(n));
    });
  }
  h.pixels = std::move(pixels);
  pixels_ += static_cast<long>(h.pixels.width()) * h.pixels.height();
  h.hits = 0;
  ++made_;
}

// The quarter used longest ago goes at once: a moving body brings a new box every frame, and
// a search for the one oldest at each would cost more than the pictures save.
void HeldSamples::evict() {
  if (held_.empty()) return;
  std::vector<uint64_t> used;
  used.reserve(held_.size());
  for (const auto& [k, h] : held_) used.push_back(h.last_used);
  const size_t cut = used.size() / 4;
  std::nth_element(used.begin(), used.begin() + static_cast<long>(cut), used.end());
  const uint64_t oldest_kept = used[cut];  // uses are all different
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->second.last_used < oldest_kept || cut == 0) {
      drop_pixels(it->second);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace dp
