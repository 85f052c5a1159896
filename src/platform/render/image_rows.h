// Which pixels of a target row a transformed picture covers, and the picture pixel under each.
//
// A picture is drawn through the inverse of its affine map: the target pixel (x, y) takes the
// picture pixel under its centre (nearest sampling),
//
//   px = x + 0.5 - bx,  py = y + 0.5 - by
//   u = m00 * px + m01 * py + ox,  v = m10 * px + m11 * py + oy
//
// and is covered when 0 <= u < w and 0 <= v < h; the texel is (floor u, floor v). That double
// arithmetic, pixel by pixel, is the reference (ImageMap::texel). Three faster forms give the
// same covered pixels and texels:
//
//   - axis-aligned (any scale, mirrored, half turns): u depends on the column only and v on the
//     row only, so the texel columns are worked out once per draw and a row is a gather along
//     one picture row (or, at scale 1, the picture row itself);
//   - quarter turns (90 and 270 degrees, any scale): u depends on the row only and v on the
//     column only, so a row is a gather down one picture column;
//   - any other angle: u and v stepped along the row in 32.32 fixed point, with the exact
//     double arithmetic redone for the rare pixel whose u or v lies within a hair of a whole
//     number (a texel edge or the picture's edge), where the rounding of the two could differ.
//     The covered pixels of a row are one run; its ends are estimated, then settled pixel by
//     pixel, and the texels inside it are gathered eight at a time.
//
// In the first two the terms that vanish are products with an exact zero (cos or sin of a
// quarter turn is exactly 0 or 1 here), so the u of a column, say, has the same value on every
// row: the same texels by construction, which the tests check byte for byte.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/raster.h"
#include "platform/render/surface.h"

namespace dp {

struct ImageMap {
  double m00 = 1, m01 = 0, m10 = 0, m11 = 1;  // target offsets to picture coordinates
  double bx = 0, by = 0;                      // where the picture point (ox, oy) lands
  double ox = 0, oy = 0;
  int w = 0, h = 0;                           // picture size

  double u_at(int x, int y) const {
    const double px = x + 0.5 - bx, py = y + 0.5 - by;
    return m00 * px + m01 * py + ox;
  }
  double v_at(int x, int y) const {
    const double px = x + 0.5 - bx, py = y + 0.5 - by;
    return m10 * px + m11 * py + oy;
  }
  // The reference: true when target pixel (x, y) is covered, with its texel.
  bool texel(int x, int y, int* tu, int* tv) const {
    const double u = u_at(x, y), v = v_at(x, y);
    if (u >= 0 && v >= 0 && u < w && v < h) {
      *tu = static_cast<int>(u);
      *tv = static_cast<int>(v);
      return true;
    }
    return false;
  }

  // A picture at scale 1 placed on whole pixels, upright, quarter-turned or mirrored: over a
  // box of target pixels the texel of pixel (x, y) is
  //   tu = ux * x + uy * y + cu,  tv = vx * x + vy * y + cv
  // with (ux, uy) and (vx, vy) unit steps along different axes.
  struct Lattice {
    int ux = 1, uy = 0, vx = 0, vy = 1;
    int cu = 0, cv = 0;
    bool upright() const { return ux == 1 && uy == 0 && vx == 0 && vy == 1; }
  };
  // True when the reference gives every pixel of `box` the texel and the coverage of such a
  // lattice: a body at rest is drawn at an angle of a few millionths of a degree and a
  // fraction of a pixel off, which moves no pixel centre across a texel edge.
  bool lattice(ClipRect box, Lattice* out) const;
};

// How far from a texel edge the reference arithmetic puts the pixel centres of a box: the
// least distance of any pixel's u from a whole number, and of any v. A later map of the same
// picture over the same box whose u and v move by less than that, at every pixel, samples the
// same texels and covers the same pixels (texel edges and the picture's edges both lie on
// whole numbers). False when the terms are too large for that bound.
struct SampleMargins {
  double u = 0, v = 0;
};
bool sample_margins(const ImageMap& m, ClipRect box, SampleMargins* out);
bool samples_alike(const ImageMap& sampled, const SampleMargins& margins, const ImageMap& now, ClipRect box);
// The most u or v moves at any pixel of the box from one map to the other.
double sample_shift(const ImageMap& a, const ImageMap& b, ClipRect box);

class ImageRows {
 public:
  // `box` bounds the target pixels looked at (the picture's bounding box within the clip).
  // With `fast` false every pixel takes the reference arithmetic.
  ImageRows(const Surface& img, const ImageMap& map, ClipRect box, bool fast);

  enum class Mode { Reference, AxisAligned, QuarterTurn, Stepped };
  Mode mode() const { return mode_; }

  // Scratch space of one drawing: room for a row of sampled pixels, and the picture row
  // sampled last, which the axis-aligned form reuses when the next target row samples the
  // same picture row.
  struct Scratch {
    std::vector<uint8_t> pixels;
    int sampled_v = -1;
    // Stepped: the last row's first pixel in fixed point and its covered run [ks, ke) (ks -1:
    // none), so the next row steps on from it.
    struct Stepped {
      int y = -2147483647 - 1;
      int64_t fu0 = 0, fv0 = 0;
      int ks = -1, ke = 0;
    } stepped;
  };
  Scratch scratch() const;

