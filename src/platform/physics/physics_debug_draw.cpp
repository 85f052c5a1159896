// The debug drawing of the world: every shape, joint and centre of mass outlined in one colour
// over the renderer's line and circle primitives, in room pixels.
#include <box2d/box2d.h>

#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/units.h"

namespace dp {

namespace {

class RendererDraw : public b2Draw {
 public:
  RendererDraw(Renderer& r, Rgb colour, float alpha) : r_(r), colour_(colour), alpha_(alpha) {
    SetFlags(e_shapeBit | e_jointBit | e_centerOfMassBit);
  }

  // Box2D hands its own colours per body state; the whole drawing takes the one colour asked
  // for, so a level can show its physics in its own tint.
  void DrawPolygon(const b2Vec2* v, int32 n, const b2Color&) override { outline(v, n); }
  void DrawSolidPolygon(const b2Vec2* v, int32 n, const b2Color&) override { outline(v, n); }
  void DrawCircle(const b2Vec2& c, float radius, const b2Color&) override {
    r_.outline_circle(m_to_px(c.x), m_to_px(c.y), m_to_px(radius), colour_, alpha_);
  }
  void DrawSolidCircle(const b2Vec2& c, float radius, const b2Vec2& axis,
                       const b2Color&) override {
    DrawCircle(c, radius, b2Color(0, 0, 0));
    line(c, c + radius * axis);  // shows how the body has turned
  }
  void DrawSegment(const b2Vec2& a, const b2Vec2& b, const b2Color&) override { line(a, b); }
  void DrawTransform(const b2Transform& xf) override {
    const float k = px_to_m(6);  // a small cross at the centre of mass
    line(xf.p - k * xf.q.GetXAxis(), xf.p + k * xf.q.GetXAxis());
    line(xf.p - k * xf.q.GetYAxis(), xf.p + k * xf.q.GetYAxis());
  }
  void DrawPoint(const b2Vec2& p, float size, const b2Color&) override {
    r_.fill_circle(m_to_px(p.x), m_to_px(p.y), size / 2, colour_, alpha_);
  }

 private:
  void line(b2Vec2 a, b2Vec2 b) {
    r_.draw_line(m_to_px(a.x), m_to_px(a.y), m_to_px(b.x), m_to_px(b.y), 1.f, colour_, alpha_);
  }
  void outline(const b2Vec2* v, int32 n) {
    for (int32 i = 0; i < n; ++i) line(v[i], v[(i + 1) % n]);
  }
  Renderer& r_;
  Rgb colour_;
  float alpha_;
};

}  // namespace

void PhysicsWorld::debug_draw(Renderer& renderer, Rgb colour, float alpha) {
  RendererDraw draw(renderer, colour, alpha);
  world_.SetDebugDraw(&draw);
  world_.DebugDraw();
  world_.SetDebugDraw(nullptr);
}

void PhysicsWorld::debug_draw_body(Renderer& renderer, const b2Body* body, Rgb colour,
                                   float alpha) {
  if (!body) return;
  RendererDraw draw(renderer, colour, alpha);
  const b2Transform& xf = body->GetTransform();
  for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    const b2Shape* shape = f->GetShape();
    switch (shape->GetType()) {
      case b2Shape::e_circle: {
        const auto* c = static_cast<const b2CircleShape*>(shape);
        draw.DrawSolidCircle(b2Mul(xf, c->m_p), c->m_radius, xf.q.GetXAxis(), {});
        break;
      }
      case b2Shape::e_polygon: {
        const auto* p = static_cast<const b2PolygonShape*>(shape);
        b2Vec2 v[b2_maxPolygonVertices];
        for (int32 i = 0; i < p->m_count; ++i) v[i] = b2Mul(xf, p->m_vertices[i]);
        draw.DrawPolygon(v, p->m_count, {});
        break;
      }
      case b2Shape::e_edge: {
        const auto* e = static_cast<const b2EdgeShape*>(shape);
        draw.DrawSegment(b2Mul(xf, e->m_vertex1), b2Mul(xf, e->m_vertex2), {});
        break;
      }
      case b2Shape::e_chain: {
        const auto* ch = static_cast<const b2ChainShape*>(shape);
        for (int32 i = 0; i + 1 < ch->m_count; ++i)
          draw.DrawSegment(b2Mul(xf, ch->m_vertices[i]), b2Mul(xf, ch->m_vertices[i + 1]), {});
        break;
      }
      case b2Shape::e_typeCount: break;
    }
  }
}

}  // namespace dp
