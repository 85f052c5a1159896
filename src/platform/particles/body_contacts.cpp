#include "platform/particles/body_contacts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/units.h"

namespace dp::particles {

namespace {

// A shape (one child of a fixture) in its body's own frame, in metres.
struct LocalShape {
  enum Type { kCircle, kPolygon, kSegment } type = kCircle;
  b2Vec2 c{0, 0};
  float radius = 0;  // circle radius, or the polygon's skin
  const b2Vec2* v = nullptr;
  const b2Vec2* n = nullptr;
  int count = 0;
  b2Vec2 v1{0, 0}, v2{0, 0};
};

constexpr float kEpsilon = 1e-4f;  // metres (0.003 px): how far outside a stopped particle sits

// First crossing of the path p0 -> p1 with the shape's boundary, entering it: fraction t of
// the path and the surface normal there, facing p0.
bool ray_cast(const LocalShape& s, b2Vec2 p0, b2Vec2 p1, float& t, b2Vec2& normal) {
  const b2Vec2 d = p1 - p0;
  switch (s.type) {
    case LocalShape::kPolygon: {
      // Clip the path by every face's half-plane; the last face to raise the lower bound is
      // the one entered (Box2D's polygon ray cast). A path that starts inside reports nothing.
      float lower = 0, upper = 1;
      int index = -1;
      for (int i = 0; i < s.count; ++i) {
        const float num = b2Dot(s.n[i], s.v[i] - p0);
        const float den = b2Dot(s.n[i], d);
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
      normal = s.n[index];
      return true;
    }
    case LocalShape::kCircle: {
      // |p0 + t d - c| = R:  t^2 (d.d) + 2 t (m.d) + (m.m - R^2) = 0 with m = p0 - c.
      const b2Vec2 m = p0 - s.c;
      const float cc = b2Dot(m, m) - s.radius * s.radius;
      if (cc < 0.f) return false;  // starts inside
      const float bb = b2Dot(m, d), aa = b2Dot(d, d);
      const float disc = bb * bb - aa * cc;
      if (aa < 1e-12f || disc < 0.f) return false;
      const float tt = -(bb + std::sqrt(disc)) / aa;
      if (tt < 0.f || tt > 1.f) return false;
      t = tt;
      normal = m + tt * d;
      normal.Normalize();
      return true;
    }
    case LocalShape::kSegment: {
      // p0 + t d = v1 + u e, both fractions in [0, 1]; the segment blocks from both sides.
      const b2Vec2 e = s.v2 - s.v1;
      const float den = b2Cross(d, e);
      if (std::fabs(den) < 1e-12f) return false;
      const b2Vec2 w = s.v1 - p0;
      const float tt = b2Cross(w, e) / den;
      const float uu = b2Cross(w, d) / den;
      if (tt < 0.f || tt > 1.f || uu < 0.f || uu > 1.f) return false;
      b2Vec2 nrm(e.y, -e.x);
      nrm.Normalize();
      const float side = b2Dot(nrm, p0 - s.v1);
      if (side < 0.f || (side == 0.f && b2Dot(nrm, d) > 0.f)) nrm = -nrm;
      t = tt;
      normal = nrm;
      return true;
    }
  }
  return false;
}

// Signed distance from p to the shape's surface (negative inside) and the outward normal, when
// it is below reach. hint is a point on the side the particle comes from, used for the normal
// of a particle lying exactly on a segment.
bool closest(const LocalShape& s, b2Vec2 p, b2Vec2 hint, float reach, float& dist,
             b2Vec2& normal) {
  switch (s.type) {
    case LocalShape::kPolygon: {
      // Face of greatest separation, then the vertex regions at its ends (as Box2D's
      // polygon-circle collision).
      float sep = -1e30f;
      int idx = 0;
      for (int i = 0; i < s.count; ++i) {
        const float si = b2Dot(s.n[i], p - s.v[i]);
        if (si > reach + s.radius) return false;
        if (si > sep) {
          sep = si;
          idx = i;
        }
      }
      const b2Vec2 a = s.v[idx], b = s.v[idx + 1 < s.count ? idx + 1 : 0];
      if (sep > kEpsilon) {
        const float u1 = b2Dot(p - a, b - a), u2 = b2Dot(p - b, a - b);
        const b2Vec2 corner = u1 <= 0.f ? a : (u2 <= 0.f ? b : b2Vec2(0, 0));
        if (u1 <= 0.f || u2 <= 0.f) {
          const b2Vec2 dv = p - corner;
          const float len = dv.Length();
          if (len > reach + s.radius) return false;
          normal = (1.f / len) * dv;
          dist = len - s.radius;
          return true;
        }
      }
      normal = s.n[idx];
      dist = sep - s.radius;
      return true;
    }
    case LocalShape::kCircle: {
      const b2Vec2 dv = p - s.c;
      const float len = dv.Length();
      if (len - s.radius > reach) return false;
      if (len > 1e-7f) {
        normal = (1.f / len) * dv;
      } else {
        normal = hint - s.c;
        if (normal.Normalize() < 1e-7f) normal.Set(0, -1);
      }
      dist = len - s.radius;
      return true;
    }
    case LocalShape::kSegment: {
      const b2Vec2 e = s.v2 - s.v1;
      const float ee = b2Dot(e, e);
      float u = ee > 0.f ? b2Dot(p - s.v1, e) / ee : 0.f;
      u = std::clamp(u, 0.f, 1.f);
      const b2Vec2 q = s.v1 + u * e;
      const b2Vec2 dv = p - q;
      const float len = dv.Length();
      if (len > reach) return false;
      if (len > 1e-7f) {
        normal = (1.f / len) * dv;
      } else {
        normal.Set(e.y, -e.x);
        if (normal.Normalize() < 1e-12f) normal.Set(0, -1);
        if (b2Dot(normal, hint - s.v1) < 0.f) normal = -normal;
      }
      dist = len;
      return true;
    }
  }
  return false;
}

}  // namespace

int BodyContacts::impulse_slot(b2Body* body) {
  for (size_t i = impulses_.size(); i-- > 0;)
    if (impulses_[i].body == body) return static_cast<int>(i);
  impulses_.push_back({body, b2Vec2(0, 0), 0.f, false});
  return static_cast<int>(impulses_.size()) - 1;
}

void BodyContacts::solve(b2World& world, ParticleStore& s, const NeighbourGrid& grid,
                         const ContactParams& cp, RigidContacts& rigid) {
  const int n = s.size();
  if (n == 0) return;
  const float r_px = cp.radius_px;
  const float r_m = px_to_m(r_px);

  // The box of every particle's motion this step, and the longest motion.
  // The box of every particle's motion this step, its longest motion, and how far any
  // particle is from where the grid holds it.
  float min_x = 1e30f, min_y = 1e30f, max_x = -1e30f, max_y = -1e30f, travel2 = 0, slack2 = 0;
  for (int i = 0; i < n; ++i) {
    min_x = std::min(min_x, std::min(s.x[i], s.x0[i]));
    min_y = std::min(min_y, std::min(s.y[i], s.y0[i]));
    max_x = std::max(max_x, std::max(s.x[i], s.x0[i]));
    max_y = std::max(max_y, std::max(s.y[i], s.y0[i]));
    const float dx = s.x[i] - s.x0[i], dy = s.y[i] - s.y0[i];
    travel2 = std::max(travel2, dx * dx + dy * dy);
    const float gx = s.x[i] - cp.grid_x[i], gy = s.y[i] - cp.grid_y[i];
    slack2 = std::max(slack2, gx * gx + gy * gy);
  }
  const float margin = r_px + std::sqrt(travel2) + std::sqrt(slack2);
  b2AABB box;
  box.lowerBound.Set(px_to_m(min_x - margin), px_to_m(min_y - margin));
  box.upperBound.Set(px_to_m(max_x + margin), px_to_m(max_y + margin));
  fixtures_.clear();
  Query query;
  query.out = &fixtures_;
  world.QueryAABB(&query, box);

  // A chain is reported once per child; keep each fixture once, in the order first reported.
  {
    order_.clear();
    for (size_t i = 0; i < fixtures_.size(); ++i)
      order_.push_back({reinterpret_cast<uintptr_t>(fixtures_[i]), static_cast<int>(i)});
    std::sort(order_.begin(), order_.end());
    firsts_.clear();
    for (size_t i = 0; i < order_.size(); ++i)
      if (i == 0 || order_[i].first != order_[i - 1].first) firsts_.push_back(order_[i].second);
    std::sort(firsts_.begin(), firsts_.end());
    seen_.clear();
    for (int i : firsts_) seen_.push_back(fixtures_[static_cast<size_t>(i)]);
  }

  impulses_.clear();
  const float dt = cp.dt;
  const float inv_mp = 1.f / cp.particle_mass;

  for (b2Fixture* fixture : seen_) {
    b2Body* body = fixture->GetBody();
    const bool dynamic = body->GetType() == b2_dynamicBody;
    const b2Transform xf = body->GetTransform();
    b2Transform xf0 = xf;
    if (body->GetType() != b2_staticBody) {
      // Pose at the start of the step: integrated back with the body's velocities.
      const float a0 = body->GetAngle() - dt * body->GetAngularVelocity();
      xf0.q.Set(a0);
      const b2Vec2 c0 = body->GetWorldCenter() - dt * body->GetLinearVelocity();
      xf0.p = c0 - b2Mul(xf0.q, body->GetLocalCenter());
    }
    const float friction = std::clamp(0.1f * fixture->GetFriction(), 0.f, 0.5f);
    float inv_mass = 0, inv_inertia = 0;
    b2Vec2 centre = body->GetWorldCenter();
    if (dynamic) {
      const float mass = body->GetMass();
      inv_mass = mass > 0 ? 1.f / mass : 0.f;
      const b2Vec2 lc = body->GetLocalCenter();
      const float inertia = body->GetInertia() - mass * b2Dot(lc, lc);
      inv_inertia = inertia > 0 ? 1.f / inertia : 0.f;
    }
    int slot = -1;

    const b2Shape* shape = fixture->GetShape();
    const int children = shape->GetChildCount();
    b2EdgeShape edge;
    for (int child = 0; child < children; ++child) {
      LocalShape ls;
      switch (shape->GetType()) {
        case b2Shape::e_circle: {
          auto* c = static_cast<const b2CircleShape*>(shape);
          ls.type = LocalShape::kCircle;
          ls.c = c->m_p;
          ls.radius = c->m_radius;
          break;
        }
        case b2Shape::e_polygon: {
          auto* p = static_cast<const b2PolygonShape*>(shape);
          ls.type = LocalShape::kPolygon;
          ls.v = p->m_vertices;
          ls.n = p->m_normals;
          ls.count = p->m_count;
          ls.radius = p->m_radius;
          break;
        }
        case b2Shape::e_edge: {
          auto* e = static_cast<const b2EdgeShape*>(shape);
          ls.type = LocalShape::kSegment;
          ls.v1 = e->m_vertex1;
          ls.v2 = e->m_vertex2;
          break;
        }
        case b2Shape::e_chain: {
          static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
          ls.type = LocalShape::kSegment;
          ls.v1 = edge.m_vertex1;
          ls.v2 = edge.m_vertex2;
          break;
        }
        default:
          continue;
      }
      b2AABB a1, a0;
      shape->ComputeAABB(&a1, xf, child);
      shape->ComputeAABB(&a0, xf0, child);
      a1.Combine(a0);
      const float lo_x = m_to_px(a1.lowerBound.x), lo_y = m_to_px(a1.lowerBound.y);
      const float hi_x = m_to_px(a1.upperBound.x), hi_y = m_to_px(a1.upperBound.y);
      if (hi_x + margin < min_x || lo_x - margin > max_x || hi_y + margin < min_y ||
          lo_y - margin > max_y)
        continue;

      grid.for_each_in_box(lo_x - margin, lo_y - margin, hi_x + margin, hi_y + margin, [&](int i) {
        if (s.flags[i] & kWall) return;
        const int rs = rigid.slot.empty() ? -1 : rigid.slot[static_cast<size_t>(i)];
        if (rs >= 0) rigid.place(i, s.x[i], s.y[i]);
        // The particle's swept box against the shape's.
        const float px0 = s.x0[i], py0 = s.y0[i], px1 = s.x[i], py1 = s.y[i];
        if (std::max(px0, px1) + r_px < lo_x || std::min(px0, px1) - r_px > hi_x ||
            std::max(py0, py1) + r_px < lo_y || std::min(py0, py1) - r_px > hi_y)
          return;
        const b2Vec2 w0(px_to_m(px0), px_to_m(py0)), w1(px_to_m(px1), px_to_m(py1));
        const b2Vec2 l0 = b2MulT(xf0, w0), l1 = b2MulT(xf, w1);
        b2Vec2 l = l1;
        float t;
        b2Vec2 nrm;
        bool moved = false;
        if (ray_cast(ls, l0, l1, t, nrm)) {
          // Stop at the crossing, keep the slide along the surface unless that slide would
          // cross the shape again (into a corner).
          const b2Vec2 hit = l0 + t * (l1 - l0) + kEpsilon * nrm;
          b2Vec2 rest = l1 - hit;
          const float rn = b2Dot(rest, nrm);
          if (rn < 0.f) rest -= rn * nrm;
          l = hit + rest;
          float t2;
          b2Vec2 n2;
          if (ray_cast(ls, hit, l, t2, n2)) l = hit;
          moved = true;
        }
        const b2Vec2 ccd_world = b2Mul(xf, l) - w1;
        b2Vec2 push_world(0, 0), settle_world(0, 0);
        b2Vec2 contact = b2Mul(xf, l);
        float dist;
        b2Vec2 cn;
        if (closest(ls, l, l0, r_m, dist, cn) && dist < r_m) {
          const float pen = r_m - dist;
          // Only the part of the overlap that this step's approach made gives speed (it takes
          // the approach away); overlap the particle already had, as in a fill laid too close
          // to a wall, is removed by position alone and sends nothing flying.
          const float approach = std::max(0.f, -b2Dot(l - l0, cn));
          const float settle = std::max(0.f, pen - approach);
          b2Vec2 lp = l + (pen - settle) * cn;
          // Coulomb friction on the slide relative to the surface, in proportion to the push.
          b2Vec2 slide = lp - l0;
          slide -= b2Dot(slide, cn) * cn;
          const float sl = slide.Length();
          if (sl > 1e-9f) lp -= (std::min(sl, friction * pen) / sl) * slide;
          push_world = b2Mul(xf.q, lp - l);
          const b2Vec2 cn_world = b2Mul(xf.q, cn);
          settle_world = settle * cn_world;
          contact = b2Mul(xf, l) - dist * cn_world;
          if (dynamic) {
            const float rn = b2Cross(contact - centre, cn_world);
            const float inv_eff = inv_mass + inv_inertia * rn * rn;
            const float share = inv_mp / (inv_mp + inv_eff);
            push_world *= share;
            settle_world *= share;
          }
          moved = true;
        }
        if (!moved) return;
        b2Vec2 delta = ccd_world + push_world;  // metres, the part that changes speed
        if (rs >= 0) {
          // The whole group moves (see RigidPose); the position impulse P takes the place of
          // the particle's own push in the reaction below.
          RigidPose& pose = rigid.poses[static_cast<size_t>(rs)];
          const b2Vec2 d = delta + settle_world;
          const float len = d.Length();
          if (len < 1e-9f) return;
          const b2Vec2 nd = (1.f / len) * d;
          const float rx = px1 - pose.cx, ry = py1 - pose.cy;
          const float rn = rx * nd.y - ry * nd.x;
          const float impulse = len / (pose.inv_count + rn * rn * pose.inv_inertia);
          pose.cx += m_to_px(impulse * nd.x) * pose.inv_count;
          pose.cy += m_to_px(impulse * nd.y) * pose.inv_count;
          pose.angle += m_to_px(impulse) * rn * pose.inv_inertia;
          rigid.place(i, s.x[i], s.y[i]);
          delta = (impulse * b2Dot(delta, nd) / len) * nd;
        } else {
          s.x[i] += m_to_px(delta.x + settle_world.x);
          s.y[i] += m_to_px(delta.y + settle_world.y);
          s.x0[i] += m_to_px(settle_world.x);
          s.y0[i] += m_to_px(settle_world.y);
        }
        if (dynamic) {
          // The particle gained m * delta / dt; the body takes the opposite.
          if (slot < 0) slot = impulse_slot(body);
          const b2Vec2 j = (-cp.particle_mass / dt) * delta;
          impulses_[static_cast<size_t>(slot)].linear += j;
          impulses_[static_cast<size_t>(slot)].angular += b2Cross(contact - centre, j);
        }
      });
    }
  }
  // Bodies under water keep being pushed, so they are woken: a sleeping body would ignore it.
  for (const BodyImpulse& bi : impulses_) {
    bi.body->ApplyLinearImpulseToCenter(bi.linear, true);
    bi.body->ApplyAngularImpulse(bi.angular, true);
  }
}

}  // namespace dp::particles
