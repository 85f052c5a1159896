/*
 * Builds Box2D bodies and fixtures from pixel data, steps the world, and keeps two tables that
 * lead from int handles to live fixtures and joints. Pixel points are scaled, converted to metres
 * and checked for a usable shape before Box2D sees them. Each bound fixture and each joint also
 * carries its handle as user data, so table and object can find each other. Explicit removal
 * erases the table entry itself, while objects that die with their body are reported through the
 * destruction listener, which calls forget. Creating and destroying must happen outside step,
 * because Box2D locks the world while it steps.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/check.h"
#include "platform/units.h"

namespace dp {

namespace {

b2BodyType to_b2_type(BodyType t) {
  switch (t) {
    case BodyType::Dynamic: return b2_dynamicBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: break;
  }
  return b2_staticBody;
}

// Sprite pixels relative to the origin, scaled, in metres.
b2Vec2 local_metres(const BodyShapeSource& s, float px, float py) {
  // A negative scale mirrors the point across the origin, which also reverses a polygon's turning
  // order; the hull built later does not depend on that order.
  return {px_to_m(px * s.xscale), px_to_m(py * s.yscale)};
}

b2Vec2 to_m(Vec2 p) { return {px_to_m(p.x), px_to_m(p.y)}; }

// Twice the signed area of triangle o, a, b: positive when the path turns left in x-right, y-up
// terms, zero when the points lie on one line.
float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Points closer than Box2D's weld distance count as one; a closing repeat of the first point
// is dropped.
std::vector<b2Vec2> distinct_points(const std::vector<b2Vec2>& in) {
  // Compares with every point kept so far, not just the previous one, and the first of a close
  // group stays. That suits a polygon, where order and revisits carry no meaning, but not a chain,
  // which bind_chain merges in its own way.
  const float weld = 0.5f * b2_linearSlop;
  std::vector<b2Vec2> out;
  for (b2Vec2 p : in) {
    bool dup = false;
    for (b2Vec2 q : out)
      if (b2DistanceSquared(p, q) < weld * weld) dup = true;
    if (!dup) out.push_back(p);
  }
  return out;
}

// Area of the convex hull of the points (Andrew's monotone chain): sort by x then y, build the
// lower and the upper hull keeping only left turns, and sum the shoelace terms
//   A = 1/2 * sum_i (x_i y_{i+1} - x_{i+1} y_i).
// Also reports the number of hull corners.
float hull_area(std::vector<b2Vec2> p, int* corners) {
  // The point list must not be empty, since p.size() - 1 below would wrap around; callers check
  // for at least three points first.
  std::sort(p.begin(), p.end(), [](b2Vec2 a, b2Vec2 b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  std::vector<b2Vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // Walks back from the second-last point. t marks the end of the lower hull, so the upper pass
  // cannot pop its corners.
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The upper pass ends on the starting point again, so the last entry is dropped. A unit square
  // leaves k = 5 and n = 4, its shoelace terms sum to 2 and the area is 1.
  size_t n = k > 1 ? k - 1 : k;
  *corners = static_cast<int>(n);
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    b2Vec2 a = h[i], b = h[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  return 0.5f * std::abs(area);
}

}  // namespace

// Keeps the handle tables true when Box2D removes fixtures and joints with their body.
class PhysicsWorld::Listener : public b2DestructionListener {
 public:
  explicit Listener(PhysicsWorld* w) : world_(w) {}
  // Box2D calls these only for joints and fixtures that go down with a body, not for an explicit
  // DestroyJoint or DestroyFixture, which is why destroy_joint and remove_fixture erase their own
  // entries.
  void SayGoodbye(b2Joint* j) override { world_->forget(j); }
  void SayGoodbye(b2Fixture* f) override { world_->forget(f); }

 private:
  PhysicsWorld* world_;
};

PhysicsWorld::PhysicsWorld()
    : world_(b2Vec2(0.f, kGravity)), listener_(std::make_unique<Listener>(this)) {
  world_.SetDestructionListener(listener_.get());
}

// Members die in reverse order, so the listener and both tables are gone before world_ is.
// Detaching first leaves the world no pointer to a dead listener.
PhysicsWorld::~PhysicsWorld() { world_.SetDestructionListener(nullptr); }

b2Body* PhysicsWorld::create_body(const PhysicsProps& props, const BodyShapeSource& src,
                                  Vec2 pos_px, float rotation_cw_deg, EntityId owner) {
  if (props.shape == BodyShape::None) return nullptr;
  b2BodyDef def;
  def.type = to_b2_type(props.type);
  def.position = b2Vec2(px_to_m(pos_px.x), px_to_m(pos_px.y));
  def.angle = rotation_cw_deg * b2_pi / 180.f;
  def.linearDamping = props.linear_damping;
  def.angularDamping = props.angular_damping;
  def.fixedRotation = props.fixed_rotation;
  def.bullet = props.bullet;
  // The id travels as 32 unsigned bits and owner_of undoes the same casts, so the two must change
  // together.
  def.userData.pointer = static_cast<uintptr_t>(static_cast<uint32_t>(owner));
  b2Body* body = world_.CreateBody(&def);

  b2FixtureDef fd;
  fd.density = props.density;
  fd.friction = props.friction;
  fd.restitution = props.restitution;
  fd.isSensor = props.sensor;
  // Box2D keeps the group in 16 bits, so larger numbers would not survive the cast.
  fd.filter.groupIndex = static_cast<int16>(props.group);

  switch (props.shape) {
    case BodyShape::Box: {
      // The box is centred on the picture, which need not be centred on the origin.
      float w = props.box_w > 0 ? props.box_w : src.width;
      float h = props.box_h > 0 ? props.box_h : src.height;
      // With a 40 pixel wide sprite whose origin is at its left edge, cx is 20. At xscale -1
      // local_metres makes that -20, while the half width below uses the absolute scale and stays
      // positive.
      float cx = props.box_w > 0 ? 0.f : src.width / 2 - src.xorigin;
      float cy = props.box_h > 0 ? 0.f : src.height / 2 - src.yorigin;
      b2PolygonShape box;
      b2Vec2 c = local_metres(src, cx, cy);
      // SetAsBox takes half extents. The floor of 0.01 m keeps a tiny or zero-sized picture from
      // producing a box without area.
      box.SetAsBox(std::max(0.01f, px_to_m(w * std::abs(src.xscale) / 2)),
                   std::max(0.01f, px_to_m(h * std::abs(src.yscale) / 2)), c, 0.f);
      fd.shape = &box;
      body->CreateFixture(&fd);
      break;
    }
    case BodyShape::Circle: {
      b2CircleShape circle;
      float r = props.radius > 0 ? props.radius : src.width / 2;
      circle.m_radius = std::max(0.01f, px_to_m(r * std::abs(src.xscale)));
      fd.shape = &circle;
      body->CreateFixture(&fd);
      break;
    }
    case BodyShape::Polygon: {
      std::vector<b2Vec2> pts;
      for (Vec2 p : props.points) pts.push_back(local_metres(src, p.x, p.y));
      // Repeats go before the count is checked, so eight corners plus a closing repeat of the
      // first still pass.
      pts = distinct_points(pts);
      int corners = 0;
      // The count check must come first because hull_area needs points. If any test fails, the
      // body is still returned, just without a fixture.
      if (pts.size() >= 3 && pts.size() <= b2_maxPolygonVertices &&
          hull_area(pts, &corners) > b2_linearSlop * b2_linearSlop && corners >= 3) {
        b2PolygonShape poly;
        poly.Set(pts.data(), static_cast<int32>(pts.size()));
        fd.shape = &poly;
        body->CreateFixture(&fd);
      }
      break;
    }
    case BodyShape::None: break;
  }
  return body;
}

void PhysicsWorld::destroy_body(b2Body* body) {
  DP_ASSERT(!body || body->GetWorld() == &world_, "a body is destroyed by the world that made it");
  if (body) world_.DestroyBody(body);  // the listener forgets its fixtures and joints
}

void PhysicsWorld::clear() {
  b2Body* b = world_.GetBodyList();
  while (b) {
    // The next pointer is read first because DestroyBody frees b.
    b2Body* next = b->GetNext();
    world_.DestroyBody(b);
    b = next;
  }
  // The listener has already emptied the tables during the loop. The handle counters are not
  // reset, so handles from before the clear stay unknown instead of naming new objects.
  fixtures_.clear();
  joints_.clear();
}

void PhysicsWorld::step(float dt) {
  // A step of zero length does not overwrite the last real one, which reaction_force divides by.
  if (dt > 0) last_dt_ = dt;
  world_.Step(dt, kVelocityIterations, kPositionIterations);
}

EntityId PhysicsWorld::owner_of(const b2Body* body) {
  // Box2D 2.4.1 has no const GetUserData.
  auto* b = const_cast<b2Body*>(body);
  return static_cast<EntityId>(static_cast<uint32_t>(b->GetUserData().pointer));
}

void PhysicsWorld::touching_pairs(std::vector<std::pair<EntityId, EntityId>>* out) {
  out->clear();
  for (b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) {
    // A sensor contact counts as touching too. The list holds fixture pairs, so two bodies that
    // touch through several fixtures appear several times, in no fixed order of owners.
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    const b2Body* a = c->GetFixtureA()->GetBody();
    const b2Body* b = c->GetFixtureB()->GetBody();
    if (a == b) continue;
    out->emplace_back(owner_of(a), owner_of(b));
  }
}

// --- Fixtures ------------------------------------------------------------------------------

int PhysicsWorld::bind_shapes(b2Body* body, const std::vector<const b2Shape*>& shapes,
                              const Material& m) {
  DP_ASSERT(body && body->GetWorld() == &world_, "fixtures are bound to a body of this world");
  const int handle = next_fixture_++;
  DP_ASSERT(handle > 0 && !fixtures_.count(handle), "a fixture handle is new");
  // The reference stays valid through the loop because nothing else is inserted into the table
  // there.
  std::vector<b2Fixture*>& list = fixtures_[handle];
  for (const b2Shape* s : shapes) {
    b2FixtureDef fd;
    fd.shape = s;
    fd.density = m.density;
    fd.friction = m.friction;
    fd.restitution = m.restitution;
    fd.isSensor = m.sensor;
    fd.userData.pointer = static_cast<uintptr_t>(handle);
    // CreateFixture copies the shape, so callers may pass shapes that live on their own stack.
    list.push_back(body->CreateFixture(&fd));
  }
  // Damping is a property of the whole body: this replaces what create_body set, and the latest
  // binding wins.
  body->SetLinearDamping(m.linear_damping);
  body->SetAngularDamping(m.angular_damping);
  return handle;
}

int PhysicsWorld::bind_polygon(b2Body* body, const std::vector<Vec2>& points_px,
                               const Material& m) {
  if (!body) return kNoFixture;
  std::vector<b2Vec2> pts;
  for (Vec2 p : points_px) pts.push_back(to_m(p));
  pts = distinct_points(pts);
  if (pts.size() < 3 || pts.size() > b2_maxPolygonVertices) return kNoFixture;
  // Box2D turns a polygon whose hull collapses into a 2 m box without a word; refuse it here.
  int corners = 0;
  if (hull_area(pts, &corners) <= b2_linearSlop * b2_linearSlop || corners < 3)
    return kNoFixture;
  b2PolygonShape poly;
  // Set computes the convex hull itself, so either turning order works and points inside the hull
  // are dropped.
  poly.Set(pts.data(), static_cast<int32>(pts.size()));
  return bind_shapes(body, {&poly}, m);
}

int PhysicsWorld::bind_chain(b2Body* body, const std::vector<Vec2>& points_px, bool closed,
                             const Material& m) {
  if (!body) return kNoFixture;
  std::vector<b2Vec2> pts;
  for (Vec2 p : points_px) {
    b2Vec2 q = to_m(p);
    // Only neighbours are merged, so a path may cross itself or come back to an earlier point.
    if (pts.empty() || b2DistanceSquared(pts.back(), q) > b2_linearSlop * b2_linearSlop)
      pts.push_back(q);
  }
  // A closed chain gets its last edge from the wrap-around below, so a repeated first point at the
  // end would add an edge of almost no length.
  if (closed && pts.size() > 1 &&
      b2DistanceSquared(pts.front(), pts.back()) <= b2_linearSlop * b2_linearSlop)
    pts.pop_back();
  if (pts.size() < (closed ? 3u : 2u)) return kNoFixture;
  // Four points make three edges when open and four when closed, the last one running back to
  // point 0.
  const size_t edges = closed ? pts.size() : pts.size() - 1;
  // Sized once up front, because ptrs holds addresses into this vector and growing it would leave
  // them dangling.
  std::vector<b2EdgeShape> shapes(edges);
  std::vector<const b2Shape*> ptrs;
  for (size_t i = 0; i < edges; ++i) {
    shapes[i].SetTwoSided(pts[i], pts[(i + 1) % pts.size()]);
    ptrs.push_back(&shapes[i]);
  }
  return bind_shapes(body, ptrs, m);
}

bool PhysicsWorld::remove_fixture(int handle) {
  auto it = fixtures_.find(handle);
  if (it == fixtures_.end()) return false;
  // The list is moved out and the entry erased before anything is destroyed, so the handle is
  // already unknown when its fixtures go.
  std::vector<b2Fixture*> list = std::move(it->second);
  fixtures_.erase(it);
  for (b2Fixture* f : list) {
    DP_ASSERT(static_cast<int>(f->GetUserData().pointer) == handle, "a fixture carries its handle");
    f->GetBody()->DestroyFixture(f);
  }
  return true;
}

const std::vector<b2Fixture*>& PhysicsWorld::fixtures(int handle) const {
  // A shared empty list lets an unknown handle return a reference too. A reference to a real list
  // lasts only until that handle is removed.
  static const std::vector<b2Fixture*> none;
  auto it = fixtures_.find(handle);
  return it == fixtures_.end() ? none : it->second;
}

b2Fixture* PhysicsWorld::fixture(int handle) const {
  const auto& list = fixtures(handle);
  return list.empty() ? nullptr : list.front();
}

void PhysicsWorld::forget(b2Fixture* f) {
  const int handle = static_cast<int>(f->GetUserData().pointer);
  auto it = fixtures_.find(handle);
  // A body's own fixtures carry no handle (0); every bound one is in the table until removed.
  DP_ASSERT(handle == 0 || (it != fixtures_.end() &&
                            std::find(it->second.begin(), it->second.end(), f) != it->second.end()),
            "a bound fixture is in the handle table");
  if (it == fixtures_.end()) return;
  auto& list = it->second;
  // A chain's edges arrive one at a time when their body dies; the handle disappears with the last
  // of them.
  list.erase(std::remove(list.begin(), list.end(), f), list.end());
  if (list.empty()) fixtures_.erase(it);
}

// --- Joints --------------------------------------------------------------------------------

int PhysicsWorld::remember_joint(b2Joint* j) {
  const int handle = next_joint_++;
  DP_ASSERT(j && handle > 0 && !joints_.count(handle), "a joint handle is new");
  // The stored handle is how forget gets from the dying joint back to its table entry.
  j->GetUserData().pointer = static_cast<uintptr_t>(handle);
  joints_[handle] = j;
  return handle;
}

void PhysicsWorld::forget(b2Joint* j) {
  const int handle = static_cast<int>(j->GetUserData().pointer);
  DP_ASSERT(joints_.count(handle) && joints_.at(handle) == j, "a joint Box2D removes is in the handle table");
  // A joint dies with either of its bodies, so the handle may vanish although the other body lives
  // on.
  joints_.erase(handle);
}

bool PhysicsWorld::destroy_joint(int handle) {
  auto it = joints_.find(handle);
  if (it == joints_.end()) return false;
  b2Joint* j = it->second;
  // Erased here by hand, since DestroyJoint does not notify the listener.
  joints_.erase(it);
  world_.DestroyJoint(j);
  return true;
}

b2Joint* PhysicsWorld::joint(int handle) const {
  auto it = joints_.find(handle);
  DP_ASSERT(it == joints_.end() || static_cast<int>(it->second->GetUserData().pointer) == handle,
            "a joint carries its handle");
  return it == joints_.end() ? nullptr : it->second;
}

}  // namespace dp
