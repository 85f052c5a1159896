// Each scene prints its numbers at its own places and in its own colours (top left, and the
// draining flask's snapshots over its two zones).
#include <gtest/gtest.h>

#include <vector>

#include "harness.h"
#include "platform/render/renderer.h"

namespace dp::testing {
namespace {

constexpr Rgb kPurple{128, 0, 128};

struct Readout {
  float x, y;
  Rgb colour;
};

struct ReadoutCase {
  const char* room;
  int frames;
  std::vector<Readout> readouts;
};

// Some pixel of the number's first two characters has exactly its colour.
bool printed(const Surface& s, const Readout& r) {
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y) + 22; ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x) + 26; ++x) {
      const Rgba p = s.at(x, y);
      if (p.r == r.colour.r && p.g == r.colour.g && p.b == r.colour.b) return true;
    }
  return false;
}

class Readouts : public ::testing::TestWithParam<ReadoutCase> {};

TEST_P(Readouts, StandAtTheirPlacesInTheirColours) {
  const ReadoutCase& c = GetParam();
  Harness h(c.room);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  h.run(c.frames);
  const Surface& screen = h.game->render().screen();
  for (const Readout& r : c.readouts) EXPECT_TRUE(printed(screen, r)) << c.room << " at " << r.x << ", " << r.y;
  // And nothing of those colours where no number stands.
  for (const Readout& r : c.readouts) EXPECT_FALSE(printed(screen, {r.x + 400, r.y + 560, r.colour})) << c.room;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, Readouts,
    ::testing::Values(ReadoutCase{"room_demo_connected_vessels", 20,
                                  {{32, 32, colors::red}, {32, 72, colors::red}, {32, 92, colors::yellow},
                                   {32, 112, kPurple}, {32, 132, colors::white}}},
                      ReadoutCase{"room_demo_draining_flask", 60,
                                  {{32, 32, colors::red}, {32, 52, colors::red}, {32, 72, colors::red},
                                   {775, 52, colors::red}, {200, 52, colors::red}}},
                      ReadoutCase{"room_demo_lab_flask", 20, {{32, 32, colors::red}, {32, 52, colors::red}, {32, 82, colors::red}}},
                      ReadoutCase{"room_demo_globe_flask", 20,
                                  {{32, 32, colors::red}, {32, 52, colors::red}, {32, 82, colors::red}, {32, 100, colors::red}}}));

}  // namespace
}  // namespace dp::testing
