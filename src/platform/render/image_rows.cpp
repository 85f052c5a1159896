#include "platform/render/image_rows.h"

#include <algorithm>
#include <cmath>

namespace dp {

namespace {

// Fixed-point stepping is used only while every term of u and v stays below 2^20 in size and
// rows are at most 2^13 pixels long. Then each double operation of the reference is off by at
// most 2^-33, the fixed-point start of a row by 2^-33 and every step by 2^-33, so after the
// longest row the two differ by less than 2^-19: far inside the 2^-16 guard around whole
// numbers, outside which both round down to the same texel.
constexpr double kMaxTerm = 1048576.0;  // 2^20
constexpr int kMaxRow = 8192;

bool terms_small(const ImageMap& m, ClipRect box) {
  double px = 0, py = 0;
  for (int x : {box.x0, box.x1}) px = std::max(px, std::fabs(x + 0.5 - m.bx));
  for (int y : {box.y0, box.y1}) py = std::max(py, std::fabs(y + 0.5 - m.by));
  const double u = std::fabs(m.m00) * px + std::fabs(m.m01) * py + std::fabs(m.ox);
  const double v = std::fabs(m.m10) * px + std::fabs(m.m11) * py + std::fabs(m.oy);
  return u < kMaxTerm && v < kMaxTerm && std::isfinite(u) && std::isfinite(v);
}

}  // namespace

ImageRows::ImageRows(const Surface& img, const ImageMap& map, ClipRect box, bool fast)
    : img_(img), map_(map), box_(box) {
  if (!fast || box_.empty()) return;
  const bool axis_aligned = map_.m01 == 0.0 && map_.m10 == 0.0;
  const bool quarter_turn = map_.m00 == 0.0 && map_.m11 == 0.0;
  if (axis_aligned || quarter_turn) {
    // Per column: the texel column (axis-aligned) or the texel row (quarter turn), from the
    // same arithmetic as the reference; the term of the row is an exact zero in it.
    const int n = box_.x1 - box_.x0;
    texel_of_column_.assign(static_cast<size_t>(n), -1);
    cover_x0_ = box_.x1;
    cover_x1_ = box_.x0;
    for (int i = 0; i < n; ++i) {
      const int x = box_.x0 + i;
      const double t = axis_aligned ? map_.u_at(x, box_.y0) : map_.v_at(x, box_.y0);
      const int size = axis_aligned ? map_.w : map_.h;
      if (!(t >= 0 && t < size)) continue;
      texel_of_column_[static_cast<size_t>(i)] = static_cast<int>(t);
      cover_x0_ = std::min(cover_x0_, x);
      cover_x1_ = std::max(cover_x1_, x + 1);
    }
    // u (or v) is monotonic along the row, so the covered columns are one run; checked all
    // the same, since a hole would make the gather read outside the picture.
    for (int x = cover_x0_; x < cover_x1_; ++x)
      if (texel_of_column_[static_cast<size_t>(x - box_.x0)] < 0) return;
    mode_ = axis_aligned ? Mode::AxisAligned : Mode::QuarterTurn;
    if (axis_aligned && cover_x0_ < cover_x1_) {
      const int* c = texel_of_column_.data() + (cover_x0_ - box_.x0);
      unit_columns_ = true;
      for (int i = 1; i < cover_x1_ - cover_x0_ && unit_columns_; ++i) unit_columns_ = c[i] == c[i - 1] + 1;
    }
    return;
  }
  if (box_.x1 - box_.x0 <= kMaxRow && terms_small(map_, box_)) {
    du_ = static_cast<int64_t>(std::llround(map_.m00 * image_rows_detail::kOne));
    dv_ = static_cast<int64_t>(std::llround(map_.m10 * image_rows_detail::kOne));
    mode_ = Mode::Stepped;
  }
}

ImageRows::Scratch ImageRows::scratch() const {
  Scratch s;
  s.pixels.resize(4 * static_cast<size_t>(std::max(0, box_.x1 - box_.x0)));
  return s;
}

}  // namespace dp
