// Reading the player's command and handing it to the command that carries
// it out.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

// Fill commandLine with one non-empty typed line.
void getCommandLine(GameState& game, Session& session);
// Ask until one two-word command is accepted and carried out, or the
// player quits.
void promptForCommand(GameState& game, Session& session);
// The locked-door rule, the command of the verb (or a refusal), and the
// half-second pause that follows every accepted command.
void dispatchCommand(GameState& game, Session& session);

}  // namespace torvak
