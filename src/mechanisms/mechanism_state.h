// What the mechanisms keep for the whole game: the direction flags of the push-button walls,
// the joint of the measuring stick and the choice of the pick-and-drop scene.
#pragma once
#include <array>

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
  // One flag (0 or 1) per body of the pick-and-drop scene (mechanisms/selectable_bodies.h).
  std::array<int, 6> select_obj{};

  // `select_obj` in the --state report.
  void report_state(const Game& game, nlohmann::json& globals) const override;
};

}  // namespace dp
