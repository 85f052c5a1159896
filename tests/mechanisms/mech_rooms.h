// Rooms for the mechanism tests: a floor, the given instances, the static water last (its
// set-up must find the walls and buttons), and helpers to read joints in room pixels.
#pragma once
#include <string>

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "liquid/liquid_rooms.h"
#include "liquid/static_water.h"
#include "platform/physics/physics_world.h"
#include "platform/units.h"

namespace dp::testing {

// A floor of basin pieces with its top at y 600, from x 0 to 1300.
inline nlohmann::json floor_and(nlohmann::json instances, bool water = true) {
  nlohmann::json inst = nlohmann::json::array();
  for (float x = 50; x <= 1250; x += 100) inst.push_back(at("bath_part", x, 608));
  for (auto& e : instances) inst.push_back(e);
  if (water) inst.push_back(at("static_water_cntrl", 0, 0));
  return inst;
}

inline nlohmann::json scaled(nlohmann::json e, float xscale, float yscale = 1) {
  e["scale"] = {xscale, yscale};
  return e;
}

// A headless game in a room laid out by the test (the room's name chooses its rules).
struct MechRoom {
  MechRoom(const std::string& name, nlohmann::json instances, bool draw = true)
      : file(name, std::move(instances), draw), h({}, {}, {}, file.path) {}
  Game& g() { return *h.game; }
  StaticWater* water() { return g().first_as<StaticWater>("static_water_cntrl"); }
  b2Joint* joint(int handle) { return g().physics().joint(handle); }
  static Vec2 px(b2Vec2 m) { return {m_to_px(m.x), m_to_px(m.y)}; }
  void run(int frames) { h.run(frames); }

  TempRoom file;
  Harness h;
};

}  // namespace dp::testing
