// Walking through the exits of a room, and the dwarf's guard.
#include <gtest/gtest.h>

#include "actions/movement.h"
#include "support/scripted_console.h"

namespace torvak {
namespace {

// Room 10 with an exit in every direction but down.
GameState crossroads() {
    GameState game;
    game.currentRoom = 10;
    // A 0 stands for a missing exit. The other five targets all differ, so the room a test ends in
    // shows which exit was taken.
    game.roomTable[10] = {.north = 1, .south = 2, .east = 3, .west = 4, .up = 5, .down = 0};
    // Used once the player stands in the dwarf's room; 28 differs from room 10's northern target,
    // so the two ways north can't be confused.
    game.roomTable[16].north = 28;
    return game;
}

// Runs one command line and hands back the console's transcript. Tests that compare this text give
// each command a fresh console, so output from an earlier command can't mix in.
std::string move(GameState& game, const std::string& line, ScriptedConsole& con) {
    game.commandLine = line;
    moveCommand(game, con);
    return con.transcript();
}

TEST(Movement, FollowsTheExitOfTheLetterAfterTheFirstSpace) {
    struct Case {
        const char* line;
        int room;
    } cases[] = {
        {"go north", 1},  {"go south", 2}, {"go east", 3},    {"go west", 4},     {"climb up", 5},
        {"go nowhere", 1}, {"run s", 2},   {"walk everywhere", 3}, {"move westward", 4}, {"climb upwards", 5},
    };
    // The verb plays no part and the word after the space need not be a direction: "go nowhere"
    // has n after its space and leads north to room 1, just as "go north" does. A successful move
    // prints nothing.
    for (const Case& c : cases) {
        GameState game = crossroads();
        ScriptedConsole con;
        EXPECT_EQ(move(game, c.line, con), "") << c.line;
        EXPECT_EQ(game.currentRoom, c.room) << c.line;
        EXPECT_EQ(game.noun[0], c.line[std::string(c.line).find(' ') + 1]) << c.line;
    }
}

TEST(Movement, EachMissingExitHasItsOwnAnswer) {
    struct Case {
        const char* line;
        const char* answer;
    } cases[] = {
        {"go north", "You cannot go that way\n"},
        {"go south", "There is no exit south\n"},
        {"go east", "I see no exit east\n"},
        {"go west", "Even you cannot walk through walls\n"},
        {"go up  ", "There is no way to move up\n"},
        {"go down", "You cannot descend from here\n"},
    };
    // Room 12 is left as GameState sets it up, and the answers hold only while all six of its
    // exits are missing there.
    for (const Case& c : cases) {
        GameState game;
        game.currentRoom = 12;
        ScriptedConsole con;
        EXPECT_EQ(move(game, c.line, con), c.answer);
        EXPECT_EQ(game.currentRoom, 12);
    }
}

TEST(Movement, AnythingButALowerCaseDirectionLetterDoesNothing) {
    // Only the character right after the first space counts. In "go  north" that is a second
    // space, in "go 1north" a digit, and "gonorth" has no space at all, so the player stays put
    // without a message.
    for (const char* line : {"go North", "go  north", "go     ", "gonorth", "go 1north", "go  "}) {
        GameState game = crossroads();
        game.roomTable[10].down = 0;
        ScriptedConsole con;
        EXPECT_EQ(move(game, line, con), "") << line;
        EXPECT_EQ(game.currentRoom, 10) << line;
    }
    // The letter only replaces the noun's first character.
    GameState game = crossroads();
    // The noun is written even when no move follows: N goes over the x, and yz stays.
    game.noun = "xyz";
    ScriptedConsole con;
    move(game, "go North", con);
    EXPECT_EQ(game.noun, "Nyz");
    move(game, "climbs ", con);
    EXPECT_EQ(game.noun, "") << "a line that ends at its space leaves the noun empty";
}

TEST(Movement, TheDwarfHoldsThePlayerInHisRoom) {
    // The last two lines name no valid direction, yet they draw the same refusal, so the guard
    // must answer before the letter is judged.
    for (const char* line : {"go north", "run south", "walk       ", "go Nowhere"}) {
        GameState game = crossroads();
        game.currentRoom = dwarfRoom;
        game.roomTable[dwarfRoom].monster = dwarf;
        ScriptedConsole con;
        EXPECT_EQ(move(game, line, con), "\nThe dwarf refuses to let you proceed...\n{pause 500}") << line;
        EXPECT_EQ(game.currentRoom, dwarfRoom);
    }
    // No monster is placed this time, so room 16's northern exit leads to 28.
    GameState game = crossroads();
    game.currentRoom = dwarfRoom;
    ScriptedConsole con;
    EXPECT_EQ(move(game, "go north", con), "") << "once the dwarf is gone the way out is open";
    EXPECT_EQ(game.currentRoom, 28);

    // The guard looks only at room 16.
    GameState elsewhere = crossroads();
    // Same dwarf, but in room 10: north still leads to room 1.
    elsewhere.roomTable[10].monster = dwarf;
    ScriptedConsole con2;
    move(elsewhere, "go north", con2);
    EXPECT_EQ(elsewhere.currentRoom, 1);
}

}  // namespace
}  // namespace torvak
