// Level completion and level stepping: the monitor that shows the catch box count and declares
// the level won at 100, the arrow to the next level, the arrow back to the first level and the
// congratulation of the closing room.
#pragma once
#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

class LiquidCount;

DP_KIND_NAME(kCompletionMonitorKind, "FPS_Measure_cntrl");
DP_KIND_NAME(kNextRoomArrowKind, "arrow_next_room");
DP_KIND_NAME(kFirstLevelArrowKind, "arrow_prev_room");
DP_KIND_NAME(kCongratulationKind, "last_room");

inline constexpr int kCompletionCount = 100;

// `FPS_Measure_cntrl`: in the rules of every frame of a main level it takes this frame's catch
// box count of the level's liquid controller and, at 100, declares the level won and puts up
// the arrow to the next level; in the draw it shows the count, the drop count and the points of
// the line, or that the level is completed.
class CompletionMonitor : public Entity {
 public:
  void on_create() override { level_completed = 0; }
  void on_rules() override;
  void on_draw(int view) override;
  void report_state(nlohmann::json& state) const override;
  int level_completed = 0;  // sticky for the room visit

 private:
  LiquidCount* water() const;
  LiquidCount* geyser() const;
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
