// Putting objects to use: keys, chests, the scroll and the potion.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

void unlockCommand(GameState& game, Session& session);
void openCommand(GameState& game, Session& session);
void readCommand(GameState& game, Session& session);
void drinkCommand(GameState& game, Session& session);

}  // namespace torvak
