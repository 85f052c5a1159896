#include "platform/particles/shape_set.h"

#include <algorithm>
#include <cmath>

#include "platform/particles/particle_coupling.h"
#include "platform/units.h"

namespace dp::particles {

namespace {

// A remembered pose is trusted as the body's start pose only while it agrees with the pose
// integrated back from the body's velocities; a body that was moved by hand (or a new body
// that took the place of a destroyed one) starts the step where it is.
constexpr float kPoseAgreementM = 4.f / 32.f;  // 4 px
constexpr float kPoseAgreementRad = 0.2f;
// Most cells the shape grid may have; beyond that its cells grow.
constexpr int kMaxGridCells = 1 << 16;

}  // namespace

float Shape::separation(float px, float py, float& ox, float& oy) const {
  if (type == kCircle) {
    const float dx = px - cx, dy = py - cy;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len > 1e-6f) {
      ox = dx / len;
      oy = dy / len;
    } else {
      ox = 0;
      oy = -1;
    }
    return len - radius;
  }
  float best = -1e30f;
  int k = 0;
  for (int i = 0; i < count; ++i) {
    const float s = nx[i] * px + ny[i] * py - c[i];
    if (s > best) {
      best = s;
      k = i;
    }
  }
  ox = nx[k];
  oy = ny[k];
  return best;
}

bool Shape::cast(float px, float py, float dx, float dy, float grow, float& t, float& ox,
                 float& oy) const {
  if (type == kCircle) {
    // |p + t d - c| = R:  t^2 (d.d) + 2 t (m.d) + (m.m - R^2) = 0 with m = p - c.
    const float mx = px - cx, my = py - cy, r = radius + grow;
    const float cc = mx * mx + my * my - r * r;
    if (cc < 0.f) return false;  // starts inside
    const float bb = mx * dx + my * dy, aa = dx * dx + dy * dy;
    if (bb >= 0.f || aa < 1e-12f) return false;  // moving away
    const float disc = bb * bb - aa * cc;
    if (disc < 0.f) return false;
    const float tt = -(bb + std::sqrt(disc)) / aa;
    if (tt < 0.f || tt > 1.f) return false;
    t = tt;
    const float hx = mx + tt * dx, hy = my + tt * dy;
    const float len = std::sqrt(hx * hx + hy * hy);
    ox = len > 0 ? hx / len : 0.f;
    oy = len > 0 ? hy / len : -1.f;
    return true;
  }
  // Clip the path by every half-plane; the last plane to raise the lower bound is the face
  // entered (the polygon ray cast of Box2D).
  float lower = 0, upper = 1;
  int index = -1;
  for (int i = 0; i < count; ++i) {
    const float num = c[i] + grow - (nx[i] * px + ny[i] * py);
    const float den = nx[i] * dx + ny[i] * dy;
    if (den == 0.f) {
      if (num < 0.f) return false;
    } else if (den < 0.f && num < lower * den) {
      lower = num / den;
      index = i;
    } else if (den > 0.f && num < upper * den) {
      upper = num / den;
    }
    if (upper < lower) return false;
  }
  if (index < 0) return false;
  t = lower;
  ox = nx[index];
  oy = ny[index];
  return true;
}

