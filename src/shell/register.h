// The kinds this folder offers, registered in one place.
#pragma once

namespace dp {
class KindRegistry;
void register_shell_kinds(KindRegistry& kinds);
// Level pages, settings, hints and capture tools.
void register_pages_kinds(KindRegistry& kinds);
// Level completion and stepping.
void register_completion_kinds(KindRegistry& kinds);
}  // namespace dp
