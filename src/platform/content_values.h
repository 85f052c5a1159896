// The bounds of every number the game reads from its content and its command line, and the
// strict readers that hold values to them. A value outside these bounds is a fault of the file
// that holds it, reported with its line: nothing beyond them reaches the physics, the liquid
// or the renderer.
#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dp {

namespace bounds {
constexpr double kCoordinate = 100000;       // room pixels either side of the room's origin
constexpr double kScaleMin = 0.001;          // an instance's scale, either sign
constexpr double kScaleMax = 1000;
constexpr double kAngle = 36000;             // degrees either way
constexpr long kRoomSide = 16384;            // a room's width and height, in pixels
constexpr long kPortSide = 4096;             // a view's place on the screen and its size
constexpr long kFps = 240;                   // frames per second of a room
constexpr long kFrames = 100'000'000;        // frames of a headless run (about 19 days at 60)
constexpr double kScreenCoordinate = 100000; // a scripted pointer, in screen pixels
}  // namespace bounds

// A number within [lo, hi] (true and false are not numbers). False with *why saying what was
// expected and what was found.
bool number_within(const nlohmann::json& j, double lo, double hi, double* out, std::string* why);
// A whole number within [lo, hi] (1280 and 1280.0 alike).
bool whole_within(const nlohmann::json& j, long lo, long hi, long* out, std::string* why);
// A number whose size lies within [lo, hi], of either sign (a scale: -1 mirrors).
bool size_within(const nlohmann::json& j, double lo, double hi, double* out, std::string* why);
// A short text of a value for a message: long values are cut.
std::string shown_value(const nlohmann::json& j);

// Parses a whole decimal number within [lo, hi] from a text, all of it (no sign but '-', no
// spaces, no empty text). False when the text is anything else.
bool parse_whole(const std::string& text, long lo, long hi, long* out);

}  // namespace dp
