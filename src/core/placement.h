// Scattering objects 1 to 16 and monsters 2 to 20 over the castle.
#pragma once

#include "console/session.h"
#include "core/game_state.h"

namespace torvak {

// The numbers that an adventure's setup places at random, first to last.
struct PlacedNumbers {
    int first;
    int last;
    constexpr int count() const { return last - first + 1; }
};
// Objects 1 to 16: the keys and the chests after them stand where the file
// puts them.
inline constexpr PlacedNumbers placedObjects{1, 16};
// Every monster but the dwarf, who stands where the file puts him.
inline constexpr PlacedNumbers placedMonsters{dwarf + 1, monsterCount};

// Rooms that never receive a placed object or monster: the start, the room
// below the ladder, and the deadly rooms.
bool neverPlacedIn(int room);

// How many rooms could receive something in the given field.
int freeRooms(const RoomTable& rooms, int RoomRecord::*field);

// Draw rooms until one outside the excluded rooms has the field at 0, and
// return it. There must be such a room.
int placementRoom(const RoomTable& rooms, int RoomRecord::*field, Session& session);

}  // namespace torvak
