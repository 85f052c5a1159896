// A body's state in the game's units: room pixels, degrees clockwise on screen, seconds.
//
// Velocities are pixels per second and degrees per second clockwise; forces are Newtons,
// impulses Newton-seconds, torques Newton-metres, masses kilograms, rotational inertia
// kg m^2 about the centre of mass. Every function accepts a null body and then does nothing
// (or answers zero), so game code need not check whether an entity has a body.
#pragma once

#include "platform/types.h"

class b2Body;

namespace dp {

Vec2 body_position(const b2Body* body);        // origin, room pixels
float body_rotation(const b2Body* body);       // degrees clockwise
void set_body_transform(b2Body* body, Vec2 pos_px, float rotation_cw_deg);
Vec2 body_world_centre(const b2Body* body);    // centre of mass, room pixels
// A point given in the body's frame (pixels from its origin, unrotated) in room pixels.
Vec2 body_world_point(const b2Body* body, Vec2 local_px);

Vec2 body_velocity(const b2Body* body);        // px/s
void set_body_velocity(b2Body* body, Vec2 v_px_per_s);
float body_angular_velocity(const b2Body* body);  // deg/s clockwise
void set_body_angular_velocity(b2Body* body, float deg_per_s_cw);

// Forces act during the next step; impulses change the velocity at once. `point` is in room
// pixels; a force away from the centre of mass also turns the body.
void apply_force(b2Body* body, Vec2 force_n, Vec2 point_px);
void apply_force_to_centre(b2Body* body, Vec2 force_n);
void apply_impulse(b2Body* body, Vec2 impulse_ns, Vec2 point_px);
void apply_torque(b2Body* body, float torque_nm_cw);
void apply_angular_impulse(b2Body* body, float impulse_cw);

struct MassProps {
  float mass = 0;          // kg
  float inertia = 0;       // kg m^2 about the centre of mass
  Vec2 centre;             // centre of mass in the body's frame, pixels
};
MassProps body_mass(const b2Body* body);
// Sets mass, inertia and centre as given (static and kinematic bodies ignore it). A mass of
// zero or less becomes 1 kg (Box2D's rule); an inertia of zero or less stops the body turning.
void set_body_mass(b2Body* body, const MassProps& m);
// Recomputes the mass from the fixtures' densities.
void reset_body_mass(b2Body* body);

}  // namespace dp
