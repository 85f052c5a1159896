/*
 * Gathers the rover set's four kinds in a compile-time table, each with a null second member, and
 * adds them to the registry together.
 */
#include "rover/register.h"

#include <array>

#include "platform/kind.h"
#include "rover/rover_kinds.h"

namespace dp {

namespace {

// Every kind of this folder.
constexpr std::array kRoverKinds{
    KindEntry{kRoverKind, nullptr},
    KindEntry{kRoverLeftKind, nullptr},
    KindEntry{kRoverRightKind, nullptr},
    KindEntry{kCrystalPlusKind, nullptr},
};

}  // namespace

void register_rover_kinds(KindRegistry& kinds) { kinds.add_all(kRoverKinds); }

}  // namespace dp
