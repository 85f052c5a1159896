/*
 * Lets the player choose one body and drops it when the scene's timer fires. The shared flags
 * carry the choice: the scene clears them, a pick sets one, and closing uses its index to find the
 * kind to drop. Since pick() needs all flags at zero, it refuses a second pick as well as one
 * after closing.
 */
#include "mechanisms/selectable_bodies.h"

#include <algorithm>

#include "mechanisms/mechanism_state.h"
#include "platform/game.h"

namespace dp {

void open_selection(MechanismState& s) { s.select_obj.fill(0); }

void close_selection(Game& game) {
  std::array<int, 6>& flags = game.state<MechanismState>().select_obj;
  const auto chosen = std::find(flags.begin(), flags.end(), 1);
  if (chosen != flags.end()) {
    const int index = static_cast<int>(chosen - flags.begin());
    // The flag identifies a kind, not an instance, so picked() singles out the chosen body among
    // others of its kind.
    for (Entity* e : game.all(kSelectableKinds[static_cast<size_t>(index)])) {
      auto* body = dynamic_cast<SelectableBody*>(e);
      if (body && body->picked()) e->set_physics(true);
    }
  }
  // This must follow the search: with every flag at 1, index 0 would look chosen.
  flags.fill(1);
}

bool SelectableBody::pick() {
  std::array<int, 6>& flags = game().state<MechanismState>().select_obj;
  if (std::any_of(flags.begin(), flags.end(), [](int f) { return f != 0; })) return false;
  flags[static_cast<size_t>(flag_)] = 1;
  picked_ = true;
  if (auto* scene = game().first_as<PickDropScene>(kPickDropSceneKind)) scene->body_picked();
  move_to(kPickedBodyPlace);  // physics stays off until the scene drops it
  return true;
}

void SelectableBody::on_press(MouseButton b) {
  if (b == MouseButton::Left) pick();
}

void Ball::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  if (field("pick", 0) == 1) {
    pick();
  } else {
    set_physics(true);
  }
}

void PickDropScene::on_create() {
  open_selection(game().state<MechanismState>());
  set_timer(kDropTimer, static_cast<int>(field("drop_after", kDefaultDropAfter)));
}

void PickDropScene::on_timer(int timer) {
  if (timer == kDropTimer) close_selection(game());
}

}  // namespace dp