void ShapeSet::gather(b2World& world, float lo_x, float lo_y, float hi_x, float hi_y, float dt,
                      bool held) {
  shapes.clear();
  bodies.clear();
  found_.clear();
  Query q;
  q.out = &found_;
  b2AABB box;
  box.lowerBound.Set(px_to_m(lo_x), px_to_m(lo_y));
  box.upperBound.Set(px_to_m(hi_x), px_to_m(hi_y));
  world.QueryAABB(&q, box);
  // A chain is reported once per child, and a fast body's fixture from its swept box: keep each
  // fixture once, in the order Box2D reported it first (which is deterministic).
  {
    std::vector<b2Fixture*>& f = found_;
    order_.clear();
    for (size_t i = 0; i < f.size(); ++i) order_.push_back({f[i], static_cast<int>(i)});
    std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? std::less<b2Fixture*>()(a.first, b.first) : a.second < b.second;
    });
    firsts_.clear();
    for (size_t i = 0; i < order_.size(); ++i)
      if (i == 0 || order_[i].first != order_[i - 1].first) firsts_.push_back(order_[i].second);
    std::sort(firsts_.begin(), firsts_.end());
    unique_.clear();
    for (int i : firsts_) unique_.push_back(f[static_cast<size_t>(i)]);
    f.swap(unique_);
  }
  for (b2Fixture* f : found_) {
    b2Body* b = f->GetBody();
    if (!b->IsEnabled()) continue;
    int index = -1;
    for (size_t k = bodies.size(); k-- > 0;)
      if (bodies[k].body == b) {
        index = static_cast<int>(k);
        break;
      }
    if (index < 0) {
      BodyState s;
      s.body = b;
      s.xf = b->GetTransform();
      s.xf0 = s.xf;
      s.dynamic = !held && b->GetType() == b2_dynamicBody;
      const b2Vec2 c = b->GetWorldCenter();
      s.centre_x = m_to_px(c.x);
      s.centre_y = m_to_px(c.y);
      if (!held && b->GetType() != b2_staticBody) {
        s.vx = m_to_px(b->GetLinearVelocity().x);
        s.vy = m_to_px(b->GetLinearVelocity().y);
        s.w = b->GetAngularVelocity();
        // Start pose: the one remembered from the last step, when it agrees with the pose
        // integrated back over the step; else the integrated one.
        b2Transform back;
        back.q.Set(b->GetAngle() - dt * b->GetAngularVelocity());
        const b2Vec2 c0 = c - dt * b->GetLinearVelocity();
        back.p = c0 - b2Mul(back.q, b->GetLocalCenter());
        s.xf0 = back;
        auto it = std::lower_bound(last_poses_.begin(), last_poses_.end(), b,
                                   [](const Remembered& e, b2Body* key) { return std::less<b2Body*>()(e.body, key); });
        if (it != last_poses_.end() && it->body == b) {
          const b2Transform& r = it->xf;
          if ((r.p - back.p).Length() < kPoseAgreementM &&
              std::fabs(std::remainder(r.q.GetAngle() - back.q.GetAngle(), 2.0 * M_PI)) <
                  kPoseAgreementRad) {
            s.xf0 = r;
            s.start_known = true;
            s.v0x = it->v.x;
            s.v0y = it->v.y;
            s.w0 = it->w;
          }
        }
        // The step's motion as one rigid map of room px: p1 = R p0 + t, where R turns by the
        // change of angle and t follows from the body origin's move.
        const float da = s.xf.q.GetAngle() - s.xf0.q.GetAngle();
        const b2Vec2 dp = s.xf.p - s.xf0.p;
        s.moving = std::fabs(da) > 1e-7f || std::fabs(dp.x) > 1e-7f || std::fabs(dp.y) > 1e-7f;
        if (s.moving) {
          s.rc = std::cos(da);
          s.rs = std::sin(da);
          const float ox = m_to_px(s.xf0.p.x), oy = m_to_px(s.xf0.p.y);
          s.tx = m_to_px(s.xf.p.x) - (s.rc * ox - s.rs * oy);
          s.ty = m_to_px(s.xf.p.y) - (s.rs * ox + s.rc * oy);
        }
      }
      bodies.push_back(s);
      index = static_cast<int>(bodies.size()) - 1;
    }
    add_fixture(f, index);
  }
  build_grid();
}

