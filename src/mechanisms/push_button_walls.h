// Push-button walls: each push on the button sends its walls to the other end of their track.
// `move_platform_button` drives the `right_left` walls (track -300 to 300), `up_down_platform`
// the `up_down` walls (-200 to 200). The flag `L_R` (or `U_D`) of the mechanisms' game-wide
// state says where the next push goes: false toward the negative end, true toward the positive
// end; the first wall to arrive flips it. The button shows frame 1 while its walls travel, frame 0 once they have arrived.
#pragma once

#include "mechanisms/mechanism_state.h"
#include "mechanisms/room_control.h"
#include "mechanisms/track_walls.h"
#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kRightLeftWallKind, "right_left");
DP_KIND_NAME(kUpDownPushWallKind, "up_down");
DP_KIND_NAME(kRightLeftButtonKind, "move_platform_button");
DP_KIND_NAME(kUpDownButtonKind, "up_down_platform");

// Which walls a button drives, and the game-wide flag they share.
struct PushTrack {
  const char* wall_kind;
  const char* button_kind;
  bool MechanismState::*flag;
  TrackLayout track;
};

class PushButton : public RoomControl {
 public:
  void on_create() override;
  void on_press(MouseButton b) override;

 protected:
  explicit PushButton(const PushTrack& track) : track_(track) {}

 private:
  const PushTrack& track_;
};

class PushWall : public TrackWall {
 public:
  void on_create() override;
  void on_step() override;

 protected:
  explicit PushWall(const PushTrack& track) : track_(track) {}

 private:
  const PushTrack& track_;
};

// `move_platform_button` and its `right_left` walls.
class RightLeftButton : public PushButton {
 public:
  RightLeftButton();
};
class RightLeftWall : public PushWall {
 public:
  RightLeftWall();
};

// `up_down_platform` and its `up_down` walls.
class UpDownButton : public PushButton {
 public:
  UpDownButton();
};
class UpDownPushWall : public PushWall {
 public:
  UpDownPushWall();
};

}  // namespace dp
