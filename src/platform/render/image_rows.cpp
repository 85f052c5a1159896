#include "platform/render/image_rows.h"

#include <algorithm>
#include <cmath>

#include "platform/render/pixel_rows_simd.h"

namespace dp {

namespace {

// Fixed-point stepping is used only while every term of u and v stays below 2^20 in size and
// the box is at most 2^13 pixels wide and high. Then each double operation of the reference
// is off by at most 2^-33; the fixed-point start of the first row (truncated) by less than
// 2^-32, every step down a row and along a row by less than 2^-32, so at the far corner the
// two differ by less than 2^-17: inside the 2^-16 guard around whole numbers, outside which
// both round down to the same texel.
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

// u - (ux x + uy y) is affine in (x, y), so over the box it lies between its values at the four
// corner pixels. When those all lie between the same two whole numbers, at least kEdge away
// from both, every pixel's u does too, with the rounding of the reference arithmetic (below
// 2^-29 while its terms stay under 2^20, as terms_small asks) far inside kEdge: its floor is
// the lattice texel, and 0 <= u < w holds exactly when 0 <= tu < w. The same for v.
bool ImageMap::lattice(ClipRect box, Lattice* out) const {
  constexpr double kEdge = 1.0 / (1 << 20);
  auto unit = [](double a, int* k) {
    const double r = std::nearbyint(a);
    if (!(std::fabs(a - r) < 1e-3) || std::fabs(r) > 1) return false;
    *k = static_cast<int>(r);
    return true;
  };
  Lattice l;
  if (box.empty() || !unit(m00, &l.ux) || !unit(m01, &l.uy) || !unit(m10, &l.vx) || !unit(m11, &l.vy)) return false;
  const bool u_on_x = l.ux != 0, v_on_x = l.vx != 0;
  if (u_on_x == (l.uy != 0) || v_on_x == (l.vy != 0) || u_on_x == v_on_x) return false;
  if (!terms_small(*this, box)) return false;
  double fu = 0, fv = 0;
  for (int k = 0; k < 4; ++k) {
    const int x = k & 1 ? box.x1 - 1 : box.x0, y = k & 2 ? box.y1 - 1 : box.y0;
    const double eu = u_at(x, y) - (l.ux * x + l.uy * y), ev = v_at(x, y) - (l.vx * x + l.vy * y);
    if (k == 0) {
      fu = std::floor(eu);
      fv = std::floor(ev);
    }
    if (!(eu - fu >= kEdge && eu - fu <= 1 - kEdge && ev - fv >= kEdge && ev - fv <= 1 - kEdge)) return false;
  }
  if (!(std::fabs(fu) < kMaxTerm && std::fabs(fv) < kMaxTerm)) return false;
  l.cu = static_cast<int>(fu);
  l.cv = static_cast<int>(fv);
  *out = l;
  return true;
}

namespace {

// Below every rounding error of the reference arithmetic and of the shifts worked out here.
constexpr double kSlack = 1.0 / (1 << 20);

void corner_shift(const ImageMap& a, const ImageMap& b, ClipRect box, double* du, double* dv) {
  *du = 0;
  *dv = 0;
  for (int k = 0; k < 4; ++k) {
    const int x = k & 1 ? box.x1 - 1 : box.x0, y = k & 2 ? box.y1 - 1 : box.y0;
    *du = std::max(*du, std::fabs(a.u_at(x, y) - b.u_at(x, y)));
    *dv = std::max(*dv, std::fabs(a.v_at(x, y) - b.v_at(x, y)));
  }
}

}  // namespace

bool sample_margins(const ImageMap& m, ClipRect box, SampleMargins* out) {
  if (box.empty() || !terms_small(m, box)) return false;
  double mu = 1, mv = 1;
  for (int y = box.y0; y < box.y1; ++y) {
    for (int x = box.x0; x < box.x1; ++x) {
      const double u = m.u_at(x, y), v = m.v_at(x, y);
      mu = std::min(mu, std::fabs(u - std::nearbyint(u)));
      mv = std::min(mv, std::fabs(v - std::nearbyint(v)));
    }
  }
  out->u = mu;
  out->v = mv;
  return true;
}

// u and v differ between the maps by an affine function of the pixel, largest at a corner of
// the box; with the rounding of both maps' arithmetic inside kSlack, a shift below the margin
// keeps every pixel's u and v strictly between the same two whole numbers.
bool samples_alike(const ImageMap& sampled, const SampleMargins& margins, const ImageMap& now, ClipRect box) {
  if (sampled.w != now.w || sampled.h != now.h || !terms_small(now, box)) return false;
  double du, dv;
  corner_shift(sampled, now, box, &du, &dv);
  return du + kSlack < margins.u && dv + kSlack < margins.v;
}

double sample_shift(const ImageMap& a, const ImageMap& b, ClipRect box) {
  double du, dv;
  corner_shift(a, b, box, &du, &dv);
  return std::max(du, dv);
}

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
    // Per row, the other coordinate: the reference at the first covered column, whose term of
    // the column is the exact zero.
    texel_of_row_.assign(static_cast<size_t>(box_.y1 - box_.y0), -1);
    if (cover_x0_ < cover_x1_) {
      for (int y = box_.y0; y < box_.y1; ++y) {
        int tu, tv;
        if (map_.texel(cover_x0_, y, &tu, &tv)) texel_of_row_[static_cast<size_t>(y - box_.y0)] = axis_aligned ? tv : tu;
      }
    }
    mode_ = axis_aligned ? Mode::AxisAligned : Mode::QuarterTurn;
    if (axis_aligned && cover_x0_ < cover_x1_) {
      const int* c = texel_of_column_.data() + (cover_x0_ - box_.x0);
      unit_columns_ = true;
      for (int i = 1; i < cover_x1_ - cover_x0_ && unit_columns_; ++i) unit_columns_ = c[i] == c[i - 1] + 1;
    }
    return;
  }
  if (box_.x1 - box_.x0 <= kMaxRow && box_.y1 - box_.y0 <= kMaxRow && terms_small(map_, box_)) {
    du_ = static_cast<int64_t>(map_.m00 * image_rows_detail::kOne);
    dv_ = static_cast<int64_t>(map_.m10 * image_rows_detail::kOne);
    du_row_ = static_cast<int64_t>(map_.m01 * image_rows_detail::kOne);
    dv_row_ = static_cast<int64_t>(map_.m11 * image_rows_detail::kOne);
    steps_per_u_ = du_ != 0 ? image_rows_detail::kOne / static_cast<double>(du_) : 0;
    steps_per_v_ = dv_ != 0 ? image_rows_detail::kOne / static_cast<double>(dv_) : 0;
    mode_ = Mode::Stepped;
  }
}

