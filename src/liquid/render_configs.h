// How each liquid controller of the game renders: canvas size, particle source, sharpening,
// highlight, tints and the views it draws in.
#pragma once
#include <optional>
#include <string_view>

#include "liquid/liquid_renderer.h"

namespace dp {

// The configuration of a controller kind, with the controller's own type flags as the drawing
// mask; nothing for a kind that is not a liquid controller. A room may depart from it
// (liquid/room_liquid.h).
std::optional<LiquidRenderConfig> liquid_render_config_of(std::string_view controller);

}  // namespace dp
