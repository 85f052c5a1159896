// Every game folder's kinds, for the game and for tests that run the whole game.
#pragma once
#include <vector>

#include "platform/game.h"

namespace dp {
std::vector<Game::Registrar> game_registrars();
}  // namespace dp
