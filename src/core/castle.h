// The castle's fixed facts: its size, and the rooms, objects and monsters
// that the game's rules know by number. The world file may put anything
// anywhere; these numbers are the ones the game gives a meaning of its own,
// and every rule, message and check reads them from here.
#pragma once

#include <array>
#include <string_view>

namespace torvak {

inline constexpr int roomCount = 44;
inline constexpr int objectCount = 20;
inline constexpr int monsterCount = 20;

// Objects with rules of their own.
inline constexpr int firstWeapon = 1, lastWeapon = 7;  // axe .. falcion
inline constexpr int amulet = 9;                       // what the dwarf demands
inline constexpr int scroll = 12;                      // can be read
inline constexpr int potion = 13;                      // can be drunk
inline constexpr int keyOfRoom8 = 17;
inline constexpr int keyOfRoom34 = 18;
inline constexpr int chestOfRoom13 = 19;
inline constexpr int chestOfRoom40 = 20;

// Every object up to this one can be carried; the chests after it are meant
// to stay where they stand. take refuses only the chests' word (chestWord),
// so a chest whose name does not begin with it is taken as any object is,
// and counts in the worth of what is carried; drop never looks past this
// object, so such a chest, once taken, cannot be dropped.
inline constexpr int lastCarriedObject = 18;

// The monster with rules of his own, and his room, which he does not let the
// player leave.
inline constexpr int dwarf = 1;
inline constexpr int dwarfRoom = 16;

// Where every adventure begins, and the room beneath its ladder, which has no
// way back.
inline constexpr int startRoom = 27;
inline constexpr int roomBelowLadder = 17;

// The way out of the castle: entering it wins the adventure.
inline constexpr int wayOutRoom = 28;

// The rooms whose traps end an adventure on the turn they are entered.
inline constexpr int livingStoneRoom = 5;
inline constexpr int trapsRoom = 29;
inline constexpr int flamesRoom = 30;
inline constexpr int acidRoom = 31;
inline constexpr int spiderRoom = 32;
inline constexpr int gargoyleRoom = 37;
inline constexpr std::array<int, 6> deadlyRooms = {
    livingStoneRoom, trapsRoom, flamesRoom, acidRoom, spiderRoom, gargoyleRoom,
};

constexpr bool isDeadlyRoom(int room) {
    for (int r : deadlyRooms) {
        if (r == room) return true;
    }
    return false;
}

// The doorMarker that stands in object1 of a room while its door is locked.
inline constexpr int doorMarkerRoom8 = 99;
inline constexpr int doorMarkerRoom34 = 100;

// Any value in object1 above 98 counts as a locked door, whichever room it
// stands in; unlocking a door sets its object1 to 0.
constexpr bool isDoorMarker(int slot) { return slot > 98; }

// The two locked doors: the room, its marker, and the key that fits it (the
// other key does not).
struct LockedDoor {
    int room;
    int marker;
    int key;
};
inline constexpr std::array<LockedDoor, 2> lockedDoors = {{
    {8, doorMarkerRoom8, keyOfRoom8},
    {34, doorMarkerRoom34, keyOfRoom34},
}};

// The locked door of a room, or nullptr for a room without one.
constexpr const LockedDoor* lockedDoorOf(int room) {
    for (const LockedDoor& door : lockedDoors) {
        if (door.room == room) return &door;
    }
    return nullptr;
}

// Whether the object is the key of one of the doors.
constexpr bool isKey(int object) {
    for (const LockedDoor& door : lockedDoors) {
        if (door.key == object) return true;
    }
    return false;
}

// The two chests: the room each stands in, its object, and whether a hint
// lies in it (once an adventure) or it is empty.
struct Chest {
    int room;
    int object;
    bool holdsHint;
};
inline constexpr std::array<Chest, 2> chests = {{
    {13, chestOfRoom13, false},
    {40, chestOfRoom40, true},
}};

// The chest that stands in a room, or nullptr.
constexpr const Chest* chestIn(int room) {
    for (const Chest& chest : chests) {
        if (chest.room == room) return &chest;
    }
    return nullptr;
}

constexpr bool isChest(int object) {
    for (const Chest& chest : chests) {
        if (chest.object == object) return true;
    }
    return false;
}

// The word by which take and open know a chest: the first three letters of
// the chests' names.
inline constexpr std::string_view chestWord = "che";

// What the rules above take for granted.
static_assert(keyOfRoom8 <= lastCarriedObject && keyOfRoom34 <= lastCarriedObject, "the keys are carried");
static_assert(chestOfRoom13 > lastCarriedObject && chestOfRoom40 > lastCarriedObject, "the chests are not");
static_assert(chestOfRoom40 <= objectCount);
static_assert(!isDoorMarker(objectCount), "no object is taken for a locked door");
static_assert(isDoorMarker(doorMarkerRoom8) && isDoorMarker(doorMarkerRoom34));

}  // namespace torvak
