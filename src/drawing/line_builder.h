// The go, reset and start buttons of the drawn line. Go turns the line into one rigid body:
// it wakes the anchor, welds every point body to it and gives it one strip per segment, and
// breaks every go-breakable wall. Reset throws the line away and starts a new recorder a frame
// later.
#pragma once

#include "drawing/strip.h"
#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

class Game;

DP_KIND_NAME(kGoButtonKind, "phy_fixture_create");
DP_KIND_NAME(kResetButtonKind, "phy_fixture_destroy");
DP_KIND_NAME(kStartButtonKind, "start");

// How a button builds: the material of its strips, how far along the line it reaches and
// whether it breaks the go-breakable walls.
struct LineBuild {
  Material material = kHeavyStripMaterial;
  int welded_points = 199;  // the point bodies of points 0 .. welded_points - 1
  int strips = 199;         // the strips of segments 0 .. strips - 1
  bool breaks_walls = true;
};

// Builds the current recorder's line into a body. Sets `one_time_only` and the line's
// fixture_done when an anchor exists.
void build_line_body(Game& game, const LineBuild& how, int* one_time_only);

// The building itself, on the game's drawn line: switches on the point bodies of points
// 0 .. welded_points - 1, welds each to the anchor (rotation locked) and, with `strips_too`,
// binds one strip per segment 0 .. strips - 1 to the anchor, in its frame. Without an anchor
// only the point bodies wake. The angle of the last strip bound stays as the line's pair_angle.
void weld_and_build_strips(Game& game, Entity* anchor, bool strips_too, const LineBuild& how);

// `phy_fixture_create`.
class GoButton : public Entity {
 public:
  void on_create() override;
  void on_press(MouseButton b) override;
  int one_time_only = 0;
};

// `phy_fixture_destroy`.
class ResetButton : public Entity {
 public:
  void on_press(MouseButton b) override;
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
