#include "actions/objects.h"

#include <array>
#include <string>
#include <string_view>

#include "console/shown_text.h"

namespace torvak {

namespace {

struct DropMessage {
    std::string_view verb;
    std::string_view before;  // the text in front of the object's name
    std::string_view after;   // the text behind it, with the line end
};

constexpr std::array<DropMessage, 4> dropMessages = {{
    {"dro", "You have dropped the ", "\n"},
    {"put", "You have put the ", " down\n"},
    {"thr", "With a mighty heave you throw the ", " away\n"},
    {"bre", "You have broken the ", "\n"},
}};

bool isObject(int slot) { return slot >= 1 && slot <= objectCount; }

// An object's name as the screen shows it.
std::string objectName(const GameState& game, int object) {
    return isObject(object) ? shownText(game.objectTable[object].name) : std::string();
}

// A noun names an object when it equals the first three characters of the
// object's name (the whole name when that is shorter), letter case included.
bool nounNames(const GameState& game, int object) {
    if (!isObject(object)) return false;
    std::string_view name = game.objectTable[object].name;
    return std::string_view(game.noun) == name.substr(0, 3);
}

std::array<int*, 3> roomSlots(RoomRecord& room) { return {&room.object1, &room.object2, &room.object3}; }

bool carrying(const GameState& game, int object) {
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        if (game.inventory[slot] == object) return true;
    }
    return false;
}

}  // namespace

void listRoomObjects(GameState& game, Session& session) {
    session.write("\n");
    session.write("   You can see ");
    for (int* slot : roomSlots(game.room())) {
        if (*slot != 0 && !isDoorMarker(*slot)) session.write({objectName(game, *slot), "\n"});
    }
    session.write("\n");
}

void takeCommand(GameState& game, Session& session) {
    int freeSlot = 0;
    for (int slot = inventorySlots; slot >= 1; --slot) {
        if (game.inventory[slot] == 0) freeSlot = slot;
    }
    if (freeSlot == 0) {
        session.write("You are already carrying your\n");
        session.write("maximum ");
        session.write("of five objects\n");
        return;
    }
    if (game.noun == chestWord) {
        session.write("It is far too heavy to lift\n");
        return;
    }
    std::array<int*, 3> slots = roomSlots(game.room());
    if (*slots[0] == 0 && *slots[1] == 0 && *slots[2] == 0) {
        session.write("I see nothing to pick up\n");
        return;
    }
    // When two of the room's objects answer to the noun, the last one is
    // picked up and the others stay where they lie.
    int* found = nullptr;
    for (int* slot : slots) {
        if (nounNames(game, *slot)) found = slot;
    }
    if (found == nullptr) return;
    int object = *found;
    *found = 0;
    game.inventory[freeSlot] = object;
    session.write({"      >->YOU NOW HAVE THE ", objectName(game, object), "\n"});
}

void dropCommand(GameState& game, Session& session) {
    bool emptyHanded = true;
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        if (game.inventory[slot] != 0) emptyHanded = false;
    }
    if (emptyHanded) {
        session.write("You are not carrying anything\n");
        return;
    }
    std::array<int*, 3> slots = roomSlots(game.room());
    if (*slots[0] != 0 && *slots[1] != 0 && *slots[2] != 0) {
        session.write("This");
        session.write(" room already holds its\n");
        session.write("      maximum objects\n");
        return;
    }
    int object = 0;
    // The chests stay where they are: a drop never looks past the objects
    // that can be carried.
    for (int candidate = 1; candidate <= lastCarriedObject; ++candidate) {
        if (nounNames(game, candidate)) object = candidate;
    }
    if (object == 0 || !carrying(game, object)) {
        session.write("How can you when you're\n");
        session.write("     not ");
        session.write("holding it?\n");
        return;
    }
    for (int slot = 1; slot <= inventorySlots; ++slot) {
        if (game.inventory[slot] == object) game.inventory[slot] = 0;
    }
    for (int* slot : slots) {
        if (*slot == 0) {
            *slot = object;
            break;
        }
    }
    for (const DropMessage& m : dropMessages) {
        if (m.verb == game.verb) {
            session.write({m.before, objectName(game, object), m.after});
            return;
        }
    }
}

}  // namespace torvak