bool ImageRows::stepped_run(int y, Scratch& s, int* run_x0, int* run_n) const {
  using namespace image_rows_detail;
  const int n = box_.x1 - box_.x0;
  if (n <= 0) return false;
  // u and v of the row's first pixel in fixed point: by the reference arithmetic, or stepped
  // on from the row above.
  Scratch::Stepped& st = s.stepped;
  if (st.y + 1 == y) {
    st.fu0 += du_row_;
    st.fv0 += dv_row_;
  } else {
    st.fu0 = static_cast<int64_t>(map_.u_at(box_.x0, y) * kOne);
    st.fv0 = static_cast<int64_t>(map_.v_at(box_.x0, y) * kOne);
    st.ks = -1;
  }
  st.y = y;
  const int64_t fu0 = st.fu0, fv0 = st.fv0;
  const int w = img_.width(), h = img_.height();
  // Pixel k of the row, exactly as the reference takes it.
  auto covered = [&](int k, int* tu, int* tv) {
    const int64_t fu = fu0 + k * du_, fv = fv0 + k * dv_;
    if (near_whole(fu) || near_whole(fv)) return map_.texel(box_.x0 + k, y, tu, tv);
    *tu = static_cast<int>(fu >> kFracBits);
    *tv = static_cast<int>(fv >> kFracBits);
    return static_cast<unsigned>(*tu) < static_cast<unsigned>(w) && static_cast<unsigned>(*tv) < static_cast<unsigned>(h);
  };
  auto is_covered = [&](int k) {
    int tu, tv;
    return covered(k, &tu, &tv);
  };
  // The estimate of the run: the run of the row above, or where 0 <= u < w and 0 <= v < h
  // along the row, as reals.
  int ks, ke;
  if (st.ks >= 0) {
    ks = st.ks;
    ke = st.ke;
  } else {
    double lo = 0, hi = n;
    auto limit = [&](int64_t f0, int64_t step, double per_step, int size) {
      const double a = static_cast<double>(f0) * (1 / kOne);
      if (step == 0) {
        if (!(a >= 0 && a < size)) hi = lo;
        return;
      }
      double k0 = -a * per_step, k1 = (size - a) * per_step;
      if (step < 0) std::swap(k0, k1);
      lo = std::max(lo, k0);
      hi = std::min(hi, k1);
    };
    limit(fu0, du_, steps_per_u_, w);
    limit(fv0, dv_, steps_per_v_, h);
    auto to_pixel = [n](double k) {
      return static_cast<int>(std::clamp(std::ceil(std::clamp(k, -1.0, n + 1.0)), 0.0, static_cast<double>(n)));
    };
    ks = to_pixel(lo);
    ke = std::max(ks, to_pixel(hi));
  }
  st.ks = -1;
  // Settle the start: the first covered pixel.
  if (ks < n && is_covered(ks)) {
    while (ks > 0 && is_covered(ks - 1)) --ks;
  } else if (ks + 1 < n && is_covered(ks + 1)) {
    ++ks;
  } else if (ks > 0 && is_covered(ks - 1)) {
    --ks;
    while (ks > 0 && is_covered(ks - 1)) --ks;
  } else {
    // Far off the estimate (a row that only grazes the picture): look at every pixel.
    ks = 0;
    while (ks < n && !is_covered(ks)) ++ks;
    if (ks >= n) return false;
  }
  // Settle the end: one past the last covered pixel; ks is covered, and so is every pixel up
  // to the end.
  ke = std::clamp(ke, ks + 1, n);
  if (ke < n && is_covered(ke)) {
    while (ke < n && is_covered(ke)) ++ke;
  } else {
    while (ke - 1 > ks && !is_covered(ke - 1)) --ke;
  }
  st.ks = ks;
  st.ke = ke;
  // The texels: eight at a time where no value is near a whole number, else one by one.
  uint8_t* out = s.pixels.data();
  const uint8_t* data = img_.data();
  int k = ks;
  while (k < ke) {
    k += simd::step_texels(data, w, fu0 + k * du_, fv0 + k * dv_, du_, dv_, ke - k, kGuard, out + 4 * k);
    for (const int stop = std::min(ke, k + 8); k < stop; ++k) {
      int tu = 0, tv = 0;
      covered(k, &tu, &tv);
      __builtin_memcpy(out + 4 * k, img_.row(tv) + 4 * tu, 4);
    }
  }
  *run_x0 = box_.x0 + ks;
  *run_n = ke - ks;
  return true;
}

ImageRows::Scratch ImageRows::scratch() const {
  Scratch s;
  s.pixels.resize(4 * static_cast<size_t>(std::max(0, box_.x1 - box_.x0)));
  return s;
}

}  // namespace dp
