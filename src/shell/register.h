// The kinds this folder offers, registered in one place.
#pragma once

namespace dp {
class KindRegistry;
void register_shell_kinds(KindRegistry& kinds);
}  // namespace dp
