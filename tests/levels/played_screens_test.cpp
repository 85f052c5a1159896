// The screens of main levels played by their hint, frame after frame, are the ones the game
// drew before the drawing was made cheaper (the table below, recorded from that build): a cache
// that kept a picture after its body moved, its picture changed or the view moved shows here
// as a frame whose screen differs.
//
// The table holds a hash of every 60th screen of each level. A change meant to alter what the
// game draws (a level redesigned, a new look) calls for a new table: run this test with
// DP_RECORD_SCREENS=1 and it prints one, from the build it runs in.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/fnv.h"
#include "platform/render/renderer.h"
#include "support/game/hint_replay.h"

namespace dp::testing {
namespace {

constexpr long kFrames = 1800;
constexpr long kEvery = 60;

uint64_t screen_hash(const Surface& s) { return fnv_hash(s.data(), s.byte_size()); }

// Every kEvery-th screen of the level played by its hint (drawn from frame 6, go after).
std::vector<uint64_t> played_screens(const std::string& room) {
  Harness h(room);
  EXPECT_TRUE(h.game->ok()) << h.game->error();
  if (!h.game->ok()) return {};
  const Path* hint = hint_path_for_room(*h.game, room);
  EXPECT_NE(hint, nullptr) << room;
  if (!hint) return {};
  std::vector<uint64_t> shots;
  run_level(*h.game, hint_drawing_script(*hint, 6, nullptr), kFrames, false, [&](long frame) {
    if (frame % kEvery == 0) shots.push_back(screen_hash(h.game->render().screen_pixels()));
  });
  return shots;
}

struct Level {
  const char* room;
  std::vector<uint64_t> screens;  // frames 60, 120, ... 1800
};

// 02 and 08: two of the heaviest levels as played; 05: many tiles at rest and a
// stream; 16: turned pieces and the roof; 17: basin pieces turned by quarter turns; 19: the
// heaviest level, walls pushed by the flood.
const std::vector<Level>& recorded() {
  static const std::vector<Level> table = {
      {"room_Drizzlepot_02",
       {0x263cdd4b7ada8b47ull, 0xe3baebbef75eae5cull, 0x98a929beb9c1616eull,
        0x1c47ecc27d0765e8ull, 0x85c52f2bb4edc39full, 0x740064bdfa87b7f5ull,
        0xe2a4d3bac8a57950ull, 0x5f766bad5be711b1ull, 0x548a4f1fb214842full,
        0xdd857a765e53b1c3ull, 0xf0660bf48267f8ffull, 0x1b409c4ea481a8efull,
        0x8e915606a970cd5full, 0xe135c59cfdeb64daull, 0x8c8c2665cbb1fef6ull,
        0x424d9cbaea85deafull, 0x21e531425998d35full, 0xcccd46c88d07443cull,
        0xb7726747cf6c5dc5ull, 0x66ab80144d1269adull, 0x3371d8faf1057d4bull,
        0xd1aa30ccc6a21442ull, 0x8ae5496470e2f6bfull, 0x2eeb10cf3d154096ull,
        0x59f422bd2a4446b7ull, 0xa5f04f3844e771dbull, 0x350d2a5414b6385full,
        0xaf54ce8c3181a5ebull, 0x1e05f9e3b8fd8736ull, 0xfc4f5f05c66c6548ull}},
      {"room_Drizzlepot_05",
       {0x72b92eb672a29bd4ull, 0x7d1fd3501000a989ull, 0x3b53ad134ea9655eull,
        0x71ecbd3d6f7c9dc9ull, 0xfd37f66ed43065b8ull, 0xe4cc9c18a17bf97aull,
        0x1ab6a8ef4e63f9e2ull, 0x1f19ffc96a43f4eeull, 0xc1436baf309c0e79ull,
        0x9b4518ef2c4aea34ull, 0x80a33c9bf380856dull, 0xd9e1b0438627c224ull,
        0x63b023e6a60aec4cull, 0x4d0a565c7513b405ull, 0xb9c8bd07e110883eull,
        0xb8a22cb92c51daabull, 0x78cd868d2e45b904ull, 0x61512f05f29bf19aull,
        0x6d9a80c8c998f5caull, 0x310b715e9664ebc2ull, 0x4407e501ba8ce6a1ull,
        0x1f4a099180e6fd80ull, 0x772a8e081f6dee94ull, 0xc999e90e52da1311ull,
        0xc76425e7ec17eb01ull, 0x05a58bba5f1ff634ull, 0xe52a8aa1924ebc61ull,
        0xd84f0fed9b084960ull, 0xe4cbca3044a443f5ull, 0xeeb9d783099b95b7ull}},
      {"room_Drizzlepot_08",
       {0x58e24cb1821927b0ull, 0x1ac2cc9dd2a34ed8ull, 0x77bf33590c963cd4ull,
        0x7be3a30eaebbd7deull, 0x5cebbff2287c8b92ull, 0x9abcdd1cde35c7dcull,
        0x49d06fbd1a72a5edull, 0x197d0612119177c0ull, 0xe8d78d0a7bc4c77eull,
        0xef2275a1c65b57d0ull, 0x2c57750de9272c8cull, 0xbae43aa5ab240ee4ull,
        0x482a0a08649aeaf9ull, 0x20ddcdbf23b5c8c3ull, 0xbcad3b1cc104eafcull,
        0x74616cb60d7a1640ull, 0xec7b406870f2c78cull, 0x7784f3eb2193b88bull,
        0x8398c9e1d4b808bdull, 0x071076e2eb5fc200ull, 0xb13e082c83385847ull,
        0x1a556de72818ab76ull, 0x65890f72bcd9c60cull, 0x530eddaac9857fe5ull,
        0x0c32b8ea99876fc3ull, 0x28967329ededd725ull, 0x33c0f5c0ad9705e8ull,
        0x8ba35681ac345f28ull, 0x906bdecaa169d6afull, 0x21767208b1c3a742ull}},
      {"room_Drizzlepot_16",
       {0xba9c439f56616e19ull, 0xd3dc75196a815dd1ull, 0x3a806961664de440ull,
        0x038792767edfe06aull, 0x100ee2c163a523cfull, 0x95d6b17793ea1837ull,
        0x32bffe7de313cb6cull, 0x8522643f0859c2dcull, 0x84b173b4eae8e614ull,
        0xc5fc183a5a956f5bull, 0x2ec11a925a26ee60ull, 0xa01f6f34fb489bd8ull,
        0xf73505ed8f53c349ull, 0x939234ae5e0db5f6ull, 0x75d297d7ad5cb4acull,
        0x4de91bf00e3411a9ull, 0xcd4f699202b3c47dull, 0x2d88b737aab731c0ull,
        0x700b4c2ccac26faeull, 0x28860450d3fa3034ull, 0xc5155071ece206daull,
        0x8feb1ede4ad6c96cull, 0xd2b5581350ab23feull, 0x9716ed6f3bd44608ull,
        0x975219848d92357cull, 0x4bffbb0d9b660a93ull, 0x82b8a0bb02643d0full,
        0x49bf58c58ca7e01eull, 0x27fbddb871f8ddc5ull, 0xde31ebabfa9faff4ull}},
      {"room_Drizzlepot_17",
       {0x0c5914fe00e40a8eull, 0xe3aeea12e1b98c03ull, 0x27284ce783de6667ull,
        0x9c9ef1aea1590ad2ull, 0x8a7e213b76e8845bull, 0x90bdfe5cf055e786ull,
        0xe705c14d0b18a3feull, 0x761616b45a6f1ccaull, 0x3582329578c2d1cfull,
        0xafe3297b67d706f4ull, 0x1ad4cbaaaa77465dull, 0xc814475f28ff3545ull,
        0x3082b409ba071082ull, 0xf249812be98b5c70ull, 0x95b780b898ae2aa6ull,
        0x2ab122fa50f75a02ull, 0x47e5d4aecc84f12dull, 0x3622a7a07ab3d281ull,
        0x62e9170fbe7392a8ull, 0x04958c19e5cb0060ull, 0x68665237c9209df2ull,
        0xaa783e9b8b66aff2ull, 0xfec32862cb1c0e57ull, 0xe208185f56733027ull,
        0xe665da510b245200ull, 0x67b77654b1f94139ull, 0x700eb22e323beb1aull,
        0x4b87c32a6d21342eull, 0xf8aec1a5436880f7ull, 0x1e34112ffa24afd9ull}},
      {"room_Drizzlepot_19",
       {0x5f2f2f1c0f92c059ull, 0xf35d1c7bb4651992ull, 0xd4b94ad4ff5553ffull,
        0xb4ec2215dee3865bull, 0x913f43a710a6b8b9ull, 0x8867790294a89805ull,
        0x9b9da753f0da1a68ull, 0x3d94f879ec638e14ull, 0xae6a67489b8040fbull,
        0xb34500a64b8a15a2ull, 0x4f4b954c6a7cfc55ull, 0x819727358421d128ull,
        0xa21191e995e62842ull, 0xbe89a069fe0443abull, 0xd4c3486ab770425full,
        0x27f7c87ab5a5f3e2ull, 0x88f10d9f2c12388aull, 0xa088b9fce20f208cull,
        0x0e29dd71ecc2ef3dull, 0xbde11cccd1c49a04ull, 0x87c759d63a4a6829ull,
        0xe4a6192de9fc85b1ull, 0xdb66c44e0b3e95e7ull, 0x92e8e3c7bfb01621ull,
        0x7373c4bee3e8d348ull, 0x210454d64b3cb5c3ull, 0x9b9ffd9d714653cbull,
        0xab4fef34d7d3682dull, 0xc0f2fe422f7a1e58ull, 0xdddaddaae36da8c7ull}},
  };
  return table;
}

TEST(PlayedScreens, EveryLevelDrawsTheRecordedScreens) {
  if (std::getenv("DP_RECORD_SCREENS")) {
    for (const Level& level : recorded()) {
      const char* room = level.room;
      std::printf("{\"%s\",\n {", room);
      const std::vector<uint64_t> got = played_screens(room);
      for (size_t i = 0; i < got.size(); ++i)
        std::printf("%s0x%016llxull", i == 0 ? "" : i % 3 == 0 ? ",\n  " : ", ", static_cast<unsigned long long>(got[i]));
      std::printf("}},\n");
    }
    GTEST_SKIP() << "recorded";
  }
  ASSERT_FALSE(recorded().empty());
  for (const Level& level : recorded()) {
    const std::vector<uint64_t> got = played_screens(level.room);
    ASSERT_EQ(got.size(), level.screens.size()) << level.room;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i], level.screens[i]) << level.room << ", frame " << (i + 1) * kEvery;
  }
}

}  // namespace
}  // namespace dp::testing
