// Putting objects to use: keys, chests, the scroll and the potion.
#pragma once

#include "console/console.h"
#include "core/game_state.h"

namespace torvak {

void unlockCommand(GameState& game, Console& con);
void openCommand(GameState& game, Console& con);
void readCommand(GameState& game, Console& con);
void drinkCommand(GameState& game, Console& con);

}  // namespace torvak
