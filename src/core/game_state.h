// Everything the game knows, in one place: the world read from the data
// file, the player, and the last command. Tables are numbered from 1, as the
// game numbers its rooms, objects, monsters, slots and attributes; element 0
// is never used. A stored room, object or monster number of 0 means none.
#pragma once

#include <array>
#include <string>

namespace torvak {

inline constexpr int roomCount = 44;
inline constexpr int objectCount = 20;
inline constexpr int monsterCount = 20;
inline constexpr int inventorySlots = 5;
inline constexpr int attributeCount = 6;

// One room of the castle, its ten fields in the order of the data file.
struct RoomRecord {
    int north = 0;
    int south = 0;
    int east = 0;
    int west = 0;
    int up = 0;
    int down = 0;
    int object1 = 0;  // an object, or the doorMarker of a locked door
    int monster = 0;
    int object2 = 0;
    int object3 = 0;
};
inline constexpr int roomFieldCount = 10;

// The value in object1 of a room whose door is locked: 99 in room 8, 100 in
// room 34. Anything above 98 counts as a locked door.
inline constexpr int doorMarkerRoom8 = 99;
inline constexpr int doorMarkerRoom34 = 100;
inline constexpr bool isDoorMarker(int slot) { return slot > 98; }

struct ObjectRecord {
    std::string name;
    int value = 0;
};

using RoomTable = std::array<RoomRecord, roomCount + 1>;
using ObjectTable = std::array<ObjectRecord, objectCount + 1>;
using MonsterTable = std::array<std::string, monsterCount + 1>;
using Inventory = std::array<int, inventorySlots + 1>;
using Attributes = std::array<int, attributeCount + 1>;

// Attribute numbers, as the player types them in a fight.
enum Attribute : int {
    Strength = 1,
    Charisma = 2,
    Dexterity = 3,
    Intelligence = 4,
    Wisdom = 5,
    Constitution = 6,
};

// Objects, rooms and monsters with rules of their own.
inline constexpr int firstWeapon = 1, lastWeapon = 7;  // axe .. falcion
inline constexpr int amulet = 9;
inline constexpr int scroll = 12;
inline constexpr int potion = 13;
inline constexpr int keyOfRoom8 = 17;
inline constexpr int keyOfRoom34 = 18;
inline constexpr int chestOfRoom13 = 19;
inline constexpr int chestOfRoom40 = 20;
inline constexpr int dwarf = 1;
inline constexpr int dwarfRoom = 16;
inline constexpr int startRoom = 27;

// endCode: how the adventure stands.
enum EndCode : int { playing = 0, quitGame = 1, escaped = 2, slain = 3, perished = 4 };
// fate: how the player fared; the final score is divided by it.
enum Fate : int { alive = 1, turnedToStone = 2, killed = 3, quitter = 4, poisoned = 5 };

struct GameState {
    RoomTable roomTable{};
    ObjectTable objectTable{};
    MonsterTable monsterTable{};
    Inventory inventory{};
    Attributes attributes{};
    int currentRoom = 0;
    int endCode = 0;
    int fate = 0;
    int score = 0;
    int monstersKilled = 0;
    int treasureTotal = 0;
    int chestSearched = 0;
    int commandHandled = 0;
    // The base from which a lost fight sets the two attributes it lowers.
    // Nothing in the game ever changes it.
    int lossBase = 0;
    std::string commandLine;
    std::string verb;
    std::string noun;
    std::string answerLine;

    RoomRecord& room() { return roomTable[currentRoom]; }
};

}  // namespace torvak
