// The texts of the 44 rooms and the events of standing in them.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

// Print the current room's text and run its event (the welcome, the mirror,
// the traps, the exit). A room number outside 1..44 prints nothing.
void describeRoom(GameState& game, Session& session);

}  // namespace torvak
