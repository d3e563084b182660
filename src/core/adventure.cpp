/*
 * Resets the player's state, then reads the world and scatters objects and monsters over it, all
 * from random numbers seeded first. The world is read into a local copy, so an unusable file ends
 * the program before the game's tables are replaced.
 */
#include "core/adventure.h"

#include "core/placement.h"
#include "core/world_parser.h"

namespace torvak {

namespace {

// The world file cannot be used: say why on standard error and stop.
[[noreturn]] void worldUnusable(Session& session, const std::string& message) {
    session.flush();
    session.reportError("torvak: " + message + "\n");
    session.endProgram(exitNoWorld);
}

int rollAttribute(Session& session) {
    int sum = 0;
    // Each draw adds 0 to 5, so the result runs from 3 to 18: draws of 7, 12 and 5 add 1, 0 and 5,
    // giving 9.
    for (int i = 0; i < 3; ++i) sum += session.random() % 6;
    return sum + 3;
}

}  // namespace

void startAdventure(GameState& game, Session& session) {
    session.seedRandom();
    session.clearScreen();
    session.flushKeys();
    session.write("\n");
    session.write("Please stand by...\n");

    for (int a = Strength; a <= Constitution; ++a) game.attributes[a] = rollAttribute(session);
    game.treasureTotal = 0;
    game.currentRoom = startRoom;
    game.fate = alive;
    game.monstersKilled = 0;
    game.chestSearched = 0;

    World world;
    std::string fault;
    if (!readWorld(session.loadWorld(), world, fault)) worldUnusable(session, fault);

    game.roomTable = world.roomTable;
    game.objectTable = world.objectTable;
    for (int object = placedObjects.first; object <= placedObjects.last; ++object) {
        // Filling the field at once makes the next draw pass over this room, so no two placed
        // objects share an object1.
        game.roomTable[placementRoom(game.roomTable, &RoomRecord::object1, session)].object1 = object;
    }
    session.write("   Just a few more moments...\n");

    game.monsterTable = world.monsterTable;
    for (int monster = placedMonsters.first; monster <= placedMonsters.last; ++monster) {
        game.roomTable[placementRoom(game.roomTable, &RoomRecord::monster, session)].monster = monster;
    }
}

}  // namespace torvak
