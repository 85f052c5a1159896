// The six bodies of the pick-and-drop scene: each waits still (physics off) until the player
// picks one, which is parked above the water at (512, 500); the scene's timer then drops the
// picked body and closes the choice. The choice is the mechanisms' game-wide `select_obj`
// (MechanismState): one flag per body, all 0 while nothing is picked, all 1 once the choice is
// closed.
#pragma once
#include <array>

#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

class Game;
class MechanismState;

DP_KIND_NAME(kMetalBoxKind, "metal_box");
DP_KIND_NAME(kHalfMetalBoxKind, "half_metal_box");
DP_KIND_NAME(kBallKind, "ball");
DP_KIND_NAME(kBallHalfKind, "ball_half");
DP_KIND_NAME(kBallHalf1Kind, "ball_half1");
DP_KIND_NAME(kHalfMetalBox1Kind, "half_metal_box1");
DP_KIND_NAME(kPickDropSceneKind, "pick_drop_cntrl");

// The kind of each selection flag, index 0 to 5.
inline constexpr std::array<const char*, 6> kSelectableKinds{
    kMetalBoxKind, kHalfMetalBoxKind, kBallKind, kBallHalfKind, kBallHalf1Kind, kHalfMetalBox1Kind};

// Where a picked body waits for the drop.
inline constexpr Vec2 kPickedBodyPlace{512, 500};

// Nothing picked yet.
void open_selection(MechanismState& s);
// Drops the picked body (the first flag, in index order, that is 1) and closes the choice.
// Without a pick nothing drops, and the choice is closed all the same.
void close_selection(Game& game);

// A body that a press picks. The flag index is fixed by the kind.
class SelectableBody : public Entity {
 public:
  explicit SelectableBody(int flag) : flag_(flag) {}
  void on_create() override { set_physics(false); }
  void on_press(MouseButton b) override;
  int flag() const { return flag_; }
  // This body was picked (the scene drops it when it closes the choice).
  bool picked() const { return picked_; }

 protected:
  // Picks this body when nothing is picked yet; true when it did.
  bool pick();

 private:
  int flag_;
  bool picked_ = false;
};

template <int Flag>
class SelectableAs : public SelectableBody {
 public:
  SelectableAs() : SelectableBody(Flag) {}
};
using MetalBox = SelectableAs<0>;
using HalfMetalBox = SelectableAs<1>;
using BallHalf = SelectableAs<3>;
using BallHalf1 = SelectableAs<4>;
using HalfMetalBox1 = SelectableAs<5>;

// `ball`: one of the six only where its layout says so (field "pick" 1, as in the Archimedes
// scene); anywhere else a press drops it.
class Ball : public SelectableBody {
 public:
  Ball() : SelectableBody(2) {}
  void on_press(MouseButton b) override;
};

// `pick_drop_cntrl`: the scene that owns the choice. On creation it opens the choice; when its
// timer fires (field "drop_after", 500 frames by default) it drops the picked body and closes
// the choice. Scenes that measure what the drop does derive from it (their kinds take it as
// parent) and hear of the pick through body_picked().
class PickDropScene : public Entity {
 public:
  static constexpr int kDropTimer = 0;
  static constexpr int kDefaultDropAfter = 500;
  void on_create() override;
  void on_timer(int timer) override;
  // A body has just been picked and parked.
  virtual void body_picked() {}
};

}  // namespace dp
