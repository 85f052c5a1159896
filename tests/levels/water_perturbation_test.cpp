// How the level tests and the level tool read a perturbation of the water (DP_PERTURB_WATER,
// tool_level_check --perturb): every word understood, anything else refused with a reason, so
// a typo never plays the plain water in its place.
#include <gtest/gtest.h>

#include "support/game/headless.h"

namespace dp {
namespace {

TEST(WaterPerturbation, ReadsItsWordsAndRefusesAnythingElse) {
  struct Good { const char* text; particles::Perturbation want; };
  for (const Good& c : {
           Good{"", {}},
           Good{"offset=0.25,0", {.offset_x = 0.25f}},
           Good{"offset=-0.3,0.1", {.offset_x = -0.3f, .offset_y = 0.1f}},
           Good{"jitter=0.001 seed=3", {.jitter = 0.001f, .seed = 3}},
           Good{"  seed=4294967295   offset=1,2 jitter=0 ", {.offset_x = 1, .offset_y = 2, .seed = 4294967295u}},
       }) {
    particles::Perturbation got{.offset_x = 9, .jitter = 9, .seed = 9};
    std::string why;
    ASSERT_TRUE(parse_water_perturbation(c.text, &got, &why)) << c.text << ": " << why;
    EXPECT_EQ(got.offset_x, c.want.offset_x) << c.text;
    EXPECT_EQ(got.offset_y, c.want.offset_y) << c.text;
    EXPECT_EQ(got.jitter, c.want.jitter) << c.text;
    EXPECT_EQ(got.seed, c.want.seed) << c.text;
  }
  for (const char* bad : {"offset=0.25", "offset=a,1", "offset=1,2,3", "offset=1,nan", "jitter=-1",
                          "jitter=", "jitter=0.1px", "seed=-1", "seed=4294967296", "seed=x",
                          "jiter=0.1", "0.25,0"}) {
    particles::Perturbation got{.offset_x = 9};
    std::string why;
    EXPECT_FALSE(parse_water_perturbation(bad, &got, &why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
    EXPECT_EQ(got.offset_x, 9.f) << bad << ": changed on failure";
  }
}

}  // namespace
}  // namespace dp
