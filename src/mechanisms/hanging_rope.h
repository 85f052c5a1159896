// The common pin and the rope it can hang.
//
// `pin1` is a small immovable body that walls and mechanisms join their bodies to (walls.h).
// A pin that its layout gives the field "rope_links" hangs a rope of that many links: the
// first at the pin itself, each next one 1 px lower, every link held to the one above by a
// soft distance joint (10 Hz, critically damped), so the rope stretches under its own weight
// and swings when something knocks it. The links never touch each other (one collision group)
// but meet every other body.
#pragma once

#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kRopeLinkKind, "rope");

inline constexpr float kRopeJointHz = 10.f;
inline constexpr float kRopeJointDamping = 1.f;

// `pin1`.
class Pin : public Entity {
 public:
  void on_create() override;
};

// Hangs `links` links from the pin (each link's parent is the one above; the first's is the pin).
void hang_rope(Entity& pin, int links);

// `rope`, one link: draws a red line to what it hangs from, and the outline of its own shape.
class RopeLink : public Entity {
 public:
  void on_draw(int view) override;
  EntityId parent = kNoEntity;
};

}  // namespace dp
