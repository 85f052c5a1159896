/*
 * Turns the text values of the progress keys into level records and merges new results into them.
 * Reading accepts a value only if it passes a strict check, and otherwise keeps the record's
 * default. Remembering reads the stored record first, so a worse result cannot replace a better
 * one.
 */
#include "shell/level_records.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/game.h"

namespace dp {

namespace {

constexpr long kMostParticles = 1000000;  // no count goes beyond the particle world

// A whole number from 0 to `most`, nothing else (no sign, no fraction, no trailing text).
bool whole_number(const std::string& text, long most, long* out) {
  // An empty text has to be refused here, because it would pass the digit loop and strtol would
  // give 0.
  if (text.empty() || text.size() > 12) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  // strtol sets errno on overflow but does not clear it on success, so an old error would reject a
  // good number.
  errno = 0;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (errno != 0 || v > most) return false;
  *out = v;
  return true;
}

}  // namespace

std::string level_best_key(int level) { return "level." + std::to_string(level) + ".best"; }
std::string level_won_key(int level) { return "level." + std::to_string(level) + ".won"; }

LevelRecord level_record_from(const std::map<std::string, std::string>& keys, int level) {
  LevelRecord r;
  long v = 0;
  if (auto it = keys.find(level_best_key(level)); it != keys.end() && whole_number(it->second, kMostParticles, &v))
    r.best = static_cast<int>(v);
  if (auto it = keys.find(level_won_key(level)); it != keys.end() && whole_number(it->second, 1, &v))
    r.won = v == 1;
  return r;
}

LevelRecord read_level_record(const Game& game, int level) {
  return level_record_from(game.read_progress_keys(), level);
}

bool remember_level_record(const Game& game, int level, LevelRecord seen) {
  const LevelRecord stored = read_level_record(game, level);
  // The clamp keeps the count within what whole_number accepts on the next read. Stored 12 and
  // won, merged with 15 and not won, gives 15 and won.
  LevelRecord better{std::max(stored.best, std::clamp(seen.best, 0, static_cast<int>(kMostParticles))),
                     stored.won || seen.won};
  if (better == stored) return true;
  return game.write_settings({{level_best_key(level), std::to_string(better.best)},
                              {level_won_key(level), better.won ? "1" : "0"}});
}

}  // namespace dp
