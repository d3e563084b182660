// Objects lying in rooms and carried by the player.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

// The "You can see" list of what lies in the current room.
void listRoomObjects(GameState& game, Session& session);
// take, get, steal, lift: pick up the room's object named by the noun.
void takeCommand(GameState& game, Session& session);
// drop, put, throw, break: leave a carried object in the room.
void dropCommand(GameState& game, Session& session);

}  // namespace torvak
