// What the mechanisms keep for the whole game: the direction flags of the push-button walls
// and the joint of the measuring stick.
#pragma once
#include "platform/game_state.h"
#include "platform/physics/physics_joints.h"

namespace dp {

class MechanismState : public GameState {
 public:
  // Where the next push of a button sends its walls: false toward the negative end of the
  // track, true toward the positive end (`L_R` for the `right_left` walls, `U_D` for `up_down`).
  bool L_R = false;
  bool U_D = false;
  int j1 = kNoJoint;  // the measuring stick's joint
};

}  // namespace dp
