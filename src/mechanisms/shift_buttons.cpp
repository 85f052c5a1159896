/*
 * Turns a touched shift button into motion of the level's shift and up/down walls. For a body,
 * run_shift_check finds the overlapping button and the level's list, then passes both to
 * set_off_shift_button, which takes the direction from the button's index in that list.
 */
#include "mechanisms/shift_buttons.h"

#include "mechanisms/blow_walls.h"
#include "mechanisms/track_walls.h"
#include "platform/game.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {

constexpr float kLargeExplosion = 2;
constexpr float kShiftSpeed = 5;
constexpr float kWeakUpDownForce = 100;     // the liquid's first button: the walls barely push
constexpr float kStrongUpDownForce = 60000;

// The owner is found by interface rather than by kind; the first live one in entity order supplies
// the list.
const ShiftButtonOwner* level_shift_list(const Game& game) {
  for (const auto& e : game.entities())
    if (e->alive())
      if (const auto* owner = dynamic_cast<const ShiftButtonOwner*>(e.get())) return owner;
  return nullptr;
}

}  // namespace

std::vector<EntityId> collect_shift_buttons(const Game& game) {
  std::vector<EntityId> ids;
  for (const Entity* b : game.all(kShiftButtonKind)) ids.push_back(b->id());
  return ids;
}

bool set_off_shift_button(Game& game, Entity& button, const std::vector<EntityId>& list,
                          ShiftTrigger by) {
  // Used ids are not erased here, so positions hold: with ids {7, 9}, button 9 has k = 1 and gives
  // speed -5 even after button 7 is gone.
  for (size_t k = 0; k < list.size(); ++k) {
    if (list[k] != button.id()) continue;
    game.render().add_explosion(button.x(), button.y(), kLargeExplosion, colors::yellow);
    button.destroy();
    const bool first = k == 0;
    const float speed = first ? kShiftSpeed : -kShiftSpeed;
    for (Entity* e : game.all(kShiftWallKind))
      if (auto* w = dynamic_cast<TrackWall*>(e)) w->set_speed(speed);
    for (Entity* e : game.all(kUpDownWallKind)) {
      auto* w = dynamic_cast<TrackWall*>(e);
      if (!w) continue;
      // A body's touch leaves the motor force as it was, so an earlier change by the liquid still
      // applies.
      if (by == ShiftTrigger::Liquid) w->set_max_force(first ? kWeakUpDownForce : kStrongUpDownForce);
      w->set_speed(speed);
    }
    return true;
  }
  return false;
}

void run_shift_check(Entity& body) {
  Game& g = body.game();
  if (g.count(kShiftButtonKind) == 0) return;
  Entity* button = first_overlapping(body, kShiftButtonKind);
  if (!button) return;
  if (const ShiftButtonOwner* owner = level_shift_list(g))
    set_off_shift_button(g, *button, owner->shift_buttons(), ShiftTrigger::Body);
}

}  // namespace dp
