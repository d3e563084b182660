// The turns of the game: the program's loop of adventures, and one turn.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

// The program: adventures and their turns, for as long as it runs. Never
// returns; the console ends the program (after the escape, or when input ends).
[[noreturn]] void playGame(GameState& game, Session& session);

// One turn: the room, what lies and lurks there, the wear of the attributes,
// the status display, and one command.
void playTurn(GameState& game, Session& session);

}  // namespace torvak
