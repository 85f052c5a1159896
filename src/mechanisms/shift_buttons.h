// Shift buttons: touched by the liquid or by a heavy body, a shift button sets the level's
// shift walls and up/down walls moving. The buttons are not paired with walls: every shift
// button moves all of them, and only its place in the level's list (first or not) decides the
// direction.
#pragma once
#include <vector>

#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

class Game;

DP_KIND_NAME(kShiftButtonKind, "shift_button");

// What sets a shift button off. The liquid's trigger also chooses the up/down walls' motor
// force: weak for the first button, strong for the others.
enum class ShiftTrigger { Body, Liquid };

// The level's shift-button list: the liquid controller of the level takes it at its set-up,
// in creation order, and the bodies that run the shift check read it from there.
class ShiftButtonOwner {
 public:
  virtual ~ShiftButtonOwner() = default;
  virtual const std::vector<EntityId>& shift_buttons() const = 0;  // blow_button_arr_Shift
};

// The shift buttons as they stand now, in creation order.
std::vector<EntityId> collect_shift_buttons(const Game& game);

// If `button` is entry k of `list`: a large yellow explosion at the button, which is removed,
// and every `shift_wall` and `up_down_wall` gets motor speed 5 (k = 0) or -5 (k > 0). From the
// liquid, the up/down walls' maximum motor force becomes 100 (k = 0) or 60000 (k > 0). A button
// in no entry does nothing and stays. True when it was set off.
bool set_off_shift_button(Game& game, Entity& button, const std::vector<EntityId>& list,
                          ShiftTrigger by);

// The shift check of a body: the shift button its shape overlaps, if any, looked up in the
// level's list. A level without a liquid controller has no list, and nothing happens.
void run_shift_check(Entity& body);

}  // namespace dp
