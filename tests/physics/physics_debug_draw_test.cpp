// The debug drawing outlines the world's shapes in room pixels, in the colour asked for.
#include <gtest/gtest.h>

#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"

namespace dp {
namespace {

TEST(PhysicsDebugDraw, OutlinesShapesAndJointsInOneColour) {
  Renderer r(200, 200);
  r.clear(colors::black, 1.f);
  PhysicsWorld world;
  PhysicsProps box;
  box.shape = BodyShape::Box;
  box.box_w = box.box_h = 64;
  b2Body* a = world.create_body(box, {}, {100, 100}, 0, 1);
  PhysicsProps ball;
  ball.shape = BodyShape::Circle;
  ball.radius = 10;
  ball.type = BodyType::Dynamic;
  b2Body* b = world.create_body(ball, {}, {100, 170}, 0, 2);
  world.create_distance_joint({.a = a, .b = b, .anchor_a = {100, 100}, .anchor_b = {100, 170}});
  world.debug_draw(r, colors::aqua);
  auto is = [&](int x, int y, Rgb c) {
    Rgba p = r.screen().at(x, y);
    return Rgb{p.r, p.g, p.b} == c;
  };
  // The box's edges at x 68 and 132, y 68 and 132; inside it stays dark except the joint line.
  EXPECT_TRUE(is(68, 90, colors::aqua) || is(67, 90, colors::aqua));
  EXPECT_TRUE(is(131, 90, colors::aqua) || is(132, 90, colors::aqua));
  EXPECT_TRUE(is(90, 68, colors::aqua) || is(90, 67, colors::aqua));
  EXPECT_TRUE(is(85, 85, colors::black));
  // The circle's rim 10 px around (100, 170), and the joint drawn between the anchors.
  EXPECT_TRUE(is(90, 170, colors::aqua) || is(89, 170, colors::aqua));
  EXPECT_TRUE(is(100, 150, colors::aqua) || is(99, 150, colors::aqua));
  EXPECT_TRUE(is(20, 20, colors::black));
}

TEST(PhysicsDebugDraw, OutlinesOneBodyAlone) {
  Renderer r(200, 200);
  r.clear(colors::black, 1.f);
  PhysicsWorld world;
  PhysicsProps box;
  box.shape = BodyShape::Box;
  box.box_w = box.box_h = 40;
  b2Body* drawn = world.create_body(box, {}, {60, 100}, 0, 1);
  world.create_body(box, {}, {140, 100}, 0, 2);
  PhysicsWorld::debug_draw_body(r, drawn, colors::red);
  auto is = [&](int x, int y, Rgb c) {
    Rgba p = r.screen().at(x, y);
    return Rgb{p.r, p.g, p.b} == c;
  };
  EXPECT_TRUE(is(40, 100, colors::red) || is(39, 100, colors::red));
  EXPECT_TRUE(is(120, 100, colors::black) && is(119, 100, colors::black)) << "the other body is not drawn";
  PhysicsWorld::debug_draw_body(r, nullptr, colors::red);  // no body, no drawing, no crash
}

}  // namespace
}  // namespace dp
