// The glass of the demonstration vessels: open chains of line segments that a scene binds to
// every entity of its vessel kind, in coordinates relative to the entity's position. Each
// vessel's outline is a list of chains; the scene keeps their handles in DemoState, in order.
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "platform/physics/physics_props.h"
#include "platform/types.h"

namespace dp {

class Game;

using Chain = std::vector<Vec2>;

// The glass: density 0.5, restitution 0.1, damping 0.1 and 0.1, friction 0.5.
inline constexpr Material kGlass{0.5f, 0.1f, 0.5f, 0.1f, 0.1f, false};

// The communicating vessels: the left wall, three cups whose outer sides are the walls of the
// tubes, and the right wall. The tubes meet in the channel under the cups.
const std::vector<Chain>& connected_vessels_chains();
// The flask with a side neck: the neck's lower wall and the bulb's bottom, the rest of the bulb
// with the neck's upper wall, and the lid that closes the neck.
const std::vector<Chain>& lidded_flask_chains();
// The conical lab flask: its two sides, open at the bottom where the lift's platform closes it.
const std::vector<Chain>& lab_flask_chains();
// The globe flask: its two halves, open at the top (the mouth) and at the bottom (the platform).
const std::vector<Chain>& globe_flask_chains();

// Binds the chains to every entity of the kind and records the handles (of the last entity)
// in DemoState::fixture_bind, in the order given. Entities without a body are skipped.
// Returns the handles.
std::vector<int> bind_vessel_chains(Game& game, std::string_view vessel_kind, const std::vector<Chain>& chains);

}  // namespace dp
