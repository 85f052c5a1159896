// The drawn line: the points the recorder has kept, each with its point body, and the flags
// that the recorder, the go and reset buttons and the completion monitor share. There is one
// for the whole game, kept across rooms; each new recorder starts it afresh.
#pragma once
#include <vector>

#include "platform/game_state.h"
#include "platform/types.h"

namespace dp {

class Game;

inline constexpr int kMaxLinePoints = 199;

struct DrawnPoint {
  Vec2 at;
  EntityId body = kNoEntity;  // its `phy_point`, kNoEntity when it could not be made
  // A point lies on the line only when both of its coordinates are non-zero: one drawn at the
  // very edge of the screen is kept but ends every segment that touches it.
  bool present() const { return at.x != 0 && at.y != 0; }
};

class DrawnLine : public GameState {
 public:
  // Point k of the line at index k; at most kMaxLinePoints.
  std::vector<DrawnPoint> points;
  EntityId recorder = kNoEntity;     // the current recorder (`fixture_100`)
  bool enable_draw_line = false;     // sampling is on: the pointer went down above the bar
  bool fixture_done = false;         // the line is a body
  bool disable_phy_fixture = false;  // the line crossed something and is given up
  bool disable_draw = false;         // a reset is under way: nothing of the line is drawn
  bool remove_enable = false;        // the wall eraser is on
  double pair_angle = 0;             // the angle of the last strip built, radians (the rope shows it)

  // The number of points (`max_cnt`, shown as "Points = n/199").
  int point_count() const { return static_cast<int>(points.size()); }
  // Segment k joins points k and k + 1, and exists when both are present.
  bool segment_present(int k) const {
    return k >= 0 && k + 1 < point_count() && points[static_cast<size_t>(k)].present() &&
           points[static_cast<size_t>(k) + 1].present();
  }

  // The flags under their names in the --state report, 0 or 1. `control_button_pressed` is
  // the pointer held on a control (Input::on_control).
  void report_state(const Game& game, nlohmann::json& globals) const override;
};

}  // namespace dp
