// Rooms laid out by a test: the layout goes to a temporary file named after the room (the
// room's name still chooses the rules that go by name: main level, travel gauges), with the
// room's facts beside it (its basins, its geyser...).
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "harness.h"
#include "liquid/static_water.h"
#include "platform/particles/particle_system.h"

namespace dp::testing {

class TempRoom {
 public:
  // `draw` false hides both views: nothing is drawn (the game is played all the same), which
  // keeps long runs quick. `facts` go into the room file; a room starts dry unless they give
  // its basins.
  TempRoom(const std::string& name, nlohmann::json instances, bool draw = true,
           nlohmann::json facts = nlohmann::json::object()) {
    char tmpl[] = "/tmp/drizzlepot-room-XXXXXX";
    dir_ = mkdtemp(tmpl);
    path = dir_ + "/" + name + ".json";
    nlohmann::json room = {{"width", 1280}, {"height", 768}, {"instances", std::move(instances)}};
    if (!facts.contains("basins")) room["basins"] = nlohmann::json::array();
    for (auto& [key, value] : facts.items()) room[key] = value;
    if (!draw)
      room["views"] = {{{"visible", false}, {"view", {0, 0, 1280, 768}}, {"port", {0, 0, 1280, 768}}},
                       {{"visible", false}, {"view", {0, 0, 150, 100}}, {"port", {960, 20, 300, 200}}}};
    std::ofstream(path) << room.dump(1);
  }
  ~TempRoom() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path;

 private:
  std::string dir_;
};

inline nlohmann::json at(const std::string& kind, float x, float y, float angle = 0) {
  nlohmann::json j = {{"kind", kind}, {"x", x}, {"y", y}};
  if (angle != 0) j["angle"] = angle;
  return j;
}

// Adds a still particle to the static water's own list, as its basin fill does.
inline particles::ParticleHandle add_water(Game& g, Vec2 p) {
  auto* w = g.first_as<StaticWater>("static_water_cntrl");
  if (!w) return particles::kNoParticle;
  return w->list.create(g.particles(), NewParticle{w->settings.flags, p, {0, 0}, colors::white, 1.f, 1});
}

}  // namespace dp::testing
