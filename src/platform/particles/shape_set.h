// The rigid bodies as the liquid sees them in one step: every non-sensor fixture near the
// water, turned into convex shapes in room pixels at the body's pose at the end of the step,
// and a spatial grid over them.
//
// Nothing about fixtures is kept from one step to the next except the poses of the bodies, so a
// fixture that is destroyed, or a body that is switched off, stops touching particles at once.
//
// A shape is a circle or a convex set of half-planes n_i . p <= c_i. Polygons give one
// half-plane per face; an edge (and each child of a chain) is a segment, the degenerate
// convex set
//     n . p <= n . v1,   -n . p <= -n . v1,   e . p <= e . v2,   -e . p <= -e . v1
// (n its normal, e its direction), which has no inside but can still be crossed.
//
// The separation of a point p from a half-plane set is
//     sep(p) = max_i (n_i . p - c_i),
// negative inside, and the face of greatest separation gives the direction out. Outside near a
// corner it is less than the true distance, which only errs on the side of caution.
#pragma once
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace dp::particles {

// A body the liquid touches this step.
struct BodyState {
  b2Body* body = nullptr;
  b2Transform xf0, xf;  // pose at the start and at the end of the step (metres)
  // The rigid motion of the step in room px: a point riding on the body moves from p to
  // R p + t. Identity for bodies that did not move.
  float rc = 1, rs = 0, tx = 0, ty = 0;
  bool moving = false;
  bool dynamic = false;
  float centre_x = 0, centre_y = 0;  // centre of mass at the end of the step, px
  float vx = 0, vy = 0, w = 0;       // velocity of the centre (px/s) and angular (rad/s)
  // Impulse the liquid gives the body this step: N*s and N*m*s about the centre of mass.
  float jx = 0, jy = 0, jw = 0;
  // Velocity the body had when the world's step began (m/s, rad/s), when it is known: the one
  // it was left with at the end of the last particle step.
  bool start_known = false;
  float v0x = 0, v0y = 0, w0 = 0;
  // The water lying against the body this step, which moves with it: kg and kg*m^2 about the
  // centre of mass.
  float added_mass = 0, added_inertia = 0;

  // Where a point p riding on the body over this step ends up.
  void carry(float px, float py, float& ox, float& oy) const {
    ox = rc * px - rs * py + tx;
    oy = rs * px + rc * py + ty;
  }
  // Velocity of the body's material at point (px, py), px/s.
  void velocity_at(float px, float py, float& ox, float& oy) const {
    ox = vx - w * (py - centre_y);
    oy = vy + w * (px - centre_x);
  }
};

inline constexpr int kMaxPlanes = 8;  // b2_maxPolygonVertices

struct Shape {
  enum Type : uint8_t { kPlanes, kCircle };
  Type type = kPlanes;
  bool segment = false;   // a zero-thickness edge (planes only)
  int body = 0;           // index into ShapeSet::bodies
  float friction = 0;
  // kPlanes: count half-planes n . p <= c, and the outline's vertices (segments: 2).
  int count = 0;
  float nx[kMaxPlanes] = {}, ny[kMaxPlanes] = {}, c[kMaxPlanes] = {};
  int vertex_count = 0;
  float vx[kMaxPlanes] = {}, vy[kMaxPlanes] = {};
  // kCircle
  float cx = 0, cy = 0, radius = 0;
  // Box at the end of the step, and the box swept over the step (px).
  float lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;
  float sweep_lo_x = 0, sweep_lo_y = 0, sweep_hi_x = 0, sweep_hi_y = 0;

  // Separation of p from the shape (negative inside) and the unit direction out of it.
  float separation(float px, float py, float& ox, float& oy) const;
  // First entry of the path p -> p + d into the shape grown by `grow`, as the fraction t of the
  // path and the normal of the face entered. The path must start outside the grown shape.
  bool cast(float px, float py, float dx, float dy, float grow, float& t, float& ox,
            float& oy) const;
};

class ShapeSet {
 public:
  // Every non-sensor fixture whose box overlaps [lo, hi] (px), grown by the distance bodies
  // moved. `held` treats every body as standing still (no motion, no impulses), as when
  // water settles before play.
  void gather(b2World& world, float lo_x, float lo_y, float hi_x, float hi_y, float dt, bool held);

  // Appends to out the index of every shape whose swept box overlaps [lo, hi], each once, in
  // the order of the grid's cells (row by row) and of each cell's list.
  void collect_near(float lo_x, float lo_y, float hi_x, float hi_y, std::vector<int32_t>& out) const;

  // True when no shape's swept box touches the cells around (px, py) (its own and the eight
  // next to it): then collect_near finds nothing for any box within reach() of the point.
  // Most of the water is far from every body, and this tells so without working out its box.
  bool nothing_near(float px, float py) const;
  float reach() const { return gw_ == 0 ? 1e30f : cell_; }

  // The impulses gathered in bodies go to Box2D, each body taking them together with the water
  // that lies against it (see particle_coupling.h); the poses and velocities are remembered
  // for the next step.
  void apply_impulses();
  void remember_poses(b2World& world);
  void forget_poses() { last_poses_.clear(); }

  std::vector<Shape> shapes;
  std::vector<BodyState> bodies;

 private:
  void add_fixture(b2Fixture* f, int body);
  void build_grid();

  struct Query : b2QueryCallback {
    std::vector<b2Fixture*>* out = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      if (!f->IsSensor()) out->push_back(f);
      return true;
    }
  };
  std::vector<b2Fixture*> found_, unique_;
  std::vector<std::pair<b2Fixture*, int>> order_;  // scratch of the de-duplication
  std::vector<int> firsts_;
  std::vector<uint32_t> cursor_;
  struct Remembered {
    b2Body* body;
    b2Transform xf;
    b2Vec2 v;
    float w;
  };
  std::vector<Remembered> last_poses_;  // sorted by body

  // Uniform grid over the shapes' swept boxes: cell (i, j) lists the shapes touching it.
  float cell_ = 32, inv_cell_ = 1.f / 32;
  int32_t gx0_ = 0, gy0_ = 0, gw_ = 0, gh_ = 0;
  std::vector<uint32_t> cell_start_;
  std::vector<int32_t> cell_items_;
  std::vector<int32_t> item_column_;  // the cell column of each entry of cell_items_
  // Each shape's swept box again, packed, with the first cell column and row it is listed in:
  // the queries read these and nothing else of a shape.
  struct SweptBox {
    float lo_x, lo_y, hi_x, hi_y;
    int32_t i0, j0;
  };
  std::vector<SweptBox> swept_;
};

