// Walking the castle, and the dwarf who will not let the player leave his room.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

// go, move, climb, run, walk: follow the exit named by the letter after the
// first space of the command line.
void moveCommand(GameState& game, Session& session);

}  // namespace torvak
