// Everything the game knows, in one place: the world read from the data
// file, the player, and the last command. Tables are numbered from 1, as the
// game numbers its rooms, objects, monsters, slots and attributes; element 0
// is never used. A stored room, object or monster number of 0 means none.
#pragma once

#include <array>
#include <string>

#include "core/castle.h"

namespace torvak {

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

// The fields of a room record as the world file numbers them, in the order
// above: the six exits, then object1, monster, object2 and object3.
enum RoomField : int {
    northField = 1,
    southField,
    eastField,
    westField,
    upField,
    downField,
    object1Field,
    monsterField,
    object2Field,
    object3Field,
};
inline constexpr int roomFieldCount = object3Field;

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
