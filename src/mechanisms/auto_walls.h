// Automatic walls: a timer reverses their motor every 250 frames, and the direction lamp in the
// level bar shows where they are heading.
#pragma once
#include "mechanisms/track_walls.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kShiftAutoKind, "shift_auto");
DP_KIND_NAME(kUpDownAutoKind, "up_down_auto");
DP_KIND_NAME(kShiftUpDownAutoKind, "shift_up_down_auto");
DP_KIND_NAME(kDirectionLampKind, "dir_lamp");

inline constexpr int kAutoWallPeriod = 250;  // frames between two reversals

// Frames of the direction lamp.
enum LampFrame : int {
  kLampRight = 0,  // a horizontal automatic wall moves at +5
  kLampLeft = 1,   // ... at -5, or `shift_auto` starts at rest
  kLampDown = 2,   // a vertical automatic wall moves at +5
  kLampUp = 3,     // ... at -5, or `up_down_auto` starts at rest
};

// `dir_lamp`, created by the liquid controller when the level has automatic walls. All of
// them write the same lamp; the last write shows.
class DirectionLamp : public Entity {
 public:
  // The automatic walls were made before the lamp: it shows the frame the last of them chose.
  void on_create() override;
};

// What every automatic wall shares: the lamp frame it last chose, shown on the lamp when there
// is one.
class AutoWall : public TrackWall {
 public:
  int lamp_frame = -1;  // -1: it has not touched the lamp

 protected:
  void show_lamp(int frame);
};

// `shift_auto` and `up_down_auto`: from their start speed, -5 and +5 by turns every 250
// frames. The first reversal is always to -5. A wall starts at rest, or already moving at +5
// when its instance in the room file says so: `"fields": {"moving_at_start": true}`.
class ReversingAutoWall : public AutoWall {
 public:
  void on_create() override;
  void on_timer(int timer) override;
  int direction = 0;  // 0: the next reversal goes to -5; 1: to +5

 protected:
  ReversingAutoWall(const TrackLayout& track, int lamp_forward, int lamp_back, int lamp_at_rest)
      : track_(track), lamp_forward_(lamp_forward), lamp_back_(lamp_back), lamp_at_rest_(lamp_at_rest) {}

 private:
  TrackLayout track_;
  int lamp_forward_, lamp_back_, lamp_at_rest_;
};

inline constexpr const char* kMovingAtStartField = "moving_at_start";

class ShiftAutoWall : public ReversingAutoWall {
 public:
  ShiftAutoWall();
};

class UpDownAutoWall : public ReversingAutoWall {
 public:
  UpDownAutoWall();
};

// `shift_up_down_auto`: a wall that travels a loop. After a first rest of 250 frames: right at
// +5, up at -5, left at -5, down at +5, 250 frames each, and again. The horizontal and the
// vertical tracks are made anew at each turn, measured from where the wall then stands.
class LoopAutoWall : public AutoWall {
 public:
  void on_create() override;
  void on_timer(int timer) override;
  // The translation its gauge shows: the horizontal track while it has one, else the vertical.
  float gauge_translation() const;

  int jprism2 = kNoJoint;  // the vertical track
  int pair_triger = 0;     // 1 on the outward half of the loop (right, then up)
  int shift = 0;           // 0: the next turn goes horizontal; 1: vertical
};

}  // namespace dp
