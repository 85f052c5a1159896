// The sounds and fonts the shell's screens name.
#pragma once
#include "platform/content_names.h"

namespace dp {

DP_SOUND_NAME(kClickSound, "sound_bip");
DP_SOUND_NAME(kTitleMusic, "sound_bkg_music");
DP_SOUND_NAME(kLevelEndSound, "sound_level_end");
DP_FONT_NAME(kBigNumbers, "big_num");
DP_FONT_NAME(kSmallNumbers, "smal_num");

}  // namespace dp
