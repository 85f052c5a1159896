#include "rover/register.h"

#include "platform/kind.h"

namespace dp {

namespace {
// The crystal that drawn lines may not cross; its behaviour comes with the rover's props.
inline constexpr const char* kCrystalPlusKind = "crystal_plus";
}  // namespace

void register_rover_kinds(KindRegistry& kinds) { kinds.add(kCrystalPlusKind); }

}  // namespace dp
