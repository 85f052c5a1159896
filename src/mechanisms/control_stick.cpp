#include "mechanisms/control_stick.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "mechanisms/walls.h"
#include "platform/game.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"

namespace dp {

namespace {

constexpr float kRadPerDeg = std::numbers::pi_v<float> / 180.f;
constexpr float kTurnThreshold = 0.005f;  // radians per frame
constexpr float kStickWallSpeed = 2;
constexpr float kTrackLimit = 160;

// A held stick closes the gap to the pointer in about this many frames, never faster than
// kMaxTurn: quick enough to feel attached, slow enough that the water it stirs keeps up.
constexpr float kFollowFrames = 3;
constexpr float kMaxTurn = 8;  // radians per second

constexpr TrackLayout kStickShiftTrack{PinPlace::LeftEdge, kHorizontalAxis, kTrackLimit, 5000};
constexpr TrackLayout kStickUpDownTrack{PinPlace::LeftEdge, kVerticalAxis, kTrackLimit, 60000};

// The angle in (-pi, pi] equal to `a` modulo a full turn.
float wrapped(float a) {
  constexpr float kTurn = 2 * std::numbers::pi_v<float>;
  a = std::fmod(a, kTurn);
  if (a > std::numbers::pi_v<float>) a -= kTurn;
  if (a <= -std::numbers::pi_v<float>) a += kTurn;
  return a;
}

// The pointer's direction from the pivot, radians clockwise on screen (y grows downward).
float pointer_angle(const Game& g, Vec2 pivot) {
  const Vec2 p = g.pointer(0);
  return std::atan2(p.y - pivot.y, p.x - pivot.x);
}

}  // namespace

void ControlStick::on_create() {
  Entity* pin = game().create(kPin1BigKind, x(), y());
  if (!pin) return;
  i1 = pin->id();
  // Pin first: the joint's angle is then the stick's own turn, clockwise positive.
  j1 = game().physics().create_revolute_joint({.a = pin->body(), .b = body(), .anchor = pos()});
}

void ControlStick::on_step() {
  Game& g = game();
  real_angle = g.physics().joint_angle(j1) * kRadPerDeg;
  if (!held() || !body()) return;
  const Entity* pin = g.find(i1);
  const Vec2 pivot = pin ? pin->pos() : pos();
  const float stick = physics_rotation() * kRadPerDeg;
  const float gap = wrapped(pointer_angle(g, pivot) - grab_offset_ - stick);
  const float fps = static_cast<float>(g.room().fps);
  const float turn = std::clamp(gap * fps / kFollowFrames, -kMaxTurn, kMaxTurn);
  set_body_angular_velocity(body(), turn / kRadPerDeg);
}

void ControlStick::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  Game& g = game();
  hold();
  const Entity* pin = g.find(i1);
  grab_offset_ = wrapped(pointer_angle(g, pin ? pin->pos() : pos()) - physics_rotation() * kRadPerDeg);
}

StickShiftWall::StickShiftWall() : StickDrivenWall(kStickShiftTrack) {}
StickUpDownWall::StickUpDownWall() : StickDrivenWall(kStickUpDownTrack) {}

void StickDrivenWall::on_create() {
  previous_angle = 0;
  make_track(track_, 0);
}

void StickDrivenWall::on_step() {
  const auto* stick = game().first_as<ControlStick>(kControlStickKind);
  const float angle = stick ? stick->real_angle : 0.f;
  const float d = angle - previous_angle;
  set_speed(d > kTurnThreshold ? kStickWallSpeed : d < -kTurnThreshold ? -kStickWallSpeed : 0.f);
  previous_angle = angle;
}

}  // namespace dp
