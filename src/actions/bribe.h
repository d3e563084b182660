// Paying off the dwarf.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

// bribe, pay: the dwarf takes the amulet, or a gift, or the player's life.
void bribeCommand(GameState& game, Session& session);

}  // namespace torvak
