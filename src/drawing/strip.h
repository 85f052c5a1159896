// The strip: the thin four-cornered fixture laid along one segment of a drawn line or a path,
// on the segment's upper side. The drawn body, the rope, pools, the grabber's platform and the
// path-built terrain all build their shapes from it.
#pragma once
#include <array>

#include "platform/physics/physics_props.h"
#include "platform/types.h"

class b2Body;

namespace dp {

class PhysicsWorld;

inline constexpr float kStripWidth = 4.f;  // pixels

struct Strip {
  // The outline in the order it is built, the fifth point repeating the first corner.
  std::array<Vec2, 5> outline;
  // arctan(|dy| / |dx|) in radians after the zero replacement.
  double angle = 0;
};

// The strip of the segment from p to q (both in the frame the fixture is bound in).
//
// dx = qx - px and dy = qy - py, where a dx of 0 counts as 1 and a dy of 0 counts as 1 (also
// for the side tests). With a = atan(|dy| / |dx|), s = w sin a, c = w cos a:
//   q left of p (qx < px): o = (-s, c) if dy < 0, (s, c) if dy > 0; outline p, q, q-o, p-o, p
//   otherwise:             o = (s, c) if dy < 0, (-s, c) if dy > 0; outline q, p, p-o, q-o, q
// so the far edge is the segment moved w along its unit normal that points up the screen and
// the corners run clockwise on screen from the end with the larger x. An exactly horizontal
// segment counts as falling by 1 and leans a little; an exactly vertical one counts as leaning
// right, so its strip lies right of it when drawn downward and left when drawn upward.
Strip make_strip(Vec2 p, Vec2 q, float width = kStripWidth);

// Builds the strip of p..q and binds it to the body with the material. Returns the fixture
// handle (kNoFixture when the strip cannot be a fixture). `angle_out` receives the strip angle.
int bind_strip(PhysicsWorld& world, b2Body* body, Vec2 p, Vec2 q, const Material& material,
               double* angle_out = nullptr);

// The go button's strips and the terrain's: heavy and grippy.
inline constexpr Material kHeavyStripMaterial{.density = 4, .restitution = 0, .friction = 2,
                                              .linear_damping = 0.1f, .angular_damping = 0.1f};
// The older start button's and the rope's: light and slippery.
inline constexpr Material kLightStripMaterial{.density = 0.5f, .restitution = 0, .friction = 0.5f,
                                              .linear_damping = 0.1f, .angular_damping = 0.1f};

}  // namespace dp
