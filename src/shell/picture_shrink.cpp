#include "shell/picture_shrink.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dp {

namespace {

struct Tap {
  int index;     // source pixel
  double weight; // length it shares with the destination pixel
};

// The source pixels that destination pixel d covers along one axis, with their overlaps.
// Destination pixel d spans the source interval [a, b):
//   a = start + d * step,  b = a + step,  step = length / n
// and source pixel s (spanning [s, s + 1)) shares  min(b, s + 1) - max(a, s)  with it.
std::vector<std::vector<Tap>> axis_taps(float start, float length, int n, int src_size) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(n));
  const double step = static_cast<double>(length) / n;
  for (int d = 0; d < n; ++d) {
    const double a = start + d * step, b = a + step;
    const int s0 = std::max(0, static_cast<int>(std::floor(a)));
    const int s1 = std::min(src_size - 1, static_cast<int>(std::ceil(b)) - 1);
    for (int s = s0; s <= s1; ++s) {
      const double w = std::min(b, s + 1.0) - std::max(a, static_cast<double>(s));
      if (w > 0) taps[static_cast<size_t>(d)].push_back({s, w});
    }
  }
  return taps;
}

uint8_t to_byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

// With w_p the area source pixel p shares with the destination pixel (the product of its
// overlaps along x and y):
//   a = sum(w_p a_p) / sum(w_p)
//   c = sum(w_p a_p c_p) / sum(w_p a_p)      for c = r, g, b  (0 where every a_p is 0)
Surface shrink_picture(const Surface& src, PictureRect from, int w, int h) {
  if (src.empty() || w < 1 || h < 1 || from.w <= 0 || from.h <= 0) return {};
  Surface out(w, h);
  const auto xt = axis_taps(from.x, from.w, w, src.width());
  const auto yt = axis_taps(from.y, from.h, h, src.height());
  for (int y = 0; y < h; ++y) {
    uint8_t* row = out.row(y);
    for (int x = 0; x < w; ++x) {
      double sum_w = 0, sum_a = 0, sum_r = 0, sum_g = 0, sum_b = 0;
      for (const Tap& ty : yt[static_cast<size_t>(y)]) {
        const uint8_t* srow = src.row(ty.index);
        for (const Tap& tx : xt[static_cast<size_t>(x)]) {
          const uint8_t* p = srow + 4 * tx.index;
          const double wt = tx.weight * ty.weight;
          const double wa = wt * p[3];
          sum_w += wt;
          sum_a += wa;
          sum_r += wa * p[0];
          sum_g += wa * p[1];
          sum_b += wa * p[2];
        }
      }
      uint8_t* q = row + 4 * x;
      if (sum_a > 0) {
        q[0] = to_byte(sum_r / sum_a);
        q[1] = to_byte(sum_g / sum_a);
        q[2] = to_byte(sum_b / sum_a);
      }
      q[3] = sum_w > 0 ? to_byte(sum_a / sum_w) : 0;
    }
  }
  return out;
}

Surface shrink_picture(const Surface& src, int w, int h) {
  return shrink_picture(src, {0, 0, static_cast<float>(src.width()), static_cast<float>(src.height())},
                        w, h);
}

// Keep the whole of the limiting side: the part is the source scaled down by
//   k = min(w_src / w, h_src / h),  size (k w, k h), centred.
PictureRect centred_crop(int w_src, int h_src, int w, int h) {
  if (w < 1 || h < 1) return {};
  const float k = std::min(static_cast<float>(w_src) / w, static_cast<float>(h_src) / h);
  const float cw = k * w, ch = k * h;
  return {(w_src - cw) / 2, (h_src - ch) / 2, cw, ch};
}

// A pixel centre (x + 0.5, y + 0.5) inside a corner square lies at distance d from that
// corner's circle centre; it keeps  clamp(r + 0.5 - d, 0, 1)  of its alpha.
void round_corners(Surface& picture, float radius) {
  const int w = picture.width(), h = picture.height();
  const float r = std::min({radius, w / 2.f, h / 2.f});
  if (r <= 0) return;
  const int n = static_cast<int>(std::ceil(r));
  for (int y = 0; y < h; ++y) {
    const bool top = y < n, bottom = y >= h - n;
    if (!top && !bottom) continue;
    const float cy = top ? r : h - r;
    for (int x = 0; x < w; ++x) {
      const bool left = x < n, right = x >= w - n;
      if (!left && !right) continue;
      const float cx = left ? r : w - r;
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      if ((left ? dx > 0 : dx < 0) || (top ? dy > 0 : dy < 0)) continue;  // inside the straight part
      const float keep = std::clamp(r + 0.5f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
      uint8_t* p = picture.row(y) + 4 * x;
      p[3] = static_cast<uint8_t>(std::lround(p[3] * keep));
    }
  }
}

}  // namespace dp
