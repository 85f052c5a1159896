// What the progress file remembers of each main level besides the unlocking: the best catch
// box count the player has reached in it and whether it has been won. They are further keys of
// the progress file's section, "level.<N>.best" and "level.<N>.won" for level N, written
// atomically like the progress itself (Game::write_settings); the progress key is never
// touched by them.
#pragma once
#include <map>
#include <string>

namespace dp {

class Game;

struct LevelRecord {
  int best = 0;      // highest catch box count reached, 0 when never played
  bool won = false;  // the level has been completed at least once
  friend bool operator==(const LevelRecord&, const LevelRecord&) = default;
};

std::string level_best_key(int level);
std::string level_won_key(int level);

// The record of a level from the progress file's keys (as read_progress_keys gives them). A
// value that is not a whole number of the right range counts as nothing stored: a damaged best
// reads 0, a damaged won reads not won.
LevelRecord level_record_from(const std::map<std::string, std::string>& keys, int level);
LevelRecord read_level_record(const Game& game, int level);

// Keeps the better of what is stored and `seen`: the higher best, won once won. Writes only
// when that changes what is stored; true when the file holds it afterwards.
bool remember_level_record(const Game& game, int level, LevelRecord seen);

}  // namespace dp
