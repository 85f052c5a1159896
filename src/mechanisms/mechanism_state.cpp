/*
 * Puts the six selection flags, and no other mechanism state, into the report's globals.
 */
#include "mechanisms/mechanism_state.h"

#include <nlohmann/json.hpp>

namespace dp {

void MechanismState::report_state(const Game& /*game*/, nlohmann::json& globals) const { globals["select_obj"] = select_obj; }

}  // namespace dp
