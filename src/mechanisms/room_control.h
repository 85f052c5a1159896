// A control the player presses in the room itself (a button or a stick), not in the level bar.
// A press on it is not the start of a line: while it is held, the line recorder ignores its
// samples, as it does while the go or reset button is held.
#pragma once

#include "platform/entity.h"

namespace dp {

class RoomControl : public Entity {
 public:
  void on_global_release(MouseButton b) override;
  bool held() const { return held_; }

 protected:
  // Called by the control's press handler.
  void hold();

 private:
  bool held_ = false;
};

}  // namespace dp
