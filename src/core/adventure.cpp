#include "core/adventure.h"

#include "core/placement.h"
#include "core/world_file.h"

namespace citadel {

namespace {

// The world file cannot be used: say why on standard error and stop.
[[noreturn]] void worldUnusable(Console& con, const std::string& message) {
    con.flush();
    con.reportError("citadel: " + message + "\n");
    con.endProgram(exitNoWorld);
}

int rollAttribute(Console& con) {
    int sum = 0;
    for (int i = 0; i < 3; ++i) sum += con.random() % 6;
    return sum + 3;
}

}  // namespace

void startAdventure(GameState& game, Console& con) {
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

    WorldFile file = con.loadWorld();
    if (!file.fault.empty()) worldUnusable(con, file.name + ": " + file.fault);
    if (!file.found) {
        worldUnusable(con, "cannot find the world file zelkdata.txt (looked in: " + file.looked + ")");
    }
    World world;
    std::string fault;
    if (!parseWorld(file.contents, world, fault)) worldUnusable(con, file.name + ": " + fault);

    game.roomTable = world.roomTable;
    game.objectTable = world.objectTable;
    for (int object = 1; object <= placedObjects; ++object) {
        game.roomTable[placementRoom(game.roomTable, &RoomRecord::object1, con)].object1 = object;
    }
    con.write("   Just a few more moments...\n");

    game.monsterTable = world.monsterTable;
    for (int monster = 2; monster <= monsterCount; ++monster) {
        game.roomTable[placementRoom(game.roomTable, &RoomRecord::monster, con)].monster = monster;
    }
}

}  // namespace citadel
