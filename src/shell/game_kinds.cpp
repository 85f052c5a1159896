/*
 * Gathers the registrar functions of seven folders into one list, shell first and demos last; a
 * folder's kinds are registered through its entry here.
 */
#include "shell/game_kinds.h"

#include "demos/register.h"
#include "drawing/register.h"
#include "lab/register.h"
#include "liquid/register.h"
#include "mechanisms/register.h"
#include "rover/register.h"
#include "shell/register.h"

namespace dp {

std::vector<Game::Registrar> game_registrars() {
  return {register_shell_kinds, register_drawing_kinds, register_liquid_kinds, register_mechanisms_kinds,
          register_rover_kinds,  register_lab_kinds,     register_demos_kinds};
}

}  // namespace dp
