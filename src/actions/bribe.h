// Paying off the dwarf.
#pragma once

#include "console/console.h"
#include "core/game_state.h"

namespace torvak {

// bribe, pay: the dwarf takes the amulet, or a gift, or the player's life.
void bribeCommand(GameState& game, Console& con);

}  // namespace torvak
