// State a game folder keeps for the whole game, across rooms, in an object of its own type
// (the drawn line, for one). A folder declares it with KindRegistry::add_game_state<T>(); the
// game makes one of each when it starts and hands it out as Game::state<T>().
#pragma once
#include <nlohmann/json_fwd.hpp>

namespace dp {

class Game;

class GameState {
 public:
  virtual ~GameState() = default;
  // Adds this state's values to the "globals" object of the --state report.
  virtual void report_state(const Game& /*game*/, nlohmann::json& /*globals*/) const {}
};

}  // namespace dp
