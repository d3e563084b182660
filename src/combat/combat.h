// Fighting the monster in the room.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

// A whole fight with the current room's monster, started by the player or by
// the monster's attack. The monster leaves the room whatever the result.
void fightCommand(GameState& game, Session& session);

}  // namespace torvak
