// fuzz_world: any bytes as the world file. The reader must accept the file
// or name its fault; an accepted world must be set up soundly and stand a
// few turns of a fixed game; a faulty one must end the program with status 2.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/shown_text.h"
#include "core/adventure.h"
#include "core/placement.h"
#include "core/world_parser.h"
#include "play/turn.h"
#include "fuzz_console.h"

namespace {

using namespace torvak;

// The moves of every run: the welcome key, down the ladder and round the
// shipped castle to its chests and the dwarf, the object commands, a fight,
// and the end with its replay question.
constexpr std::array<std::string_view, 32> moves = {
    "",      "d",     "e",          "take sword", "e",           "n",          "get axe",    "n",
    "e",     "e",     "open chest", "s",          "w",           "s",          "s",          "e",
    "e",     "n",     "open chest", "read scroll", "drink potion", "n",         "bribe dwarf", "fight",
    "1",     "1 2",   "drop sword", "unlock door", "go north",    "quit",       "n",          "y"};

// Every room where the setup may put something: not excluded, and empty in
// that field as the file gives it.
bool placeable(const World& world, int room, int RoomRecord::*field) {
    return !neverPlacedIn(room) && world.roomTable[room].*field == 0;
}

// A fresh adventure on an accepted world: the file's rooms as given, save
// that objects 1 to 16 and monsters 2 to 20 each went to one free room.
void checkSetup(const World& world, const std::string& contents, std::uint32_t seed) {
    fuzz::FuzzConsole con(seed);
    con.setWorld(contents);
    con.percentAllowed = true;
    GameState game;
    try {
        startAdventure(game, con);
    } catch (const ProgramEnd&) {
        fuzz::fail("an accepted world ended the setup");
    }
    std::array<int, objectCount + 1> objectPlaced{};
    std::array<int, monsterCount + 1> monsterPlaced{};
    for (int r = 1; r <= roomCount; ++r) {
        const RoomRecord& given = world.roomTable[r];
        const RoomRecord& set = game.roomTable[r];
        if (set.north != given.north || set.south != given.south || set.east != given.east ||
            set.west != given.west || set.up != given.up || set.down != given.down ||
            set.object2 != given.object2 || set.object3 != given.object3) {
            fuzz::fail("the setup changed a room beyond its object1 and monster");
        }
        if (set.object1 != given.object1) {
            if (!placeable(world, r, &RoomRecord::object1) || set.object1 < 1 || set.object1 > placedObjects.last) {
                fuzz::fail("an object placed where none may go");
            }
            ++objectPlaced[set.object1];
        }
        if (set.monster != given.monster) {
            if (!placeable(world, r, &RoomRecord::monster) || set.monster < 2 || set.monster > monsterCount) {
                fuzz::fail("a monster placed where none may go");
            }
            ++monsterPlaced[set.monster];
        }
    }
    for (int o = 1; o <= placedObjects.last; ++o) {
        if (objectPlaced[o] != 1) fuzz::fail("an object not placed exactly once");
    }
    for (int m = 2; m <= monsterCount; ++m) {
        if (monsterPlaced[m] != 1) fuzz::fail("a monster not placed exactly once");
    }
    if (game.currentRoom != startRoom) fuzz::fail("the adventure does not start in room 27");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string contents(reinterpret_cast<const char*>(data), size);
    if (contents.size() > maxWorldFileBytes) contents.resize(maxWorldFileBytes);

    World world;
    std::string fault;
    bool accepted = parseWorld(contents, world, fault);
    if (!accepted && fault.empty()) fuzz::fail("a world refused without a reason");
    if (accepted && !fault.empty()) fuzz::fail("a world accepted with a fault");
    // The seed comes from the file, so that placement varies with it.
    std::uint32_t seed = 1 + static_cast<std::uint32_t>(size);
    if (accepted) checkSetup(world, contents, seed);

    fuzz::FuzzConsole con(seed);
    con.setWorld(contents);
    // A stray byte 0xa5 is shown as M-%.
    con.percentAllowed = shownText(contents).find('%') != std::string::npos;
    for (std::string_view move : moves) con.type(std::string(move));
    GameState game;
    int status = -1;
    try {
        playGame(game, con);
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    if (accepted) {
        if (status != exitInputEnded && status != exitEscaped) fuzz::fail("an accepted world ended the program");
    } else {
        if (status != exitNoWorld) fuzz::fail("a faulty world did not end the program with status 2");
        if (con.errors().find(fault) == std::string::npos) fuzz::fail("the fault was not reported");
        if (con.inputLeft() != moves.size()) fuzz::fail("a faulty world let the game read input");
    }
    return 0;
}
