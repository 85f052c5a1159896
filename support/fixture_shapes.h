// The walls of the small water worlds (the water scenes and the particle tests), in room px.
#pragma once
#include <box2d/box2d.h>

namespace dp::support {

// An axis-aligned box fixture [x0, x1] x [y0, y1] on the body (in room coordinates).
b2Fixture* add_box_fixture(b2Body* body, float x0, float y0, float x1, float y1, float density = 0,
                           float friction = 0.5f);

// A 4 px strip on the upper side of the segment a -> b (room px), as the drawn line is built.
b2Fixture* add_strip_fixture(b2Body* body, b2Vec2 a, b2Vec2 b, float density = 0, float friction = 0.5f);

}  // namespace dp::support
