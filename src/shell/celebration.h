// The confetti of a won level: a burst of coloured paper strips and drops of water thrown up
// from the catch box, tumbling and falling under their own light gravity for about two
// seconds. It is only a picture: nothing of the game touches it, and it touches nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/random.h"
#include "platform/types.h"

namespace dp {

class Renderer;

class Celebration {
 public:
  static constexpr int kPieces = 110;
  static constexpr int kLifeFrames = 130;

  // Throws a new burst from `from` (the same seed gives the same burst).
  void burst(Vec2 from, uint64_t seed);
  // Moves every piece on by one frame; pieces that have lived out their time go.
  void step();
  void draw(Renderer& r) const;
  bool active() const { return !pieces_.empty(); }
  int pieces() const { return static_cast<int>(pieces_.size()); }

 private:
  struct Piece {
    Vec2 at, velocity;
    float angle = 0, spin = 0;
    Rgb colour;
    bool drop = false;  // a round drop of water instead of a paper strip
    int age = 0;
  };
  std::vector<Piece> pieces_;
  Random random_;
};

}  // namespace dp
