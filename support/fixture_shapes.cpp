/*
 * Builds Box2D fixtures from shapes given in room px, turning their points into the body's local
 * metres before attaching them.
 */
#include "support/fixture_shapes.h"

#include "platform/units.h"

namespace dp::support {

namespace {

b2Fixture* attach(b2Body* body, const b2Shape& shape, float density, float friction) {
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.density = density;
  fd.friction = friction;
  return body->CreateFixture(&fd);
}

b2Vec2 local(const b2Body* body, b2Vec2 room_px) {
  return body->GetLocalPoint(b2Vec2(px_to_m(room_px.x), px_to_m(room_px.y)));
}

}  // namespace

b2Fixture* add_box_fixture(b2Body* body, float x0, float y0, float x1, float y1, float density, float friction) {
  b2PolygonShape s;
  const b2Vec2 c = local(body, b2Vec2(0.5f * (x0 + x1), 0.5f * (y0 + y1)));
  // Turned back by the body's angle, so the box stays axis-aligned in the room even on a rotated
  // body.
  s.SetAsBox(px_to_m(0.5f * (x1 - x0)), px_to_m(0.5f * (y1 - y0)), c, -body->GetAngle());
  return attach(body, s, density, friction);
}

b2Fixture* add_strip_fixture(b2Body* body, b2Vec2 a, b2Vec2 b, float density, float friction) {
  const b2Vec2 d = b - a;
  b2Vec2 n(d.y, -d.x);
  n.Normalize();
  // Points the normal toward smaller y: a level segment at y = 100 gets its far edge at y = 96.
  if (n.y > 0) n = -n;
  b2Vec2 pts[4] = {a, b, b + 4.f * n, a + 4.f * n};
  for (auto& p : pts) p = local(body, p);
  b2PolygonShape s;
  s.Set(pts, 4);
  return attach(body, s, density, friction);
}

}  // namespace dp::support
