/*
 * Publishes the drawn line's point count and flags as JSON numbers; the control flag is asked of
 * the input at report time because DrawnLine does not store it.
 */
#include "drawing/drawn_line.h"

#include <nlohmann/json.hpp>

#include "platform/game.h"

namespace dp {

void DrawnLine::report_state(const Game& game, nlohmann::json& globals) const {
  globals["max_cnt"] = point_count();
  globals["enable_draw_line"] = enable_draw_line ? 1 : 0;
  globals["control_button_pressed"] = game.input().on_control() ? 1 : 0;
  globals["fixture_done"] = fixture_done ? 1 : 0;
  globals["disable_phy_fixture"] = disable_phy_fixture ? 1 : 0;
  globals["disable_draw"] = disable_draw ? 1 : 0;
  globals["remove_enable"] = remove_enable ? 1 : 0;
}

}  // namespace dp
