// The go, reset and start buttons of the drawn line. Go turns the line into one rigid body:
// it wakes the anchor, welds every point body to it and gives it one strip per segment, and
// breaks every go-breakable wall. Reset throws the line away and starts a new recorder a frame
// later.
#pragma once
#include <array>

#include "drawing/strip.h"
#include "platform/entity.h"
#include "platform/globals.h"

namespace dp {

class Game;

// How a button builds: the material of its strips, how far along the line it reaches and
// whether it breaks the go-breakable walls.
struct LineBuild {
  Material material = kHeavyStripMaterial;
  int last_index = 199;  // point bodies inst_id[0..last] and segments 0..last
  bool breaks_walls = true;
};

// The points of a line as a recorder keeps them: point k at index k. A point is present when
// both of its coordinates are non-zero; a segment k..k+1 exists when both ends are present.
struct LinePointArrays {
  const std::array<float, kLinePointSlots>& x;
  const std::array<float, kLinePointSlots>& y;
  bool present(int k) const;
  bool segment_present(int k) const { return present(k) && present(k + 1); }
  Vec2 at(int k) const;
};

// Builds the current recorder's line into a body. Sets `one_time_only` and the game-wide
// fixture_done when an anchor exists.
void build_line_body(Game& game, const LineBuild& how, int* one_time_only);

// The building itself: switches on the point bodies inst_id[0..last], welds each to the anchor
// (rotation locked) and binds one strip per segment 0..last of `points` to the anchor, in its
// frame. Without an anchor only the point bodies wake; without points no strip is built.
void weld_and_build_strips(Game& game, Entity* anchor, const LinePointArrays* points,
                           const LineBuild& how);

// `phy_fixture_create`.
class GoButton : public Entity {
 public:
  void on_create() override;
  void on_press(MouseButton b) override;
  void on_global_release(MouseButton b) override;
  int one_time_only = 0;
};

// `phy_fixture_destroy`.
class ResetButton : public Entity {
 public:
  void on_press(MouseButton b) override;
  void on_global_release(MouseButton b) override;
  void on_timer(int timer) override;
};

// `start`: the older go button, lighter strips reaching only the first 100 segments, no sound,
// no button flag, no wall breaking.
class StartButton : public Entity {
 public:
  void on_create() override;
  void on_press(MouseButton b) override;
  int one_time_only = 0;
};

}  // namespace dp