void ShapeSet::add_fixture(b2Fixture* f, int body) {
  const BodyState& bs = bodies[static_cast<size_t>(body)];
  const b2Transform& xf = bs.xf;
  const b2Shape* shape = f->GetShape();
  auto to_px = [&](const b2Vec2& local, float& x, float& y) {
    const b2Vec2 w = b2Mul(xf, local);
    x = m_to_px(w.x);
    y = m_to_px(w.y);
  };
  auto finish = [&](Shape& s) {
    s.body = body;
    s.friction = f->GetFriction();
    if (s.type == Shape::kCircle) {
      s.lo_x = s.cx - s.radius;
      s.hi_x = s.cx + s.radius;
      s.lo_y = s.cy - s.radius;
      s.hi_y = s.cy + s.radius;
    } else {
      s.lo_x = s.hi_x = s.vx[0];
      s.lo_y = s.hi_y = s.vy[0];
      for (int i = 1; i < s.vertex_count; ++i) {
        s.lo_x = std::min(s.lo_x, s.vx[i]);
        s.hi_x = std::max(s.hi_x, s.vx[i]);
        s.lo_y = std::min(s.lo_y, s.vy[i]);
        s.hi_y = std::max(s.hi_y, s.vy[i]);
      }
    }
    s.sweep_lo_x = s.lo_x;
    s.sweep_lo_y = s.lo_y;
    s.sweep_hi_x = s.hi_x;
    s.sweep_hi_y = s.hi_y;
    if (bs.moving) {
      // The start pose's box: the end box's corners carried back by the inverse motion would
      // be exact for the corners only, so take the end box grown by the largest move of any
      // of its points.
      float far = 0;
      for (float x : {s.lo_x, s.hi_x})
        for (float y : {s.lo_y, s.hi_y}) {
          // p0 = R^T (p1 - t)
          const float qx = x - bs.tx, qy = y - bs.ty;
          const float bx = bs.rc * qx + bs.rs * qy, by = -bs.rs * qx + bs.rc * qy;
          far = std::max(far, std::hypot(bx - x, by - y));
        }
      s.sweep_lo_x -= far;
      s.sweep_lo_y -= far;
      s.sweep_hi_x += far;
      s.sweep_hi_y += far;
    }
    shapes.push_back(s);
  };
  auto add_segment = [&](const b2Vec2& a, const b2Vec2& b) {
    Shape s;
    s.segment = true;
    to_px(a, s.vx[0], s.vy[0]);
    to_px(b, s.vx[1], s.vy[1]);
    s.vertex_count = 2;
    float ex = s.vx[1] - s.vx[0], ey = s.vy[1] - s.vy[0];
    const float len = std::sqrt(ex * ex + ey * ey);
    if (len < 1e-6f) return;
    ex /= len;
    ey /= len;
    const float nx = ey, ny = -ex;
    const float cn = nx * s.vx[0] + ny * s.vy[0];
    s.count = 4;
    s.nx[0] = nx;  s.ny[0] = ny;  s.c[0] = cn;
    s.nx[1] = -nx; s.ny[1] = -ny; s.c[1] = -cn;
    s.nx[2] = ex;  s.ny[2] = ey;  s.c[2] = ex * s.vx[1] + ey * s.vy[1];
    s.nx[3] = -ex; s.ny[3] = -ey; s.c[3] = -(ex * s.vx[0] + ey * s.vy[0]);
    finish(s);
  };
  switch (shape->GetType()) {
    case b2Shape::e_circle: {
      auto* c = static_cast<const b2CircleShape*>(shape);
      Shape s;
      s.type = Shape::kCircle;
      to_px(c->m_p, s.cx, s.cy);
      s.radius = m_to_px(c->m_radius);
      finish(s);
      break;
    }
    case b2Shape::e_polygon: {
      auto* p = static_cast<const b2PolygonShape*>(shape);
      Shape s;
      s.count = s.vertex_count = std::min(p->m_count, kMaxPlanes);
      for (int i = 0; i < s.count; ++i) {
        to_px(p->m_vertices[i], s.vx[i], s.vy[i]);
        const b2Vec2 n = b2Mul(xf.q, p->m_normals[i]);
        s.nx[i] = n.x;
        s.ny[i] = n.y;
        s.c[i] = n.x * s.vx[i] + n.y * s.vy[i];
      }
      finish(s);
      break;
    }
    case b2Shape::e_edge: {
      auto* e = static_cast<const b2EdgeShape*>(shape);
      add_segment(e->m_vertex1, e->m_vertex2);
      break;
    }
    case b2Shape::e_chain: {
      auto* ch = static_cast<const b2ChainShape*>(shape);
      b2EdgeShape edge;
      for (int i = 0; i < ch->GetChildCount(); ++i) {
        ch->GetChildEdge(&edge, i);
        add_segment(edge.m_vertex1, edge.m_vertex2);
      }
      break;
    }
    default:
      break;
  }
}