  // Calls run(x, n, pixels) for each run of covered pixels of target row y, left to right,
  // with the n picture pixels (4 bytes each) that cover x .. x + n - 1.
  template <class Run>
  void row(int y, Scratch& s, Run&& run) const;

 private:
  void reference_row(int y, Scratch& s, const auto& run) const;
  void stepped_row(int y, Scratch& s, const auto& run) const;
  // The covered run of row y (one run: u and v are monotonic along a row) with its texels in
  // the scratch at their columns; false when the row has none.
  bool stepped_run(int y, Scratch& s, int* x0, int* n) const;

  const Surface& img_;
  ImageMap map_;
  ClipRect box_;
  Mode mode_ = Mode::Reference;
  // Axis-aligned: the texel column of each target column of the box (-1 outside), the texel
  // row of each target row (-1 outside), and the covered columns [cover_x0, cover_x1), which
  // are contiguous (u is monotonic in x). Quarter turns: the texel row of each column and the
  // texel column of each row instead. Rows with no covered pixel are -1 too.
  std::vector<int> texel_of_column_;
  std::vector<int> texel_of_row_;
  int cover_x0_ = 0, cover_x1_ = 0;
  bool unit_columns_ = false;  // axis-aligned and the texel columns are consecutive
  // Stepped: the fixed-point steps per target pixel along a row and down a row, and target
  // pixels per unit of u and v (to estimate where a row's run starts and ends).
  int64_t du_ = 0, dv_ = 0, du_row_ = 0, dv_row_ = 0;
  double steps_per_u_ = 0, steps_per_v_ = 0;
};

// --- Implementation -----------------------------------------------------------------------

namespace image_rows_detail {

inline constexpr int kFracBits = 32;
inline constexpr double kOne = 4294967296.0;  // 2^32
// A fixed-point value within this of a whole number is redone in double arithmetic. The
// fixed-point error stays far below it (see image_rows.cpp).
inline constexpr int64_t kGuard = int64_t{1} << 16;  // 2^-16
inline constexpr uint64_t kFracMask = (uint64_t{1} << kFracBits) - 1;

inline bool near_whole(int64_t f) {
  return ((static_cast<uint64_t>(f) + static_cast<uint64_t>(kGuard)) & kFracMask) <
         static_cast<uint64_t>(2 * kGuard);
}

}  // namespace image_rows_detail

template <class Run>
void ImageRows::row(int y, Scratch& s, Run&& run) const {
  if (y < box_.y0 || y >= box_.y1) return;
  switch (mode_) {
    case Mode::Reference: reference_row(y, s, run); return;
    case Mode::Stepped: stepped_row(y, s, run); return;
    case Mode::AxisAligned: {
      const int tv = texel_of_row_[static_cast<size_t>(y - box_.y0)];
      if (tv < 0) return;
      const int tu = texel_of_column_[static_cast<size_t>(cover_x0_ - box_.x0)];
      const int n = cover_x1_ - cover_x0_;
      const uint8_t* src = img_.row(tv);
      if (unit_columns_) {
        run(cover_x0_, n, src + 4 * static_cast<size_t>(tu));
        return;
      }
      uint8_t* out = s.pixels.data();
      if (s.sampled_v != tv) {
        const int* cols = texel_of_column_.data() + (cover_x0_ - box_.x0);
        for (int i = 0; i < n; ++i) __builtin_memcpy(out + 4 * i, src + 4 * static_cast<size_t>(cols[i]), 4);
        s.sampled_v = tv;
      }
      run(cover_x0_, n, out);
      return;
    }
    case Mode::QuarterTurn: {
      const int tu = texel_of_row_[static_cast<size_t>(y - box_.y0)];
      if (tu < 0) return;
      const int n = cover_x1_ - cover_x0_;
      const int* rows = texel_of_column_.data() + (cover_x0_ - box_.x0);
      uint8_t* out = s.pixels.data();
      const uint8_t* column = img_.data() + 4 * static_cast<size_t>(tu);
      const size_t stride = 4 * static_cast<size_t>(img_.width());
      for (int i = 0; i < n; ++i) __builtin_memcpy(out + 4 * i, column + stride * static_cast<size_t>(rows[i]), 4);
      run(cover_x0_, n, s.pixels.data());
      return;
    }
  }
}

void ImageRows::reference_row(int y, Scratch& s, const auto& run) const {
  bool open = false;
  int start = 0;
  for (int x = box_.x0; x <= box_.x1; ++x) {
    int tu = 0, tv = 0;
    const bool inside = x < box_.x1 && map_.texel(x, y, &tu, &tv);
    if (inside) {
      __builtin_memcpy(s.pixels.data() + 4 * (x - box_.x0), img_.row(tv) + 4 * tu, 4);
      if (!open) start = x;
      open = true;
    } else if (open) {
      run(start, x - start, s.pixels.data() + 4 * (start - box_.x0));
      open = false;
    }
  }
}

void ImageRows::stepped_row(int y, Scratch& s, const auto& run) const {
  int x0 = 0, n = 0;
  if (stepped_run(y, s, &x0, &n)) run(x0, n, s.pixels.data() + 4 * (x0 - box_.x0));
}

}  // namespace dp
