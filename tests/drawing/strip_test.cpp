// The strip rule shared by every builder of thin bodies along a polyline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "drawing/strip.h"
#include "platform/physics/physics_world.h"
#include "platform/units.h"

namespace dp {
namespace {

struct StripCase {
  const char* what;
  Vec2 p, q;
  std::array<Vec2, 4> corners;  // in build order
};

// Twice the signed area by the shoelace formula; positive means clockwise on a y-down screen.
float twice_area(const std::array<Vec2, 5>& o) {
  float a = 0;
  for (int i = 0; i < 4; ++i) a += o[i].x * o[i + 1].y - o[i + 1].x * o[i].y;
  return a;
}

TEST(Strip, CornersOfTheRuleIncludingItsReplacedZeros) {
  const StripCase cases[] = {
      // A horizontal segment counts as falling by 1: the far edge leans.
      {"(0,0) to (3,0)", {0, 0}, {3, 0}, {{{3, 0}, {0, 0}, {1.26f, -3.79f}, {4.26f, -3.79f}}}},
      {"(3,0) to (0,0)", {3, 0}, {0, 0}, {{{3, 0}, {0, 0}, {-1.26f, -3.79f}, {1.74f, -3.79f}}}},
      // Terrain in an anchor's frame: (340,654)..(440,654) about the anchor (240,404).
      {"long horizontal", {100, 250}, {200, 250},
       {{{200, 250}, {100, 250}, {100.04f, 246.0f}, {200.04f, 246.0f}}}},
      // (300,500) then (300,400): straight up, the strip on the left, x 56..60.
      {"straight up", {60, 96}, {60, -4}, {{{60, -4}, {60, 96}, {56.0f, 95.96f}, {56.0f, -4.04f}}}},
      // The same drawn downward: on the right, x 60..64.
      {"straight down", {60, -4}, {60, 96},
       {{{60, 96}, {60, -4}, {64.0f, -4.04f}, {64.0f, 95.96f}}}},
  };
  for (const StripCase& c : cases) {
    const Strip s = make_strip(c.p, c.q);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(s.outline[i].x, c.corners[i].x, 0.01f) << c.what << " corner " << i;
      EXPECT_NEAR(s.outline[i].y, c.corners[i].y, 0.01f) << c.what << " corner " << i;
    }
    EXPECT_EQ(s.outline[4].x, s.outline[0].x) << c.what << ": the fifth point closes it";
    EXPECT_EQ(s.outline[4].y, s.outline[0].y) << c.what;
    EXPECT_GT(twice_area(s.outline), 0.f) << c.what << ": clockwise on screen";
  }
  EXPECT_NEAR(make_strip({0, 0}, {3, 0}).angle, std::atan(1.0 / 3.0), 1e-9);
}

TEST(Strip, SlantedSegmentsGetTheSameBandEitherWayAboveTheLine) {
  const std::pair<Vec2, Vec2> segments[] = {
      {{0, 0}, {30, -40}}, {{10, 10}, {40, 50}}, {{500, 300}, {380, 310}}, {{7, 9}, {8, 200}}};
  for (auto [p, q] : segments) {
    // The unit normal of the segment that points up the screen, times the width.
    float dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
    Vec2 n{dy / len, -dx / len};
    if (n.y > 0) n = n * -1.f;
    const Vec2 far_p = p + n * kStripWidth, far_q = q + n * kStripWidth;
    for (bool reversed : {false, true}) {
      const Strip s = reversed ? make_strip(q, p) : make_strip(p, q);
      for (Vec2 want : {p, q, far_p, far_q}) {
        bool found = std::any_of(s.outline.begin(), s.outline.begin() + 4, [&](Vec2 v) {
          return std::abs(v.x - want.x) < 1e-3f && std::abs(v.y - want.y) < 1e-3f;
        });
        EXPECT_TRUE(found) << "(" << p.x << "," << p.y << ")-(" << q.x << "," << q.y
                           << ") reversed " << reversed << " lacks (" << want.x << ","
                           << want.y << ")";
      }
      // Corners start at the end with the larger x.
      EXPECT_EQ(s.outline[0].x, std::max(p.x, q.x));
      EXPECT_GT(twice_area(s.outline), 0.f);
    }
  }
}

TEST(Strip, BindsToTheBodyInItsFrameWithTheMaterial) {
  PhysicsWorld world;
  PhysicsProps anchor;
  anchor.shape = BodyShape::Circle;
  anchor.radius = 1;
  anchor.type = BodyType::Dynamic;
  b2Body* body = world.create_body(anchor, {}, {240, 404}, 0, 1);
  double angle = -1;
  // Points 2.5 px apart, the closest the recorder keeps.
  int h = bind_strip(world, body, {0, 0}, {2.5f, 0}, kHeavyStripMaterial, &angle);
  ASSERT_NE(h, kNoFixture);
  EXPECT_NEAR(angle, std::atan(1 / 2.5), 1e-6);
  auto* poly = static_cast<const b2PolygonShape*>(world.fixture(h)->GetShape());
  ASSERT_EQ(poly->m_count, 4);
  EXPECT_FLOAT_EQ(world.fixture(h)->GetDensity(), 4.f);
  EXPECT_FLOAT_EQ(world.fixture(h)->GetFriction(), 2.f);
  // Every corner of the rule is a vertex, in metres in the body's frame.
  const Strip s = make_strip({0, 0}, {2.5f, 0});
  for (int i = 0; i < 4; ++i) {
    bool found = false;
    for (int v = 0; v < poly->m_count; ++v)
      found = found || (std::abs(m_to_px(poly->m_vertices[v].x) - s.outline[i].x) < 1e-3f &&
                        std::abs(m_to_px(poly->m_vertices[v].y) - s.outline[i].y) < 1e-3f);
    EXPECT_TRUE(found) << "corner " << i;
  }
}

}  // namespace
}  // namespace dp
