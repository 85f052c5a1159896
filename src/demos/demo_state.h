// Game-wide state of the demonstration scenes: the handles of the chains a scene bound to its
// vessel most recently, in the order the scene lists them (`fixture_bind`, `fixture_bind1` to
// `fixture_bind4`). kNoFixture where a scene binds fewer than five.
#pragma once
#include <array>

#include "platform/game_state.h"
#include "platform/physics/physics_world.h"

namespace dp {

struct DemoState : GameState {
  std::array<int, 5> fixture_bind{kNoFixture, kNoFixture, kNoFixture, kNoFixture, kNoFixture};
  void report_state(const Game& game, nlohmann::json& globals) const override;
};

}  // namespace dp
