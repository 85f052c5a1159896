// The catch box count, the one way every liquid controller that counts does it: each of its
// particles carries a flag, 1 while the particle was inside the catch box's counting zone at
// its latest test; a particle found inside with flag 0 adds one to the count, one found outside
// with flag 1 takes one off. The count is therefore the number of particles inside now.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace dp {

class Entity;
class Game;

class CatchZone {
 public:
  // The room's counting zones as they stand now; none without a catch box, and then nothing
  // is counted.
  explicit CatchZone(const Game& game);
  bool counting() const { return counting_; }
  bool contains(Vec2 p) const;
  // One particle's test.
  void count(Vec2 p, uint8_t& flag, int& cnt) const;

 private:
  bool counting_ = false;
  std::vector<const Entity*> zones_;
};

}  // namespace dp
