// Putting objects to use: keys, chests, the scroll and the potion.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

void unlockCommand(GameState& game, Session& con);
void openCommand(GameState& game, Session& con);
void readCommand(GameState& game, Session& con);
void drinkCommand(GameState& game, Session& con);

}  // namespace torvak
