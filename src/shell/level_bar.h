// The level bar: restart, go, reset, home, hint and music buttons along the bottom of every
// playable room, the level number, the keys that work during play, and the view follower of
// wide rooms.
#pragma once
#include <array>

#include "platform/entity.h"

namespace dp {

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
  std::array<Followed, 5> followed_{{{"replay", "spr_replay", {}},
                                     {"Left", "spr_Left0", {}},
                                     {"Right", "spr_Right_0", {}},
                                     {"phy_fixture_create", "spr_phy_fixture_create", {}},
                                     {"phy_fixture_destroy", "spr_phy_fixture_destroy", {}}}};
};

}  // namespace dp
