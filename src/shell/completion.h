// Level completion and level stepping: the monitor that shows the catch box count and declares
// the level won at 100, the arrow to the next level, the arrow back to the first level and the
// congratulation of the closing room.
#pragma once
#include "platform/entity.h"

namespace dp {

inline constexpr int kCompletionCount = 100;

// `FPS_Measure_cntrl`.
class CompletionMonitor : public Entity {
 public:
  void on_create() override { level_completed = 0; }
  void on_draw(int view) override;
  void report_state(nlohmann::json& state) const override;
  int level_completed = 0;  // sticky for the room visit
};

// `arrow_next_room`.
class NextRoomArrow : public Entity {
 public:
  void on_press(MouseButton b) override;
};

// `arrow_prev_room`.
class FirstLevelArrow : public Entity {
 public:
  void on_press(MouseButton b) override;
};

// `last_room`.
class Congratulation : public Entity {
 public:
  void on_draw(int view) override;
};

}  // namespace dp
