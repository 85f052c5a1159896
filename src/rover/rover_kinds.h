// The kinds of the rover level set that other folders name: the rover, its two drive buttons
// (which the view follower keeps on the screen) and the crystal. Their behaviour comes with
// the rover's own work; until then they are plain kinds, so that the rooms and the code that
// name them name declared kinds.
#pragma once
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kRoverKind, "luno_model");
DP_KIND_NAME(kRoverLeftKind, "Left");
DP_KIND_NAME(kRoverRightKind, "Right");
DP_KIND_NAME(kCrystalPlusKind, "crystal_plus");  // a drawn line may not cross it

}  // namespace dp
