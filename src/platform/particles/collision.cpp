#include "platform/particles/collision.h"

#include <algorithm>
#include <cmath>

#include "platform/units.h"

namespace dp::particles {

void Collider::begin(float particle_mass, float dt, float radius) {
  mass_ = particle_mass;
  dt_ = dt;
  radius_ = radius;
  unresolved_ = 0;
}

void Collider::collect(ShapeSet& set, float ax, float ay, float bx, float by) {
  cands_.clear();
  // A path may slide on after a stop by at most its own length.
  const float dx = bx - ax, dy = by - ay;
  const float g = std::sqrt(dx * dx + dy * dy) + radius_ + kContact + 1.f;
  lo_x_ = std::min(ax, bx) - g;
  lo_y_ = std::min(ay, by) - g;
  hi_x_ = std::max(ax, bx) + g;
  hi_y_ = std::max(ay, by) + g;
  set.collect_near(lo_x_, lo_y_, hi_x_, hi_y_, cands_);
}

bool Collider::alone(const ShapeSet& set, float ax, float ay, float bx, float by) const {
  // collect()'s box reaches 2 |d| + radius + kContact + 1 from a (d = b - a) along each axis;
  // within the cell size (less a pixel for rounding) it lies in the cells around a.
  const float reach = 0.5f * (set.reach() - radius_ - kContact - 2.f);
  const float dx = bx - ax, dy = by - ay;
  return reach > 0.f && dx * dx + dy * dy <= reach * reach && set.nothing_near(ax, ay);
}

bool Collider::inside_any(const ShapeSet& set, int first, float px, float py, int* which) const {
  float deepest = -kTolerance;
  bool found = false;
  for (size_t k = static_cast<size_t>(first); k < cands_.size(); ++k) {
    const Shape& s = set.shapes[static_cast<size_t>(cands_[k])];
    if (s.segment) continue;  // no inside; only crossing it counts, and casts prevent that
    float ox, oy;
    const float sep = s.separation(px, py, ox, oy);
    if (sep < deepest) {
      deepest = sep;
      found = true;
      if (which) *which = cands_[k];
    }
  }
  return found;
}

bool Collider::move(ShapeSet& set, int first, float& px, float& py, float qx, float qy) {
  const float sx = px, sy = py;
  const size_t mark = pushes_.size();
  const size_t n = cands_.size();
  float dx = qx - px, dy = qy - py;
  auto push = [&](int shape, float rx, float ry) {
    pushes_.push_back({set.shapes[static_cast<size_t>(shape)].body, rx, ry, px, py});
  };
  seps_.resize(n);
  normals_.resize(2 * n);
  for (int round = 0; round < 4; ++round) {
    if (dx * dx + dy * dy < 1e-14f) break;
    // 1. Contacts: the motion may go along or away from every surface that is touched.
    for (size_t k = static_cast<size_t>(first); k < n; ++k) {
      const Shape& s = set.shapes[static_cast<size_t>(cands_[k])];
      seps_[k] = s.separation(px, py, normals_[2 * k], normals_[2 * k + 1]) - radius_;
    }
    bool into = false;
    for (int pass = 0; pass < 3; ++pass) {
      into = false;
      for (size_t k = static_cast<size_t>(first); k < n; ++k) {
        if (seps_[k] >= kContact) continue;
        const float ox = normals_[2 * k], oy = normals_[2 * k + 1];
        const float dn = dx * ox + dy * oy;
        if (dn >= 0.f) continue;
        if (pass == 2) {
          into = true;
          break;
        }
        dx -= dn * ox;
        dy -= dn * oy;
        push(cands_[k], dn * ox, dn * oy);
      }
      if (pass == 2 && into) {
        // Wedged in a corner whose faces leave no way out: it stays where it is.
        dx = dy = 0;
      }
    }
    if (dx * dx + dy * dy < 1e-14f) break;
    // 2. Casts against the shapes not touched, grown by the skin.
    float tmin = 2.f, hx = 0, hy = 0;
    int hit = -1;
    for (size_t k = static_cast<size_t>(first); k < n; ++k) {
      if (seps_[k] < kContact) continue;
      const Shape& s = set.shapes[static_cast<size_t>(cands_[k])];
      float t, ox, oy;
      if (s.cast(px, py, dx, dy, radius_ + kSkin, t, ox, oy) && t < tmin) {
        tmin = t;
        hx = ox;
        hy = oy;
        hit = cands_[k];
      }
    }
    if (hit < 0) {
      px += dx;
      py += dy;
      dx = dy = 0;
      break;
    }
    px += tmin * dx;
    py += tmin * dy;
    float rx = (1.f - tmin) * dx, ry = (1.f - tmin) * dy;
    const float rn = rx * hx + ry * hy;
    if (rn < 0.f) {
      rx -= rn * hx;
      ry -= rn * hy;
      push(hit, rn * hx, rn * hy);
    }
    dx = rx;
    dy = ry;
  }
  // 3. Check.
  if (inside_any(set, first, px, py, nullptr)) {
    px = sx;
    py = sy;
    pushes_.resize(mark);
    return false;
  }
  return true;
}

void Collider::commit(ShapeSet& set, float share) {
  const float k = share * mass_ / dt_;  // kg/s: px of motion taken off -> momentum
  for (const Push& p : pushes_) {
    BodyState& b = set.bodies[static_cast<size_t>(p.body)];
    if (!b.dynamic) continue;
    // The particle lost `removed` of its motion to the body: the body gains it.
    const float jx = k * px_to_m(p.jx), jy = k * px_to_m(p.jy);
    b.jx += jx;
    b.jy += jy;
    b.jw += px_to_m(p.at_x - b.centre_x) * jy - px_to_m(p.at_y - b.centre_y) * jx;
  }
  pushes_.clear();
}

void Collider::predict(ShapeSet& set, float p0x, float p0y, float& qx, float& qy) {
  pushes_.clear();
  if (alone(set, p0x, p0y, qx, qy)) return;
  collect(set, p0x, p0y, qx, qy);
  if (cands_.empty()) return;
  // Moving bodies first, each from where it carries p0; then the bodies that stood still.
  const size_t all = cands_.size();
  // Whether the last move's check covered the shapes of the bodies that stood still at the
  // end, and whether any body moved (below).
  bool still_checked = true, any_moving = false;
  for (size_t k = 0; k < all; ++k) {
    const int body = set.shapes[static_cast<size_t>(cands_[k])].body;
    const BodyState& b = set.bodies[static_cast<size_t>(body)];
    if (!b.moving) continue;
    any_moving = true;
    bool seen = false;
    for (size_t e = 0; e < k && !seen; ++e)
      seen = set.shapes[static_cast<size_t>(cands_[e])].body == body;
    if (seen) continue;
    const size_t first = cands_.size();
    for (size_t e = k; e < all; ++e)
      if (set.shapes[static_cast<size_t>(cands_[e])].body == body) cands_.push_back(cands_[e]);
    float px, py;
    b.carry(p0x, p0y, px, py);
    // Riding on the body, the particle ends at its carried start if the path is refused.
    move(set, static_cast<int>(first), px, py, qx, qy);
    qx = px;
    qy = py;
    cands_.resize(first);
  }
  {
    const size_t first = cands_.size();
    for (size_t e = 0; e < all; ++e) {
      const Shape& s = set.shapes[static_cast<size_t>(cands_[e])];
      if (!set.bodies[static_cast<size_t>(s.body)].moving) cands_.push_back(cands_[e]);
    }
    if (cands_.size() > first) {
      float px = p0x, py = p0y;
      still_checked = move(set, static_cast<int>(first), px, py, qx, qy);
      qx = px;
      qy = py;
    }
    cands_.resize(first);
  }
  // An end inside the box the path's shapes were collected from can lie only in shapes among
  // them (a shape holding a point holds it in its box). A move that kept the rule has checked
  // those of the bodies that stood still there; when the moving ones hold it neither, it lies
  // in none and is not pushed: the full check below would find nothing.
  if (still_checked && qx >= lo_x_ && qx <= hi_x_ && qy >= lo_y_ && qy <= hi_y_) {
    bool inside = false;
    for (size_t k = 0; any_moving && k < all && !inside; ++k) {
      const Shape& s = set.shapes[static_cast<size_t>(cands_[k])];
      if (s.segment || !set.bodies[static_cast<size_t>(s.body)].moving) continue;
      float ox, oy;
      inside = s.separation(qx, qy, ox, oy) < -kTolerance;
    }
    if (!inside) {
      commit(set);
      return;
    }
  }
  // A moving body may have pushed the particle against another body: push it out of whatever
  // it is in, deepest first.
  collect(set, qx, qy, qx, qy);
  for (int round = 0; round < 4; ++round) {
    int which = -1;
    if (!inside_any(set, 0, qx, qy, &which)) {
      commit(set);
      return;
    }
    float ox, oy;
    const float sep = set.shapes[static_cast<size_t>(which)].separation(qx, qy, ox, oy);
    qx += (0.5f * (kSkin + kContact) - sep) * ox;
    qy += (0.5f * (kSkin + kContact) - sep) * oy;
  }
  if (inside_any(set, 0, qx, qy, nullptr)) ++unresolved_;
  commit(set);
}

void Collider::finish(ShapeSet& set, float sx, float sy, float& x, float& y, float share) {
  pushes_.clear();
  if (alone(set, sx, sy, x, y)) return;
  collect(set, sx, sy, x, y);
  if (cands_.empty()) return;
  float px = sx, py = sy;
  move(set, 0, px, py, x, y);
  // A particle that a body brought closer to a surface than its radius drifts back out by at
  // most kDrift a step, so water squeezed into a gap comes out calmly instead of being shot.
  float ox = 0, oy = 0;
  size_t mark = pushes_.size();
  for (int32_t c : cands_) {
    const Shape& s = set.shapes[static_cast<size_t>(c)];
    float nx, ny;
    const float depth = radius_ - s.separation(px, py, nx, ny);
    if (depth <= kContact) continue;
    const float d = std::min(depth, kDrift);
    ox += d * nx;
    oy += d * ny;
    pushes_.push_back({s.body, -d * nx, -d * ny, px, py});
  }
  if (ox != 0.f || oy != 0.f) {
    float qx = px, qy = py;
    if (move(set, 0, qx, qy, px + ox, py + oy)) {
      px = qx;
      py = qy;
    } else {
      pushes_.resize(mark);
    }
  }
  x = px;
  y = py;
  commit(set, share);
}

}  // namespace dp::particles
