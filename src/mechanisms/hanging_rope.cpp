/*
 * Builds a rope as a chain of bodies, each tied by a distance joint to the one above, and draws it
 * link by link.
 */
#include "mechanisms/hanging_rope.h"

#include "platform/game.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {
constexpr float kLinkLineWidth = 3.f;
constexpr Rgb kLinkOutline{255, 200, 200};
}  // namespace

void Pin::on_create() {
  const int links = static_cast<int>(field("rope_links", 0));
  if (links > 0) hang_rope(*this, links);
}

void hang_rope(Entity& pin, int links) {
  Game& g = pin.game();
  PhysicsWorld& world = g.physics();
  Entity* above = &pin;
  for (int k = 0; k < links; ++k) {
    // Links start one pixel apart, the first on the pin itself: for a pin at y 100, three links
    // start at 100, 101 and 102.
    auto* link = g.create_as<RopeLink>(kRopeLinkKind, pin.x(), pin.y() + static_cast<float>(k));
    if (!link) return;
    link->parent = above->id();
    world.create_distance_joint({.a = above->body(),
                                 .b = link->body(),
                                 .anchor_a = above->pos(),
                                 .anchor_b = link->pos(),
                                 .frequency_hz = kRopeJointHz,
                                 .damping_ratio = kRopeJointDamping});
    above = link;
  }
}

void RopeLink::on_draw(int) {
  Renderer& r = game().render();
  // The parent is looked up by id every draw, so a link whose parent is gone just loses its line.
  if (const Entity* up = game().find(parent))
    r.draw_line(x(), y(), up->x(), up->y(), kLinkLineWidth, colors::red);
  PhysicsWorld::debug_draw_body(r, body(), kLinkOutline);
}

}  // namespace dp
