/*
 * Sets up an adventure in the game state it is given: attributes and counters first, then the
 * world tables, then the random scattering of objects and monsters into those tables.
 */
#include "core/adventure.h"

#include "core/placement.h"
#include "core/world_parser.h"

namespace torvak {

namespace {

// The world file cannot be used: say why on standard error and stop.
[[noreturn]] void worldUnusable(Session& con, const std::string& message) {
    con.flush();
    con.reportError("torvak: " + message + "\n");
    con.endProgram(exitNoWorld);
}

// Draws that leave 0, 5 and 2 sum to 7 and give 10; the 3 added makes the lowest roll 3.
int rollAttribute(Session& con) {
    int sum = 0;
    for (int i = 0; i < 3; ++i) sum += con.random() % 6;
    return sum + 3;
}

}  // namespace

void startAdventure(GameState& game, Session& con) {
    con.seedRandom();
    con.clearScreen();
    con.flushKeys();
    con.write("\n");
    con.write("Please stand by...\n");

    for (int a = Strength; a <= Constitution; ++a) game.attributes[a] = rollAttribute(con);
    game.treasureTotal = 0;
    game.currentRoom = startRoom;
    game.fate = alive;
    game.monstersKilled = 0;
    game.chestSearched = 0;

    World world;
    std::string fault;
    // worldUnusable does not return, so the tables below are copied only from a world that was
    // read whole.
    if (!readWorld(con.loadWorld(), world, fault)) worldUnusable(con, fault);

    game.roomTable = world.roomTable;
    game.objectTable = world.objectTable;
    // The fresh room table must be in place first, because placementRoom looks for rooms whose
    // field is still 0 and so passes over door markers.
    for (int object = placedObjects.first; object <= placedObjects.last; ++object) {
        game.roomTable[placementRoom(game.roomTable, &RoomRecord::object1, con)].object1 = object;
    }
    con.write("   Just a few more moments...\n");

    game.monsterTable = world.monsterTable;
    for (int monster = placedMonsters.first; monster <= placedMonsters.last; ++monster) {
        game.roomTable[placementRoom(game.roomTable, &RoomRecord::monster, con)].monster = monster;
    }
}

}  // namespace torvak
