// Push-button walls: each push on the button sends its walls to the other end of their track.
// `move_platform_button` drives the `right_left` walls (track -300 to 300), `up_down_platform`
// the `up_down` walls (-200 to 200). The game-wide flag `L_R` (or `U_D`) says where the next
// push goes: 0 toward the negative end, 1 toward the positive end; the first wall to arrive
// flips it. The button shows frame 1 while its walls travel, frame 0 once they have arrived.
#pragma once

#include "mechanisms/room_control.h"
#include "mechanisms/track_walls.h"
#include "platform/entity.h"
#include "platform/globals.h"

namespace dp {

inline constexpr const char* kRightLeftWallKind = "right_left";
inline constexpr const char* kUpDownPushWallKind = "up_down";
inline constexpr const char* kRightLeftButtonKind = "move_platform_button";
inline constexpr const char* kUpDownButtonKind = "up_down_platform";

// Which walls a button drives, and the game-wide flag they share.
struct PushTrack {
  const char* wall_kind;
  const char* button_kind;
  int Globals::*flag;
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
