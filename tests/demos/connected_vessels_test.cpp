// The communicating vessels: the water poured into the left tube stands at one height in all
// four tubes once it has settled; the levels and their lines read what the water does.
#include <gtest/gtest.h>

#include <algorithm>

#include "demo_fixture.h"
#include "demos/connected_vessels.h"
#include "platform/render/renderer.h"

namespace dp::testing {
namespace {

constexpr const char* kRoom = "room_demo_connected_vessels";

ConnectedVesselsScene& scene(Harness& h) {
  auto* s = scene_of<ConnectedVesselsScene>(h, kConnectedVesselsSceneKind);
  EXPECT_NE(s, nullptr);
  return *s;
}

bool reddish(Rgba p) { return p.r > 200 && p.g < 60 && p.b < 60; }

TEST(ConnectedVessels, ATubeWithoutWaterShowsTheLevelOfParticleZero) {
  Harness h(kRoom);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  h.run(3);  // three particles, all still above the left tube
  ConnectedVesselsScene& s = scene(h);
  const float y0 = s.list.read(h.game->particles(), 0).y;
  const float top = std::min({y0, s.list.read(h.game->particles(), 1).y, s.list.read(h.game->particles(), 2).y});
  EXPECT_FLOAT_EQ(s.levels()[0].y(), top) << "the left tube takes the highest of its particles";
  for (size_t t = 1; t < 4; ++t) EXPECT_FLOAT_EQ(s.levels()[t].y(), y0) << "tube " << t + 1;
}

TEST(ConnectedVessels, TheLevelLinesAppearWithThe800thParticle) {
  Harness h(kRoom);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  ConnectedVesselsScene& s = scene(h);
  // Left of the glass the first line is the only thing that can be red.
  auto line_pixel = [&] {
    return h.game->render().screen().at(130, static_cast<int>(s.levels()[0].y()));
  };
  h.run(799);
  ASSERT_EQ(s.iCnt(), 799);
  EXPECT_FALSE(s.level_lines_shown());
  EXPECT_FALSE(reddish(line_pixel()));
  h.run(1);
  ASSERT_EQ(s.iCnt(), 800);
  EXPECT_TRUE(s.level_lines_shown());
  EXPECT_TRUE(reddish(line_pixel()));
}

TEST(ConnectedVessels, OnceSettledTheSurfacesInAllFourTubesStandWithin8PxOfOneAnother) {
  Harness h(kRoom);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  ConnectedVesselsScene& s = scene(h);
  // The feed stops at frame 801; the water settles in about ten seconds more.
  h.run(1800);
  float lo = 1e9f, hi = -1e9f;
  const Entity* vessel = h.game->first(kConnectedVesselsKind);
  ASSERT_NE(vessel, nullptr);
  for (size_t t = 0; t < 4; ++t) {
    const float y = s.levels()[t].y();
    // Risen into the tube, above the channel, and below its top: water, not particle 0.
    EXPECT_GT(y, vessel->y() + 20) << "tube " << t + 1;
    EXPECT_LT(y, vessel->y() + 254) << "tube " << t + 1;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  EXPECT_LE(hi - lo, 8.f);
  // Every particle is inside the glass (between the outer walls, above the floor).
  for (const ParticleReadBack& p : particles_of(h, s)) {
    EXPECT_GT(p.x, vessel->x());
    EXPECT_LT(p.x, vessel->x() + 727);
    EXPECT_LT(p.y, vessel->y() + 356);
  }
}

}  // namespace
}  // namespace dp::testing
