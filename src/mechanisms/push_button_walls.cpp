/*
 * Sends a group of walls along their track at a button press and stops them on arrival. Button and
 * walls are linked through a shared PushTrack and its game-wide flag: the press reads the flag to
 * choose a direction, and an arriving wall flips it. A press before any wall arrives therefore
 * repeats the same direction.
 */
#include "mechanisms/push_button_walls.h"

#include "platform/game.h"

namespace dp {

namespace {

constexpr float kPushSpeed = 8;
// Box2D holds a track's limit to within its linear slop (0.16 px); a wall this close to the
// end has arrived.
constexpr float kArrivalTolerance = 0.5f;

const PushTrack kRightLeft{kRightLeftWallKind, kRightLeftButtonKind, &MechanismState::L_R,
                           {PinPlace::TopEdge, kHorizontalAxis, 300, 5000}};
const PushTrack kUpDown{kUpDownPushWallKind, kUpDownButtonKind, &MechanismState::U_D,
                        {PinPlace::TopEdge, kVerticalAxis, 200, 60000}};

}  // namespace

void PushButton::on_create() {
  frame = 0;
  anim_speed = 0;
}

void PushButton::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  Game& g = game();
  hold();
  const bool flag = g.state<MechanismState>().*track_.flag;
  frame = 1;
  const float speed = flag ? kPushSpeed : -kPushSpeed;
  for (Entity* e : g.all(track_.wall_kind))
    if (auto* w = dynamic_cast<TrackWall*>(e)) w->set_speed(speed);
}

void PushWall::on_create() {
  make_track(track_.track, 0);
  game().state<MechanismState>().*track_.flag = false;
}

void PushWall::on_step() {
  Game& g = game();
  bool& flag = g.state<MechanismState>().*track_.flag;
  const float t = translation();
  // With a limit of 300, a wall has arrived at -299.5 or beyond while the flag is false, and at
  // 299.5 or beyond while it is true.
  const float end = track_.track.limit - kArrivalTolerance;
  const bool arrived = (!flag && t <= -end) || (flag && t >= end);
  if (!arrived) return;
  set_speed(0);
  for (Entity* button : g.all(track_.button_kind)) button->frame = 0;
  // Once flipped, the flag names the opposite end, so a wall resting here does not count as
  // arrived on the next step.
  flag = !flag;
}

RightLeftButton::RightLeftButton() : PushButton(kRightLeft) {}
RightLeftWall::RightLeftWall() : PushWall(kRightLeft) {}
UpDownButton::UpDownButton() : PushButton(kUpDown) {}
UpDownPushWall::UpDownPushWall() : PushWall(kUpDown) {}

}  // namespace dp
