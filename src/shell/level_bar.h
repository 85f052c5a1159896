// The level bar: restart, go, reset, home, hint and music buttons along the bottom of every
// playable room, the level number, the keys that work during play, and the view follower of
// wide rooms.
#pragma once
#include <array>

#include "drawing/line_builder.h"
#include "platform/entity.h"
#include "platform/kind.h"
#include "rover/rover_kinds.h"
#include "platform/content_names.h"

namespace dp {

// The pictures of the buttons the bar follows.
DP_PICTURE_NAME(kReplayPicture, "spr_replay");
DP_PICTURE_NAME(kGoPicture, "spr_phy_fixture_create");
DP_PICTURE_NAME(kResetPicture, "spr_phy_fixture_destroy");

DP_KIND_NAME(kReplayKind, "replay");
DP_KIND_NAME(kMusicSwitchKind, "music_off");
DP_KIND_NAME(kHintButtonKind, "help");
DP_KIND_NAME(kHomeKind, "home");
DP_KIND_NAME(kLevelNumberKind, "level_draw");
DP_KIND_NAME(kViewFollowerKind, "controls_shift_view");

// The restart button; creating it builds the rest of the bar.
class ReplayButton : public Entity {
 public:
  void on_create() override;
  void on_timer(int timer) override;
  void on_press(MouseButton) override;
  void on_key(int key) override;
  void on_draw(int view) override;
};

class MusicSwitch : public Entity {
 public:
  void on_create() override;
  void on_press(MouseButton) override;
};

class HintButton : public Entity {
 public:
  void on_create() override;
  void on_press(MouseButton) override;
  int enable_help = 0;
};

class HomeButton : public Entity {
 public:
  void on_press(MouseButton) override;
};

class LevelNumber : public Entity {
 public:
  void on_draw(int view) override;
};

// Keeps the bar's main buttons (and the rover's drive buttons) at fixed places on the screen
// while the first view scrolls.
class ViewFollower : public Entity {
 public:
  void on_create() override;
  void on_draw(int view) override;

 private:
  struct Followed {
    const char* kind;
    const char* sprite;
    Vec2 remembered;
    bool present = false;
  };
  std::array<Followed, 5> followed_{{{kReplayKind, kReplayPicture, {}},
                                     {kRoverLeftKind, "spr_Left0", {}},
                                     {kRoverRightKind, "spr_Right_0", {}},
                                     {kGoButtonKind, kGoPicture, {}},
                                     {kResetButtonKind, kResetPicture, {}}}};
};

}  // namespace dp
