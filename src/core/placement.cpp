/*
 * Finds rooms by drawing until one fits; only the given field must be empty, so an object and a
 * monster can share a room.
 */
#include "core/placement.h"

namespace torvak {

bool neverPlacedIn(int room) { return room == startRoom || room == roomBelowLadder || isDeadlyRoom(room); }

int freeRooms(const RoomTable& rooms, int RoomRecord::*field) {
    int count = 0;
    for (int r = 1; r <= roomCount; ++r) count += !neverPlacedIn(r) && rooms[r].*field == 0;
    return count;
}

int placementRoom(const RoomTable& rooms, int RoomRecord::*field, Session& session) {
    for (;;) {
        // Remainders 0 to 43 become rooms 1 to 44.
        int room = session.random() % roomCount + 1;
        if (!neverPlacedIn(room) && rooms[room].*field == 0) return room;
    }
}

}  // namespace torvak
