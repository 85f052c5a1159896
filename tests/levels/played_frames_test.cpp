// A main level played with its hint gives, frame after frame, the screens of the reference
// drawing path: whatever the renderer keeps from one frame to the next (the backdrop, the
// pictures laid over it) changes no pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "harness.h"
#include "platform/fnv.h"
#include "platform/render/renderer.h"
#include "support/game/hint_replay.h"

namespace dp::testing {
namespace {

uint64_t screen_hash(const Surface& s) { return fnv_hash(s.data(), s.byte_size()); }

std::vector<uint64_t> played_screens(const std::string& room, bool fast, long frames) {
  Harness h(room);
  EXPECT_TRUE(h.game->ok()) << h.game->error();
  if (!h.game->ok()) return {};
  h.game->render().set_fast_paths(fast);
  const Path* hint = hint_path_for_room(*h.game, room);
  EXPECT_NE(hint, nullptr);
  if (!hint) return {};
  std::vector<uint64_t> shots;
  run_level(*h.game, hint_drawing_script(*hint, 6, nullptr), frames, false,
            [&](long) { shots.push_back(screen_hash(h.game->render().screen_pixels())); });
  return shots;
}

TEST(PlayedFrames, EveryScreenMatchesTheReferencePath) {
  // Level 16: the bar, a still backdrop, water in a tank and a basin; level 17: turned pieces.
  for (const char* room : {"room_Drizzlepot_16", "room_Drizzlepot_17"}) {
    const std::vector<uint64_t> want = played_screens(room, false, 200), got = played_screens(room, true, 200);
    ASSERT_EQ(want.size(), got.size()) << room;
    for (size_t f = 0; f < want.size(); ++f) ASSERT_EQ(want[f], got[f]) << room << ", frame " << f;
  }
}

}  // namespace
}  // namespace dp::testing
