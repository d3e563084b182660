// Objects lying in rooms and carried by the player.
#pragma once

#include "console/console.h"
#include "core/game_state.h"

namespace torvak {

// The "You can see" list of what lies in the current room.
void listRoomObjects(GameState& game, Console& con);
// take, get, steal, lift: pick up the room's object named by the noun.
void takeCommand(GameState& game, Console& con);
// drop, put, throw, break: leave a carried object in the room.
void dropCommand(GameState& game, Console& con);

}  // namespace torvak
