// The title room's start-up and the continue button.
#pragma once
#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kTitleKind, "title");
DP_KIND_NAME(kContinueKind, "return");

// Starts the music, resets the game-wide switches, reads the progress and, 100 frames
// later, enters the furthest unlocked level.
class Title : public Entity {
 public:
  void on_create() override;
  void on_timer(int timer) override;
};

// Continue: the same room the title goes to.
class ContinueButton : public Entity {
 public:
  void on_press(MouseButton) override;
};

}  // namespace dp
