// Game-wide variables: they survive every room change and are reset only at start-up.
#pragma once
#include <array>
#include <optional>

#include "platform/types.h"

namespace dp {

inline constexpr int kLinePointSlots = 201;  // indices 0..200; see the line recorder

struct Globals {
  // Progress and switches.
  int progress_counter = 1;  // room index of the furthest unlocked level; the one stored value
  int music_on = 1;
  int sound_on = 1;
  int num = 0;  // number in the next capture file name
  std::optional<int> room_to_return;  // room the settings screen goes back to
  int luno_start_end = 0;             // side the rover enters from: 0 left, 1 right
  int left_pressed = 0;
  int right_pressed = 0;

  // The drawn line.
  std::array<EntityId, kLinePointSlots> inst_id{};  // inst_id[k+1] is point k's body; 0 = none
  int max_cnt = 0;
  EntityId fixture_100 = kNoEntity;  // the current recorder
  double pair_angle = 0;
  int enable_draw_line = 0;
  int control_button_pressed = 0;
  int fixture_done = 0;
  int disable_phy_fixture = 0;
  int disable_draw = 0;
  int remove_enable = 0;

  // Handles of the fixtures most recently bound by a builder or a scene.
  std::array<int, 5> fixture_bind{-1, -1, -1, -1, -1};  // fixture_bind, fixture_bind1..4

  int L_R = 0;
  int U_D = 0;
  int j1 = -5;
  std::array<int, 6> select_obj{};
  double force1 = 0;
  double a1 = 0;
  double power_x = 0;
  double power_y = 0;
};

}  // namespace dp
