// Scattering objects 1 to 16 and monsters 2 to 20 over the castle.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

inline constexpr int placedObjects = 16;   // objects 1 to 16
inline constexpr int placedMonsters = 19;  // monsters 2 to 20

// Rooms that never receive a placed object or monster: the start, the room
// below the ladder, and the deadly rooms.
bool neverPlacedIn(int room);

// How many rooms could receive something in the given field.
int freeRooms(const RoomTable& rooms, int RoomRecord::*field);

// Draw rooms until one outside the excluded rooms has the field at 0, and
// return it. There must be such a room.
int placementRoom(const RoomTable& rooms, int RoomRecord::*field, Session& con);

}  // namespace torvak
