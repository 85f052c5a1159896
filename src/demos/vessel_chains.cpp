/*
 * Holds the glass outlines of four demonstration vessels as fixed point lists and binds a chosen
 * list to the entities of a vessel kind. A scene passes one of the lists to bind_vessel_chains,
 * which creates the physics chains and leaves their handles in DemoState, from where report_state
 * publishes them. A chain's place in its list is also its slot in fixture_bind, so reordering a
 * list changes what each slot refers to.
 */
#include "demos/vessel_chains.h"

#include <nlohmann/json.hpp>

#include "demos/demo_state.h"
#include "platform/entity.h"
#include "platform/game.h"

namespace dp {

void DemoState::report_state(const Game&, nlohmann::json& globals) const {
  globals["fixture_bind"] = fixture_bind;
}

const std::vector<Chain>& connected_vessels_chains() {
  // The cups end at y 254 while the side walls run on to 355 and 353, which leaves about 100 units
  // of channel beneath them.
  static const std::vector<Chain> chains{
      {{2, 2}, {2, 182}, {2, 355}},
      {{90, 0}, {90, 182}, {90, 254}, {200, 254}, {322, 2}},
      {{348, 0}, {290, 254}, {440, 254}, {440, 0}},
      {{598, 1}, {527, 254}, {653, 254}, {668, 3}},
      {{721, 1}, {726, 170}, {722, 353}},
  };
  return chains;
}

const std::vector<Chain>& lidded_flask_chains() {
  static const std::vector<Chain> chains{
      {{40, 325}, {40, 316}, {100, 316}, {109, 345}, {126, 373}, {148, 395}, {172, 412}, {203, 427}},
      {{300, 431}, {356, 407}, {401, 365}, {428, 309}, {433, 248}, {422, 199}, {398, 156}, {358, 119},
       {312, 96}, {255, 89}, {202, 100}, {156, 125}, {125, 155}, {103, 193}, {94, 219}, {40, 217}, {41, 204}},
      {{40, 217}, {40, 315}},
  };
  return chains;
}

const std::vector<Chain>& lab_flask_chains() {
  static const std::vector<Chain> chains{
      {{74, 0}, {74, 66}, {4, 205}, {0, 218}, {1, 227}, {9, 237}, {35, 247}, {72, 248}},
      {{139, 252}, {178, 245}, {208, 235}, {215, 224}, {215, 212}, {141, 67}, {141, 1}},
  };
  return chains;
}

const std::vector<Chain>& globe_flask_chains() {
  static const std::vector<Chain> chains{
      {{44, 16}, {29, 30}, {15, 48}, {8, 67}, {2, 90}, {0, 109}, {0, 128}, {4, 152}, {11, 166}, {19, 182},
       {38, 204}, {55, 216}, {72, 225}},
      {{186, 218}, {205, 208}, {220, 195}, {231, 179}, {237, 167}, {243, 152}, {249, 115}, {248, 97},
       {244, 80}, {238, 61}, {229, 44}, {218, 30}, {204, 18}},
  };
  return chains;
}

std::vector<int> bind_vessel_chains(Game& game, std::string_view vessel_kind, const std::vector<Chain>& chains) {
  std::vector<int> handles(chains.size(), kNoFixture);
  for (Entity* vessel : game.all(vessel_kind)) {
    if (!vessel->body()) continue;
    // With two bodied vessels the second pass overwrites the first one's handles; the first
    // vessel's chains stay bound.
    for (size_t i = 0; i < chains.size(); ++i)
      handles[i] = game.physics().bind_chain(vessel->body(), chains[i], false, kGlass);
  }
  DemoState& s = game.state<DemoState>();
  // Rewrites each slot, so no handle of an earlier binding survives: the lab flask's two chains
  // fill slots 0 and 1 and later slots get kNoFixture.
  for (size_t i = 0; i < s.fixture_bind.size(); ++i)
    s.fixture_bind[i] = i < handles.size() ? handles[i] : kNoFixture;
  return handles;
}

}  // namespace dp
