// Helpers for the page, hint and capture tests: small rooms written to a file of their own,
// and solid pictures.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/game.h"
#include "platform/render/renderer.h"
#include "platform/render/surface.h"

namespace dp::testing {

// A room layout in a temporary folder; the file's name is the room's name.
class FixtureRoom {
 public:
  // `facts`: further keys of the room file (its hint, its basins...).
  FixtureRoom(const std::string& name, const nlohmann::json& instances,
              const nlohmann::json& facts = nlohmann::json::object()) {
    char tmpl[] = "/tmp/drizzlepot-room-XXXXXX";
    dir_ = mkdtemp(tmpl);
    path = dir_ + "/" + name + ".json";
    nlohmann::json room = {{"width", 1280}, {"height", 768}, {"background_colour", {0, 0, 0}},
                           {"instances", instances}};
    for (const auto& [key, value] : facts.items()) room[key] = value;
    std::ofstream(path) << room.dump(1);
  }
  ~FixtureRoom() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path;

 private:
  std::string dir_;
};

inline nlohmann::json instance(const std::string& kind, float x = 0, float y = 0) {
  return {{"kind", kind}, {"x", x}, {"y", y}};
}

inline void write_solid_png(const std::string& path, int w, int h, Rgba colour) {
  Surface s(w, h);
  s.fill(colour);
  s.save_png(path);
}

inline Rgba screen_pixel(Game& g, float x, float y) {
  return g.render().screen().at(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace dp::testing