inline bool ShapeSet::nothing_near(float px, float py) const {
  if (gw_ == 0) return true;
  const float fx = px * inv_cell_, fy = py * inv_cell_;
  // Outside the grid (or too far out to convert) the cells are not known: say no.
  if (!(fx >= static_cast<float>(gx0_)) || !(fy >= static_cast<float>(gy0_)) ||
      !(fx < static_cast<float>(gx0_ + gw_)) || !(fy < static_cast<float>(gy0_ + gh_)))
    return false;
  auto floor_of = [](float v) {
    const int32_t k = static_cast<int32_t>(v);
    return static_cast<float>(k) > v ? k - 1 : k;
  };
  const int32_t i = floor_of(fx) - gx0_, j = floor_of(fy) - gy0_;
  const size_t i0 = static_cast<size_t>(std::max(i - 1, 0));
  const size_t i1 = static_cast<size_t>(std::min(i + 1, gw_ - 1));
  const int32_t j1 = std::min(j + 1, gh_ - 1);
  for (int32_t r = std::max(j - 1, 0); r <= j1; ++r) {
    const size_t row = static_cast<size_t>(r) * static_cast<size_t>(gw_);
    if (cell_start_[row + i1 + 1] != cell_start_[row + i0]) return false;
  }
  return true;
}

inline void ShapeSet::collect_near(float lo_x, float lo_y, float hi_x, float hi_y,
                                   std::vector<int32_t>& out) const {
  if (gw_ == 0) return;
  // floor() without a library call (the baseline x86-64 has no rounding instruction), for
  // values clamped far beyond any room.
  auto cell = [&](float v) {
    float c = v * inv_cell_;
    if (!(c > -1e8f)) c = -1e8f;
    if (c > 1e8f) c = 1e8f;
    const int32_t i = static_cast<int32_t>(c);
    return (static_cast<float>(i) > c ? i - 1 : i);
  };
  int32_t i0 = cell(lo_x) - gx0_, i1 = cell(hi_x) - gx0_;
  int32_t j0 = cell(lo_y) - gy0_, j1 = cell(hi_y) - gy0_;
  if (i1 < 0 || i0 >= gw_ || j1 < 0 || j0 >= gh_) return;
  i0 = std::max(i0, 0);
  j0 = std::max(j0, 0);
  i1 = std::min(i1, gw_ - 1);
  j1 = std::min(j1, gh_ - 1);
  // The cells of a row lie side by side in the lists: each row's entries in one run. Most of
  // the water is far from any shape: the cells it asks about are empty.
  size_t most = 0;
  for (int32_t j = j0; j <= j1; ++j) {
    const size_t row = static_cast<size_t>(j) * static_cast<size_t>(gw_);
    most += cell_start_[row + static_cast<size_t>(i1) + 1] - cell_start_[row + static_cast<size_t>(i0)];
  }
  if (most == 0) return;
  size_t k = out.size();
  out.resize(k + most);
  int32_t* __restrict o = out.data();
  // A shape listed in several of the cells is taken in the first of them that the scan meets:
  // the first row of the cells it shares with the query, and the first column in that row.
  // Without branches: which entries are taken is a coin toss to the predictor.
  for (int32_t j = j0; j <= j1; ++j) {
    const size_t row = static_cast<size_t>(j) * static_cast<size_t>(gw_);
    const uint32_t e1 = cell_start_[row + static_cast<size_t>(i1) + 1];
    for (uint32_t e = cell_start_[row + static_cast<size_t>(i0)]; e < e1; ++e) {
      const int32_t sh_index = cell_items_[e];
      const SweptBox& sh = swept_[static_cast<size_t>(sh_index)];
      const bool first = (item_column_[e] == std::max(i0, sh.i0)) & (j == std::max(j0, sh.j0));
      const bool overlaps = !(sh.hi_x < lo_x) & !(sh.lo_x > hi_x) & !(sh.hi_y < lo_y) & !(sh.lo_y > hi_y);
      o[k] = sh_index;
      k += first & overlaps;
    }
  }
  out.resize(k);
}

}  // namespace dp::particles
