// The one place where room pixels meet physical units.
//
// Everything the game code sees is in room pixels (x right, y down) and frames. Box2D works
// in metres and seconds; the adapter converts with the constants here.
//
// The scale is chosen so that the numbers the levels are written with play well at 60 frames
// per second:
//   - gravity is 10 m/s^2 and particles feel half of it (gravity scale 0.5): 5 m/s^2, that is
//     160 px/s^2. A geyser drop launched at -300 px/s rises v^2 / 2g = 281 px, about a third
//     of the 768 px screen.
//   - prismatic motor speeds are metres per second: a wall at speed 5 moves 160 px/s and
//     crosses a 320 px track in two seconds.
//   - revolute and wheel motor speeds are radians per second, clockwise on screen.
//   - linear velocities that the rules give for particles and bodies are pixels per second.
//   - forces are Newtons, torques Newton-metres, densities kg/m^2 (Box2D's own units);
//     impulses Newton-seconds, masses kilograms, rotational inertia kg m^2 about the centre
//     of mass (the physics adapter converts Box2D's inertia about the body's origin).
//   - body rotations and revolute joint angles and limits are degrees clockwise on screen;
//     body angular velocities degrees per second clockwise. Picture angles (Entity::angle)
//     are degrees counter-clockwise, the other way round.
//   - prismatic and wheel translations and limits, distance joint lengths, anchors and
//     fixture points are pixels; joint axes are room directions.
//   - spring frequencies (wheel and distance joints) are Hertz, damping ratios plain numbers
//     (1 is critical damping); the adapter turns them into Box2D's stiffness and damping
//     from the masses of the two bodies.
//   - joint reaction forces are Newtons, over the last step.
#pragma once

namespace dp {

inline constexpr float kPixelsPerMetre = 32.f;
inline constexpr float kMetresPerPixel = 1.f / kPixelsPerMetre;
inline constexpr int kDefaultFrameRate = 60;
inline constexpr float kGravity = 10.f;  // m/s^2, downward on screen
inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;

inline constexpr float px_to_m(float px) { return px * kMetresPerPixel; }
inline constexpr float m_to_px(float m) { return m * kPixelsPerMetre; }

}  // namespace dp
