// The physics adapter: units at the interface, fixture and joint handles, joints, mass.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"
#include "platform/units.h"

namespace dp {
namespace {

// Checks PhysicsWorld and the free body functions against hand-worked mechanics: bodies are built
// at room positions, stepped for a fixed number of frames, then read back. Positions are in pixels
// at 32 to the metre and angles read back in degrees, while forces are in Newtons and motor speeds
// in m/s or rad/s. Joints and bound fixtures are reached through integer handles, so several tests
// check that a dead or refused handle does nothing. The step is fixed at 1/60 s, which makes 60
// frames one simulated second.
constexpr float kDt = 1.f / 60.f;

// The test framework builds a new object for each TEST_F, so each starts with an empty world and
// no handles from another test.
class PhysicsWorldTest : public ::testing::Test {
 protected:
  // A body with no fixtures of its own at a room position.
  b2Body* body_at(Vec2 p, BodyType type) {
    // The 32 px square is 1 m by 1 m, so density 1 gives a dynamic body a mass of 1 kg, and the
    // expected values below rely on that. Damping is zeroed because any drag would pull the motion
    // away from the plain formulas.
    PhysicsProps props;
    props.shape = BodyShape::Box;
    props.box_w = 32;
    props.box_h = 32;
    props.type = type;
    props.density = 1;
    props.linear_damping = 0;
    props.angular_damping = 0;
    return world.create_body(props, {}, p, 0, 7);
  }
  // The mass follows from the radius: 16 px is 0.5 m, so the ball weighs pi / 4, about 0.785 kg.
  // Tests that need the mass read it from the body.
  b2Body* ball_at(Vec2 p, float radius_px) {
    PhysicsProps props;
    props.shape = BodyShape::Circle;
    props.radius = radius_px;
    props.type = BodyType::Dynamic;
    props.density = 1;
    props.linear_damping = 0;
    props.angular_damping = 0;
    return world.create_body(props, {}, p, 0, 8);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.step(kDt);
  }
  PhysicsWorld world;
};

TEST_F(PhysicsWorldTest, FreeFallIsTenMetresPerSecondSquaredInPixels) {
  b2Body* b = body_at({100, 0}, BodyType::Dynamic);
  EXPECT_EQ(PhysicsWorld::owner_of(b), 7);
  // The velocity is updated before the position, so the fall is g dt^2 n (n + 1) / 2: with n = 60
  // that is 5.08 m, or about 162.7 px, inside the 4 px tolerance.
  run(60);
  // s = g t^2 / 2 = 5 m = 160 px after one second (semi-implicit Euler lands a little further).
  EXPECT_NEAR(body_position(b).y, 160.f, 4.f);
  EXPECT_NEAR(body_position(b).x, 100.f, 1e-3f);
  EXPECT_NEAR(body_velocity(b).y, 320.f, 1.f);  // 10 m/s
}

TEST_F(PhysicsWorldTest, PrismaticMotorAtFiveCrossesThreeHundredTwentyPixelsInTwoSeconds) {
  b2Body* ground = body_at({0, 0}, BodyType::Static);
  b2Body* wall = body_at({100, 100}, BodyType::Dynamic);
  wall->SetGravityScale(0);
  PrismaticJointDesc d{.a = ground, .b = wall, .anchor = {100, 100}, .axis = {1, 0}};
  d.enable_motor = true;
  d.motor_speed = 5;
  // Reaching 5 m/s within one step takes 1 kg * 5 / (1/60) = 300 N, so this cap never holds the
  // motor back.
  d.max_motor_force = 1e5f;
  d.enable_limit = true;
  d.lower_px = 0;
  d.upper_px = 320;
  int j = world.create_prismatic_joint(d);
  ASSERT_NE(j, kNoJoint);
  // One second at 5 m/s is 5 m, or 160 px. The 70 further frames would carry the wall to about 347
  // px, so the reading of 320 shows the limit at work.
  run(60);
  EXPECT_NEAR(world.joint_translation(j), 160.f, 3.f);
  run(70);
  EXPECT_NEAR(world.joint_translation(j), 320.f, 2.f);  // held by the upper limit
  EXPECT_NEAR(body_position(wall).x, 420.f, 2.f);
  // This is the speed asked for, not the actual one: the wall is at rest against its limit by now.
  EXPECT_FLOAT_EQ(world.motor_speed(j), 5.f);
}

TEST_F(PhysicsWorldTest, RevoluteMotorTurnsClockwiseOnScreen) {
  b2Body* ground = body_at({0, 0}, BodyType::Static);
  b2Body* arm = body_at({200, 200}, BodyType::Dynamic);
  arm->SetGravityScale(0);
  RevoluteJointDesc d{.a = ground, .b = arm, .anchor = {200, 200}};
  d.enable_motor = true;
  d.motor_speed = 1;  // rad/s
  d.max_motor_torque = 1e4f;
  int j = world.create_revolute_joint(d);
  const Vec2 tip0 = body_world_point(arm, {50, 0});
  // Half a second at 1 rad/s turns the arm 0.5 rad, about 28.6 degrees, which lowers a point 50 px
  // from the pivot by about 24 px.
  run(30);
  // Clockwise with y down: a point right of the pivot moves down the screen.
  EXPECT_GT(body_world_point(arm, {50, 0}).y, tip0.y + 10);
  EXPECT_NEAR(world.joint_angle(j), 0.5f * 180.f / b2_pi, 2.f);
  EXPECT_NEAR(body_rotation(arm), world.joint_angle(j), 1e-3f);
  EXPECT_NEAR(body_angular_velocity(arm), 180.f / b2_pi, 1.f);

  // Live changes: reverse the motor, then lock it with limits around the current angle.
  ASSERT_TRUE(world.set_motor_speed(j, -2));
  // At -2 rad/s the arm turns back a full radian, from 0.5 to about -0.5 rad, so the angle changes
  // sign.
  run(30);
  EXPECT_LT(world.joint_angle(j), 0.f);
  // Limits are in degrees although the motor speed is in radians per second. Equal limits leave
  // one permitted angle, and the arm, near -28.6 degrees, has to be brought back to it.
  ASSERT_TRUE(world.set_limits(j, -10, -10));
  ASSERT_TRUE(world.enable_limit(j, true));
  // With no torque left the motor stops driving at -2 rad/s, so the limit alone decides where the
  // arm settles.
  ASSERT_TRUE(world.set_max_motor_torque(j, 0));
  run(30);
  EXPECT_NEAR(world.joint_angle(j), -10.f, 1.f);
  EXPECT_FALSE(world.set_max_motor_force(j, 5)) << "a revolute joint has no force motor";
}

TEST_F(PhysicsWorldTest, TwoPinJointsHoldAWallAndCarryItsWeight) {
  b2Body* pin = body_at({116, 116}, BodyType::Static);
  b2Body* wall = body_at({116, 116}, BodyType::Dynamic);
  // One pin would let the wall swing about it; two pins 22 px apart also fix its angle.
  int j1 = world.create_revolute_joint({.a = wall, .b = pin, .anchor = {105, 116}});
  int j2 = world.create_revolute_joint({.a = wall, .b = pin, .anchor = {127, 116}});
  ASSERT_NE(j1, j2);
  run(120);
  EXPECT_NEAR(body_position(wall).x, 116.f, 0.1f);
  EXPECT_NEAR(body_position(wall).y, 116.f, 0.2f);
  EXPECT_NEAR(body_rotation(wall), 0.f, 0.1f);
  // Together the joints push the pin down with the wall's weight, m g Newtons.
  const float weight = wall->GetMass() * kGravity;
  // Two pins constrain the wall more than its three freedoms need, so how the load splits between
  // them is not determined. Only the sum is compared, about 10 N for the 1 kg wall, and its sign
  // is dropped.
  const float fy = world.reaction_force(j1).y + world.reaction_force(j2).y;
  EXPECT_NEAR(std::abs(fy), weight, 0.05f * weight);
}

TEST_F(PhysicsWorldTest, HandlesDieWithTheirBodyAndStaleHandlesAreRefused) {
  b2Body* a = body_at({0, 0}, BodyType::Static);
  b2Body* b = body_at({50, 0}, BodyType::Dynamic);
  int f = world.bind_polygon(b, {{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {});
  int j = world.create_distance_joint({.a = a, .b = b, .anchor_a = {0, 0}, .anchor_b = {50, 0}});
  ASSERT_NE(f, kNoFixture);
  ASSERT_TRUE(world.joint_exists(j));
  // Box2D destroys a body's fixtures and joints along with it, so the handle tables must drop
  // their entries at the same moment or they would keep dangling pointers. The calls below must
  // then refuse the old numbers without touching the freed objects.
  world.destroy_body(b);
  EXPECT_FALSE(world.joint_exists(j));
  EXPECT_EQ(world.fixture(f), nullptr);
  EXPECT_FALSE(world.remove_fixture(f));
  EXPECT_FALSE(world.destroy_joint(j));
  EXPECT_FALSE(world.set_motor_speed(j, 1));
  EXPECT_EQ(world.joint_count(), 0);
  // Body a still has the box it was created with, so this counts bound fixtures only, not the
  // shape made by create_body.
  EXPECT_EQ(world.fixture_handle_count(), 0);
  EXPECT_FALSE(world.destroy_joint(kNoJoint));
  // Box2D requires two different bodies for a joint, so the adapter has to turn down a repeated or
  // null body before passing it on.
  EXPECT_EQ(world.create_revolute_joint({.a = a, .b = a, .anchor = {}}), kNoJoint);
  EXPECT_EQ(world.create_revolute_joint({.a = a, .b = nullptr, .anchor = {}}), kNoJoint);

  // Explicit removal, once.
  b2Body* c = body_at({0, 100}, BodyType::Dynamic);
  int g = world.bind_polygon(c, {{0, 0}, {10, 0}, {10, 4}}, {});
  int k = world.create_revolute_joint({.a = a, .b = c, .anchor = {0, 100}});
  EXPECT_TRUE(world.remove_fixture(g));
  EXPECT_FALSE(world.remove_fixture(g));
  EXPECT_TRUE(world.destroy_joint(k));
  EXPECT_FALSE(world.destroy_joint(k));
  // A number that came back into use would let a stale handle reach somebody else's fixture.
  EXPECT_NE(g, f) << "handles are not reused";
}

TEST_F(PhysicsWorldTest, PolygonsBoxTwoCannotHoldAreRefused) {
  struct Case {
    const char* what;
    std::vector<Vec2> points;
    bool ok;
  };
  // Box2D polygons take at most eight corners and need some area. Corners that coincide, or nearly
  // so, count once: the closed quad's five points leave four, while the points 0.001 px apart
  // leave only two and are refused. Either winding is accepted.
  const Case cases[] = {
      {"quad", {{0, 0}, {10, 0}, {10, 4}, {0, 4}}, true},
      {"quad repeating its first corner", {{0, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}}, true},
      {"clockwise on screen", {{0, 0}, {0, 4}, {10, 4}, {10, 0}}, true},
      {"collinear", {{0, 0}, {5, 0}, {10, 0}}, false},
      {"two distinct corners", {{0, 0}, {10, 0}, {10, 0.001f}, {0, 0}}, false},
      {"two points", {{0, 0}, {10, 0}}, false},
      {"nine corners", {{0, 0}, {4, -2}, {8, -3}, {12, -3}, {16, -2}, {20, 0}, {16, 2}, {8, 3},
                        {4, 2}}, false},
  };
  b2Body* b = body_at({0, 0}, BodyType::Dynamic);
  for (const Case& c : cases) {
    // All cases share one body, and each accepted polygon stays on it, so the fixture count and
    // mass are taken afresh before every attempt and compared as differences.
    int fixtures = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    const float mass = b->GetMass();
    int h = world.bind_polygon(b, c.points, {.density = 1});
    int after = 0;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++after;
    EXPECT_EQ(h != kNoFixture, c.ok) << c.what;
    EXPECT_EQ(after - fixtures, c.ok ? 1 : 0) << c.what;
    if (!c.ok) {
      // A refusal must leave the body untouched; a substitute shape would show up as extra mass.
      EXPECT_FLOAT_EQ(b->GetMass(), mass) << c.what << ": no stand-in box";
    }
  }
}

TEST_F(PhysicsWorldTest, BoundStripCarriesItsMaterialAndDamping) {
  b2Body* b = body_at({0, 0}, BodyType::Dynamic);
  Material m{.density = 4, .restitution = 0, .friction = 2, .linear_damping = 0.3f,
             .angular_damping = 0.4f};
  int h = world.bind_polygon(b, {{32, 0}, {0, 0}, {0, -32}, {32, -32}}, m);
  b2Fixture* f = world.fixture(h);
  ASSERT_NE(f, nullptr);
  EXPECT_FLOAT_EQ(f->GetDensity(), 4);
  EXPECT_FLOAT_EQ(f->GetFriction(), 2);
  // Box2D keeps damping on the body, not on the fixture, so binding the strip replaces the zero
  // damping that body_at had set.
  EXPECT_FLOAT_EQ(b->GetLinearDamping(), 0.3f);
  EXPECT_FLOAT_EQ(b->GetAngularDamping(), 0.4f);
  // The box of the kind (1 m^2, density 1) plus the strip (1 m^2, density 4).
  EXPECT_NEAR(b->GetMass(), 5.f, 1e-3f);
}

TEST_F(PhysicsWorldTest, ChainsHoldFromBothSidesWhicheverWayTheyAreDrawn) {
  // All four combinations of point order and approach side must stop the ball, so contact may not
  // depend on the direction in which the chain is listed.
  for (bool reversed : {false, true}) {
    for (bool from_below : {false, true}) {
      PhysicsWorld w;
      PhysicsProps ground_props;
      ground_props.shape = BodyShape::Box;
      ground_props.box_w = ground_props.box_h = 1;
      // The ground sits at the origin unrotated, so the chain's points are the same numbers in
      // body and room coordinates.
      b2Body* ground = w.create_body(ground_props, {}, {0, 0}, 0, 1);
      std::vector<Vec2> pts{{0, 300}, {200, 300}, {400, 300}};
      if (reversed) std::reverse(pts.begin(), pts.end());
      ASSERT_NE(w.bind_chain(ground, pts, false, {}), kNoFixture);
      PhysicsProps ball;
      ball.shape = BodyShape::Circle;
      ball.radius = 8;
      ball.type = BodyType::Dynamic;
      b2Body* b = w.create_body(ball, {}, {200, from_below ? 340.f : 260.f}, 0, 2);
      if (from_below) b->SetGravityScale(-1);  // falls up the screen
      // The ball starts 40 px from the chain and has 32 px, or 1 m, to fall before it touches,
      // which takes about 0.45 s; the two seconds leave time to come to rest. Its centre then lies
      // one radius from the line: 300 - 8 = 292 or 300 + 8 = 308.
      for (int i = 0; i < 120; ++i) w.step(kDt);
      const float y = body_position(b).y;
      EXPECT_NEAR(y, from_below ? 308.f : 292.f, 1.f)
          << "reversed " << reversed << " from below " << from_below;
    }
  }
}

TEST_F(PhysicsWorldTest, ChainsMergeClosePointsAndNeedEnoughOfThem) {
  b2Body* g = body_at({0, 0}, BodyType::Static);
  // The two points are 0.01 px apart and merge into one, which makes no segment. The loop on the
  // next line has only two distinct corners, one short of the three it needs.
  EXPECT_EQ(world.bind_chain(g, {{0, 0}, {0.01f, 0}}, false, {}), kNoFixture);
  EXPECT_EQ(world.bind_chain(g, {{0, 0}, {10, 0}, {0, 0}}, true, {}), kNoFixture);
  int open = world.bind_chain(g, {{0, 0}, {0.01f, 0}, {10, 0}, {20, 5}}, false, {});
  // One handle covers every segment of a chain. Here four points merge to three and give two
  // segments; the loop below drops its repeated corner and gives three.
  EXPECT_EQ(world.fixtures(open).size(), 2u);
  int loop = world.bind_chain(g, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, true, {});
  EXPECT_EQ(world.fixtures(loop).size(), 3u);
}

TEST_F(PhysicsWorldTest, MassPropsRoundTripWithTheCentreMoved) {
  b2Body* b = body_at({100, 100}, BodyType::Dynamic);
  MassProps m = body_mass(b);
  EXPECT_NEAR(m.mass, 1.f, 1e-4f);           // 1 m x 1 m at density 1
  EXPECT_NEAR(m.inertia, 1.f / 6.f, 1e-4f);  // m (w^2 + h^2) / 12
  EXPECT_NEAR(m.centre.x, 0.f, 1e-4f);
  m.centre = {-5, 0};
  // Only the centre changes: mass and inertia must come back as given. The body stands at x 100,
  // so a centre 5 px to its left lies at 95 in the room.
  set_body_mass(b, m);
  MassProps back = body_mass(b);
  EXPECT_NEAR(back.mass, m.mass, 1e-4f);
  EXPECT_NEAR(back.inertia, m.inertia, 1e-4f);
  EXPECT_NEAR(back.centre.x, -5.f, 1e-3f);
  EXPECT_NEAR(body_world_centre(b).x, 95.f, 1e-3f);
  // Resetting works the mass out from the fixtures again, which discards the shifted centre.
  reset_body_mass(b);
  EXPECT_NEAR(body_mass(b).centre.x, 0.f, 1e-4f);
}

TEST_F(PhysicsWorldTest, ImpulsesAndForcesInGameUnits) {
  b2Body* b = body_at({0, 0}, BodyType::Dynamic);  // 1 kg
  b->SetGravityScale(0);
  // Pushing through the centre of mass adds no spin, so 2 N s on 1 kg becomes 2 m/s of plain
  // motion.
  apply_impulse(b, {2, 0}, body_world_centre(b));
  EXPECT_NEAR(body_velocity(b).x, 64.f, 1e-3f);  // 2 m/s
  // Without this the speed from the impulse would remain beneath the force check.
  set_body_velocity(b, {0, 0});
  apply_force_to_centre(b, {0, 60});  // 60 N for one step: dv = F dt / m = 1 m/s
  world.step(kDt);
  EXPECT_NEAR(body_velocity(b).y, 32.f, 1e-3f);
  // An off-centre push turns the body: pushing the right edge down turns it clockwise.
  apply_impulse(b, {0, 1}, body_world_point(b, {16, 0}));
  EXPECT_GT(body_angular_velocity(b), 0.f);
  set_body_transform(b, {10, 20}, 90);
  EXPECT_NEAR(body_rotation(b), 90.f, 1e-4f);
  // A quarter turn clockwise carries the local point (10, 0) to (0, 10), and adding the position
  // (10, 20) gives y = 30.
  EXPECT_NEAR(body_world_point(b, {10, 0}).y, 30.f, 1e-3f);
  apply_force(nullptr, {1, 1}, {0, 0});  // no body: nothing happens
  // A null body reads as position zero.
  EXPECT_EQ(body_position(nullptr).x, 0.f);
}

TEST_F(PhysicsWorldTest, WheelJointSpringAndMotor) {
  b2Body* chassis = body_at({200, 100}, BodyType::Static);
  b2Body* wheel = ball_at({200, 150}, 16);
  // The axis is vertical, so gravity acts along the spring and the sag can be measured as joint
  // translation.
  WheelJointDesc d{.a = chassis, .b = wheel, .anchor = {200, 150}, .axis = {0, 1}};
  d.frequency_hz = 2;
  d.damping_ratio = 0.7f;
  d.enable_motor = true;
  d.motor_speed = 3;
  d.max_motor_torque = 100;
  int j = world.create_wheel_joint(d);
  auto* wj = static_cast<b2WheelJoint*>(world.joint(j));
  // k = m (2 pi f)^2 with the wheel's mass.
  const float m = wheel->GetMass();
  EXPECT_NEAR(wj->GetStiffness(), m * std::pow(2 * b2_pi * 2, 2), 1e-2f);
  run(120);
  EXPECT_NEAR(body_angular_velocity(wheel), 3 * 180.f / b2_pi, 1.f);
  // The spring sags under the wheel's weight: x = m g / k, in pixels.
  EXPECT_NEAR(world.joint_translation(j), m_to_px(m * kGravity / wj->GetStiffness()), 1.f);
  // Stiffness grows with the square of the frequency, so going from 2 to 4 Hz makes it four times
  // as large.
  ASSERT_TRUE(world.set_spring(j, 4, 0.7f));
  EXPECT_NEAR(wj->GetStiffness(), m * std::pow(2 * b2_pi * 4, 2), 1e-2f);
}

TEST_F(PhysicsWorldTest, DistanceJointRodAndSpring) {
  b2Body* top = body_at({100, 0}, BodyType::Static);
  b2Body* rod_end = ball_at({100, 100}, 8);
  b2Body* spring_end = ball_at({300, 100}, 8);
  // With no frequency given the joint is a rigid rod; the second one, at 1 Hz, is a spring that
  // stretches by about 0.253 m, or 8.1 px.
  int rod = world.create_distance_joint(
      {.a = top, .b = rod_end, .anchor_a = {100, 0}, .anchor_b = {100, 100}});
  int spring = world.create_distance_joint({.a = top, .b = spring_end, .anchor_a = {300, 0},
                                            .anchor_b = {300, 100}, .frequency_hz = 1,
                                            .damping_ratio = 1});
  run(240);
  EXPECT_NEAR(world.joint_length(rod), 100.f, 0.5f);
  // Critically damped at 1 Hz: stretches by m g / k = g / (2 pi)^2 metres.
  EXPECT_NEAR(world.joint_length(spring), 100.f + m_to_px(kGravity / std::pow(2 * b2_pi, 2)),
              1.f);
  // The length can change while the joint is live, and the rod pulls its ball up from 100 to 60
  // px.
  ASSERT_TRUE(world.set_length(rod, 60));
  run(60);
  EXPECT_NEAR(world.joint_length(rod), 60.f, 0.5f);
  EXPECT_FALSE(world.set_length(kNoJoint, 1));
}

TEST_F(PhysicsWorldTest, BodiesOfOneNegativeGroupPassThroughEachOther) {
  // With gravity off, contact between the circles is all that could move them.
  world.world().SetGravity({0, 0});
  auto pair = [&](int group, float x) {
    PhysicsProps props;
    props.shape = BodyShape::Circle;
    props.radius = 10;
    props.type = BodyType::Dynamic;
    props.group = group;
    b2Body* a = world.create_body(props, {}, {x, 100}, 0, 1);
    // Centres 5 px apart with radii of 10 px overlap by 15 px. Colliding circles are pushed out to
    // about 20 px, and the check for more than 19 allows the small overlap the solver may leave.
    b2Body* b = world.create_body(props, {}, {x + 5, 100}, 0, 2);
    return std::pair{a, b};
  };
  // Box2D never collides fixtures that share a negative group, so this pair keeps its 5 px gap.
  // The pairs stand 300 px apart and cannot disturb each other.
  auto [ga, gb] = pair(-1, 100);  // a rope's links
  auto [na, nb] = pair(0, 400);   // any two bodies
  run(30);
  EXPECT_NEAR(body_position(gb).x - body_position(ga).x, 5, 0.01);
  EXPECT_GT(body_position(nb).x - body_position(na).x, 19);
}

TEST_F(PhysicsWorldTest, ClearForgetsEveryHandle) {
  b2Body* a = body_at({0, 0}, BodyType::Static);
  b2Body* b = body_at({40, 0}, BodyType::Dynamic);
  world.bind_polygon(b, {{0, 0}, {10, 0}, {10, 4}}, {});
  int j = world.create_revolute_joint({.a = a, .b = b, .anchor = {20, 0}});
  // Clearing destroys the bodies too, so a and b dangle from here on and only the handle may still
  // be asked about.
  world.clear();
  EXPECT_EQ(world.world().GetBodyCount(), 0);
  EXPECT_FALSE(world.joint_exists(j));
  EXPECT_EQ(world.fixture_handle_count(), 0);
}

}  // namespace
}  // namespace dp
