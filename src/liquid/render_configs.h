// How each liquid controller of the game renders: canvas size, particle source, sharpening,
// highlight, tints and the views it draws in.
#pragma once
#include <optional>
#include <string_view>

#include "liquid/liquid_renderer.h"

namespace dp {

// The configuration of a controller kind in a room (the geyser's canvas is wider in some
// rooms), with the controller's own type flags as the drawing mask; nothing for a kind that is
// not a liquid controller.
std::optional<LiquidRenderConfig> liquid_render_config_of(std::string_view controller,
                                                          std::string_view room = {});

// Rooms in which the geyser's liquid canvas is 2048 pixels wide.
bool geyser_room_is_wide(std::string_view room);

}  // namespace dp