void ShapeSet::build_grid() {
  gw_ = gh_ = 0;
  if (shapes.empty()) return;
  float lo_x = 1e30f, lo_y = 1e30f, hi_x = -1e30f, hi_y = -1e30f;
  for (const Shape& s : shapes) {
    lo_x = std::min(lo_x, s.sweep_lo_x);
    lo_y = std::min(lo_y, s.sweep_lo_y);
    hi_x = std::max(hi_x, s.sweep_hi_x);
    hi_y = std::max(hi_y, s.sweep_hi_y);
  }
  // Shapes far out (a floor reaching far beyond the room) are clamped to the region the
  // particles can reach: gather() asked Box2D only for that region, so nothing lies beyond it
  // that matters; boxes are clamped to the grid when inserted.
  cell_ = 32;
  for (;;) {
    const double w = std::floor(hi_x / cell_) - std::floor(lo_x / cell_) + 1;
    const double h = std::floor(hi_y / cell_) - std::floor(lo_y / cell_) + 1;
    if (w * h <= kMaxGridCells) break;
    cell_ *= 2;
  }
  inv_cell_ = 1.f / cell_;
  gx0_ = static_cast<int32_t>(std::floor(lo_x * inv_cell_));
  gy0_ = static_cast<int32_t>(std::floor(lo_y * inv_cell_));
  gw_ = static_cast<int32_t>(std::floor(hi_x * inv_cell_)) - gx0_ + 1;
  gh_ = static_cast<int32_t>(std::floor(hi_y * inv_cell_)) - gy0_ + 1;
  const size_t cells = static_cast<size_t>(gw_) * static_cast<size_t>(gh_);
  cell_start_.assign(cells + 1, 0);
  auto range = [&](const Shape& s, int32_t& i0, int32_t& i1, int32_t& j0, int32_t& j1) {
    i0 = static_cast<int32_t>(std::floor(s.sweep_lo_x * inv_cell_)) - gx0_;
    i1 = static_cast<int32_t>(std::floor(s.sweep_hi_x * inv_cell_)) - gx0_;
    j0 = static_cast<int32_t>(std::floor(s.sweep_lo_y * inv_cell_)) - gy0_;
    j1 = static_cast<int32_t>(std::floor(s.sweep_hi_y * inv_cell_)) - gy0_;
    i0 = std::clamp(i0, 0, gw_ - 1);
    i1 = std::clamp(i1, 0, gw_ - 1);
    j0 = std::clamp(j0, 0, gh_ - 1);
    j1 = std::clamp(j1, 0, gh_ - 1);
  };
  for (const Shape& s : shapes) {
    int32_t i0, i1, j0, j1;
    range(s, i0, i1, j0, j1);
    for (int32_t j = j0; j <= j1; ++j)
      for (int32_t i = i0; i <= i1; ++i)
        ++cell_start_[static_cast<size_t>(j) * static_cast<size_t>(gw_) + static_cast<size_t>(i) + 1];
  }
  for (size_t k = 0; k < cells; ++k) cell_start_[k + 1] += cell_start_[k];
  cell_items_.resize(cell_start_[cells]);
  item_column_.resize(cell_start_[cells]);
  cursor_.assign(cell_start_.begin(), cell_start_.end() - 1);
  std::vector<uint32_t>& cursor = cursor_;
  for (size_t si = 0; si < shapes.size(); ++si) {
    int32_t i0, i1, j0, j1;
    range(shapes[si], i0, i1, j0, j1);
    for (int32_t j = j0; j <= j1; ++j)
      for (int32_t i = i0; i <= i1; ++i) {
        const uint32_t e = cursor[static_cast<size_t>(j) * static_cast<size_t>(gw_) + static_cast<size_t>(i)]++;
        cell_items_[e] = static_cast<int32_t>(si);
        item_column_[e] = i;
      }
  }
  swept_.resize(shapes.size());
  for (size_t si = 0; si < shapes.size(); ++si) {
    const Shape& sh = shapes[si];
    int32_t i0, i1, j0, j1;
    range(sh, i0, i1, j0, j1);
    swept_[si] = {sh.sweep_lo_x, sh.sweep_lo_y, sh.sweep_hi_x, sh.sweep_hi_y, i0, j0};
  }
}

void ShapeSet::apply_impulses() {
  for (BodyState& b : bodies) {
    if (!b.dynamic || (b.jx == 0.f && b.jy == 0.f && b.jw == 0.f)) continue;
    const CoupledImpulse m = couple_with_water(b);
    // Bodies under water keep being pushed, so they are woken: a sleeping body would ignore it.
    b.body->ApplyLinearImpulseToCenter(b2Vec2(m.jx, m.jy), true);
    b.body->ApplyAngularImpulse(m.jw, true);
  }
}

void ShapeSet::remember_poses(b2World& world) {
  last_poses_.clear();
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    if (b->GetType() != b2_staticBody)
      last_poses_.push_back({b, b->GetTransform(), b->GetLinearVelocity(), b->GetAngularVelocity()});
  std::sort(last_poses_.begin(), last_poses_.end(), [](const Remembered& a, const Remembered& b) {
    return std::less<b2Body*>()(a.body, b.body);
  });
}

}  // namespace dp::particles
