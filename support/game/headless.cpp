/*
 * Prepares what a run without window or sound needs: SDL's dummy drivers, a temporary folder and
 * the game's options. The options also take a water perturbation from the environment, which goes
 * through the same parser that callers can use directly. The parser reports a bad word through its
 * return value and a message; headless_options turns that into the end of the process.
 */
#include "support/game/headless.h"

#include <SDL.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace dp {

void init_headless_sdl() {
  static const bool started = [] {
    // The last argument 0 keeps a driver already set in the environment. Both must be set before
    // SDL opens video or audio.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return SDL_Init(0) == 0;
  }();
  (void)started;
}

std::string make_temp_dir(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  // mkdtemp writes the folder's final name over the X's, so it needs a writable, null-terminated
  // copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  return made ? std::string(made) : std::string();
}

GameOptions headless_options(const std::string& data_dir, const std::string& room,
                             const std::string& room_file) {
  GameOptions o;
  o.content_dir = DRIZZLEPOT_CONTENT_DIR;
  o.data_dir = data_dir;
  o.headless = true;
  o.start_room = room;
  o.extra_room_file = room_file;
  if (const char* text = std::getenv("DP_PERTURB_WATER")) {
    std::string why;
    if (!parse_water_perturbation(text, &o.water_perturbation, &why)) {
      std::fprintf(stderr, "DP_PERTURB_WATER=\"%s\": %s\n", text, why.c_str());
      std::exit(2);
    }
  }
  return o;
}

namespace {
// A whole finite number, nothing after it.
bool read_float(const std::string& text, float* out) {
  // On empty text strtof stops where it began, which is also the end of the text, so the test
  // below would accept it as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}
}  // namespace

bool parse_water_perturbation(const std::string& text, particles::Perturbation* out,
                              std::string* why) {
  // Filled apart from *out, which stays untouched when a later word is wrong. Empty text gives the
  // default perturbation, and a repeated word replaces the earlier one.
  particles::Perturbation p;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    const size_t eq = word.find('=');
    const std::string key = word.substr(0, eq == std::string::npos ? word.size() : eq);
    const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
    if (key == "offset") {
      const size_t comma = value.find(',');
      if (comma == std::string::npos || !read_float(value.substr(0, comma), &p.offset_x) ||
          !read_float(value.substr(comma + 1), &p.offset_y)) {
        *why = "offset takes two numbers, offset=DX,DY";
        return false;
      }
    } else if (key == "jitter") {
      if (!read_float(value, &p.jitter) || p.jitter < 0.f) {
        *why = "jitter takes a number of pixels, 0 or more";
        return false;
      }
    } else if (key == "seed") {
      char* end = nullptr;
      const unsigned long v = std::strtoul(value.c_str(), &end, 10);
      // strtoul accepts a minus sign and wraps the number round, so "-1" has to be refused by its
      // first character.
      if (value.empty() || value[0] == '-' || *end != '\0' || v > 0xffffffffUL) {
        *why = "seed takes an unsigned integer";
        return false;
      }
      p.seed = static_cast<uint32_t>(v);
    } else {
      *why = "unknown word \"" + word + "\" (offset=DX,DY, jitter=J, seed=N)";
      return false;
    }
  }
  *out = p;
  return true;
}

}  // namespace dp
