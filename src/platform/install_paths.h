// Where the game finds what it ships and where it keeps what it makes: its content (found from
// the game's own place, so an installed or moved game runs as it is), the private storage and
// the cache of rasterised pictures (XDG base directories).
#pragma once
#include <string>
#include <vector>

namespace dp {

// The folder of the running executable ("" when the system does not tell).
std::string executable_dir();

// The content folders tried for an executable in `exe_dir`, in order: the installed tree's
// share/drizzlepot beside bin/, then the build tree's "content" beside the binary.
std::vector<std::string> content_candidates(const std::string& exe_dir);
// The first candidate that holds a room order (rooms.json); "" with *error saying where it
// looked when none does.
std::string find_content_dir(const std::string& exe_dir, std::string* error);

// $XDG_DATA_HOME/drizzlepot, or ~/.local/share/drizzlepot.
std::string default_data_dir();
// $XDG_CACHE_HOME/drizzlepot, or ~/.cache/drizzlepot.
std::string default_cache_dir();

}  // namespace dp
