#include "mechanisms/track_walls.h"

#include "mechanisms/walls.h"
#include "platform/game.h"
#include "platform/physics/physics_world.h"

namespace dp {

namespace {

constexpr float kBottomEdge = 768;  // the lower edge of a main level's room
constexpr TrackLayout kShiftWallTrack{PinPlace::LeftEdge, kHorizontalAxis, 160, 5000};
constexpr TrackLayout kUpDownWallTrack{PinPlace::TopEdge, kVerticalAxis, 160, 60000};

}  // namespace

void TrackWall::set_speed(float speed) {
  motor_speed = speed;
  game().physics().set_motor_speed(jprism1, speed);
}

void TrackWall::set_max_force(float force) { game().physics().set_max_motor_force(jprism1, force); }

float TrackWall::translation() const { return game().physics().joint_translation(jprism1); }

void TrackWall::make_track(const TrackLayout& layout, float speed) {
  Vec2 at;
  switch (layout.pin) {
    case PinPlace::LeftEdge: at = {0, y()}; break;
    case PinPlace::TopEdge: at = {x(), 0}; break;
    case PinPlace::Bottom: at = {x(), kBottomEdge}; break;
  }
  Entity* pin = game().create(kPin1Kind, at.x, at.y);
  if (!pin) return;
  pin->visible = false;
  i1 = pin->id();
  motor_speed = speed;
  jprism1 = join_to_pin(layout.axis, layout.limit, layout.max_force, speed);
}

int TrackWall::join_to_pin(Vec2 axis, float limit, float max_force, float speed) {
  Entity* pin = game().find(i1);
  if (!pin || !body() || !pin->body()) return kNoJoint;
  PrismaticJointDesc d;
  d.a = pin->body();
  d.b = body();
  // The anchor is the wall's own position rather than the pin's. The track allows the same
  // motion either way (the wall cannot turn, and t is measured from where it stands now), but
  // a pin far off the line of travel, such as (x, 768) under a sideways wall, gives Box2D a
  // long lever from the wall's centre to the anchor, and the wall shudders on its track.
  d.anchor = pos();
  d.axis = axis;
  d.enable_limit = true;
  d.lower_px = -limit;
  d.upper_px = limit;
  d.enable_motor = true;
  d.motor_speed = speed;
  d.max_motor_force = max_force;
  return game().physics().create_prismatic_joint(d);
}

void ShiftWall::on_create() { make_track(kShiftWallTrack, 0); }

void UpDownWall::on_create() { make_track(kUpDownWallTrack, 0); }

}  // namespace dp
