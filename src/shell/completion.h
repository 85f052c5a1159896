// Level completion and level stepping: the monitor that shows the catch box count and declares
// the level won at 100, the arrow to the next level, the arrow back to the first level and the
// congratulation of the closing room.
#pragma once
#include "platform/entity.h"
#include "platform/kind.h"
#include "shell/celebration.h"

namespace dp {

class LiquidCount;

DP_KIND_NAME(kCompletionMonitorKind, "FPS_Measure_cntrl");
DP_KIND_NAME(kNextRoomArrowKind, "arrow_next_room");
DP_KIND_NAME(kFirstLevelArrowKind, "arrow_prev_room");
DP_KIND_NAME(kCongratulationKind, "last_room");

inline constexpr int kCompletionCount = 100;

// `FPS_Measure_cntrl`: in the rules of every frame of a main level it takes this frame's catch
// box count of the level's liquid controller and, at 100, declares the level won, throws the
// confetti from the catch box and puts up the arrow to the next level; in the draw it shows
// the count, the drop count and the points of the line, or that the level is completed. It
// keeps the level's best count and its win in the progress file (shell/level_records.h): at the
// win, and when the visit ends with a better count than the one stored.
class CompletionMonitor : public Entity {
 public:
  void on_create() override;
  void on_step() override { celebration.step(); }
  void on_rules() override;
  void on_draw(int) override {}
  // The texts and the confetti are drawn after everything else, so no wall hides them.
  void on_draw_end(int view) override;
  void on_room_end() override;
  void report_state(nlohmann::json& state) const override;
  int level_completed = 0;  // sticky for the room visit
  int best_count = 0;       // highest count of this visit
  Celebration celebration;

 private:
  LiquidCount* water() const;
  LiquidCount* geyser() const;
  Vec2 catch_box_top() const;
  bool keeps_record() const;
  void celebrate();
  void capture_thumbnail();
  int stored_best_ = 0;  // what the progress file held at the start of the visit
  bool thumbnail_due_ = false;  // the first win: the level page's picture is taken this frame
};

// `arrow_next_room`: pulses gently, to say where to go on.
class NextRoomArrow : public Entity {
 public:
  void on_press(MouseButton b) override;
  void on_step() override { ++age; }
  void on_draw(int view) override;
  float pulse_scale() const;
  int age = 0;
};

// `arrow_prev_room`.
class FirstLevelArrow : public Entity {
 public:
  void on_press(MouseButton b) override;
};

// `last_room`: the congratulation of the closing room, with a burst of confetti now and then.
class Congratulation : public Entity {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw(int view) override;
  Celebration celebration;

 private:
  int age_ = 0;
};

}  // namespace dp
