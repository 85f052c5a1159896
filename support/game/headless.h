// Running the game without a window or a sound device: the setting of tests, benchmarks and
// the level tool.
#pragma once
#include <string>

#include "platform/game.h"

namespace dp {

// Starts SDL once per process with no video and no audio device.
void init_headless_sdl();
// A new private folder "/tmp/<prefix>-XXXXXX"; empty when it cannot be made.
std::string make_temp_dir(const std::string& prefix);
// Options of a headless game on the game's own content, with `data_dir` as its private
// storage, starting in `room` (the first room when empty) or in the layout `room_file`.
// The water is perturbed as the environment variable DP_PERTURB_WATER says, when it is set
// (see parse_water_perturbation); a value that does not read ends the process with a message,
// so a typo never runs the plain game in its place.
GameOptions headless_options(const std::string& data_dir, const std::string& room = {},
                             const std::string& room_file = {});

// Reads a perturbation of the water (particle_types.h) from words separated by spaces:
//   offset=DX,DY   every new particle moved by (DX, DY) room px
//   jitter=J       and each by its own amount of up to J px in x and in y
//   seed=N         which draw of the jitter (an unsigned integer)
// e.g. "offset=0.25,0" or "jitter=0.001 seed=3". False, with what is wrong in *why, for
// anything else.
bool parse_water_perturbation(const std::string& text, particles::Perturbation* out,
                              std::string* why);

}  // namespace dp
