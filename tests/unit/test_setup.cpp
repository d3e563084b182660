// Setting up an adventure: the attributes, the world read from its file, and
// the objects and monsters scattered at random.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "support/scripted_console.h"
#include "core/adventure.h"
#include "core/placement.h"
#include "core/world_parser.h"
#include "support/program_end.h"
#include "support/world_lines.h"

namespace torvak {
namespace {

using testing::joinLines;
using testing::roomLine;
using testing::shippedLines;

// Each call begins with a default GameState, so a test sees only what startAdventure put there.
// The console stays with the caller: its seed, forced draws and world are set before the call, and
// its transcript and errors can be read after it.
GameState setUp(ScriptedConsole& con) {
    GameState game;
    startAdventure(game, con);
    return game;
}

// Runs a setup that must stop on the world file; returns what it reported.
std::string setupFault(const std::string& world) {
    ScriptedConsole con;
    // The name given here turns up as the prefix of the expected messages, "torvak:
    // test-world.txt: ...".
    con.setWorld(world, "test-world.txt");
    GameState game;
    // An EXPECT, not an ASSERT: the function returns a string, and an ASSERT's bare return would
    // not compile here. If setup does go on, the caller still gets the errors to compare.
    EXPECT_EQ(testing::endStatus([&] { startAdventure(game, con); }), exitNoWorld) << "setup went on";
    return con.errors();
}

TEST(Setup, PrintsItsProgressLinesAfterClearingTheScreen) {
    ScriptedConsole con;
    setUp(con);
    EXPECT_EQ(con.transcript(), "{clear}\nPlease stand by...\n   Just a few more moments...\n");
}

// The fields are filled with values that differ from a fresh start, so a field that setup forgot
// to reset would show. The same leftovers prove the other half: score, inventory, command line and
// noun must come through unchanged.
TEST(Setup, StartsThePlayerAfreshWhateverTheLastAdventureLeft) {
    ScriptedConsole con(7);
    GameState game;
    game.currentRoom = 12;
    game.fate = killed;
    game.treasureTotal = 80;
    game.monstersKilled = 3;
    game.chestSearched = 1;
    game.score = 322;
    game.inventory = {0, 9, 0, 2, 0, 0};
    game.commandLine = "get sword";
    game.noun = "swo";
    startAdventure(game, con);
    EXPECT_EQ(game.currentRoom, 27);
    EXPECT_EQ(game.fate, alive);
    EXPECT_EQ(game.treasureTotal, 0);
    EXPECT_EQ(game.monstersKilled, 0);
    EXPECT_EQ(game.chestSearched, 0);
    // What carries over into the next adventure.
    EXPECT_EQ(game.score, 322);
    EXPECT_EQ(game.inventory, (Inventory{0, 9, 0, 2, 0, 0}));
    EXPECT_EQ(game.commandLine, "get sword");
    EXPECT_EQ(game.noun, "swo");
}

TEST(Setup, RollsEachAttributeFromThreeDiceAnew) {
    // Three draws per attribute, in attribute order: remainders 0+0+0 give 3,
    // 5+5+5 give 18.
    ScriptedConsole con;
    // Six attributes take three draws each, 18 numbers in all. A die counts the remainder by 6,
    // and 3 is added to the sum: 1, 2, 3 give 1+2+3+3 = 9, and 4, 4, 4 give 15. The last three
    // draws leave remainder 1 each, so the total is 6. Slot 0 of the attributes is not rolled and
    // stays 0.
    con.forceRandom({0, 6, 12, 5, 11, 17, 1, 2, 3, 6, 6, 6, 4, 4, 4, 32767, 32767, 32767});
    GameState game = setUp(con);
    EXPECT_EQ(game.attributes, (Attributes{0, 3, 18, 9, 3, 15, 3 + 3 * (32767 % 6)}));

    std::set<int> seen;
    // 300 seeds with six attributes give 1800 totals. The rarest, 3 and 18, come up about once in
    // 216 rolls, so both ends can be expected among them; with far fewer seeds the count of 16
    // distinct totals could fall short.
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        ScriptedConsole c(seed);
        GameState g = setUp(c);
        for (int a = Strength; a <= Constitution; ++a) {
            ASSERT_GE(g.attributes[a], 3);
            ASSERT_LE(g.attributes[a], 18);
            seen.insert(g.attributes[a]);
        }
    }
    EXPECT_EQ(seen.size(), 16u) << "every total from 3 to 18 turns up";
}

// The file parsed on its own, with nothing scattered, is the reference. A room that differs from
// it after setup was filled at random, and those differences are collected and compared with the
// full set of numbers to be placed.
TEST(Setup, PlacesObjectsAndMonstersOnlyWhereTheRulesAllow) {
    World file;
    std::string fault;
    ASSERT_TRUE(parseWorld(shippedWorldText(), file, fault)) << fault;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        ScriptedConsole con(seed);
        GameState game = setUp(con);
        // Multisets, so that an object or monster placed twice makes the comparison fail instead
        // of vanishing as a duplicate.
        std::multiset<int> objects, monsters;
        for (int r = 1; r <= roomCount; ++r) {
            const RoomRecord& room = game.roomTable[r];
            const RoomRecord& given = file.roomTable[r];
            if (room.object1 != given.object1) {
                ASSERT_EQ(given.object1, 0) << "room " << r << " keeps what the file put in object1";
                ASSERT_FALSE(neverPlacedIn(r)) << "object placed in room " << r;
                objects.insert(room.object1);
            }
            if (room.monster != given.monster) {
                ASSERT_EQ(given.monster, 0) << "room " << r;
                ASSERT_FALSE(neverPlacedIn(r)) << "monster placed in room " << r;
                monsters.insert(room.monster);
            }
            // Random placement uses object1 and monster alone; the other two object slots must
            // stay as the file gave them.
            ASSERT_EQ(room.object2, given.object2);
            ASSERT_EQ(room.object3, given.object3);
        }
        // Numbers left out of these sets are not scattered: monster 1 and objects 19 and 20 have
        // the fixed rooms checked below, together with the door markers 99 and 100.
        std::multiset<int> all16, all19;
        for (int o = 1; o <= 16; ++o) all16.insert(o);
        for (int m = 2; m <= 20; ++m) all19.insert(m);
        ASSERT_EQ(objects, all16) << "seed " << seed << ": objects 1..16 once each, one to a room";
        ASSERT_EQ(monsters, all19) << "seed " << seed << ": monsters 2..20 once each, one to a room";
        ASSERT_EQ(game.roomTable[8].object1, 99);
        ASSERT_EQ(game.roomTable[34].object1, 100);
        ASSERT_EQ(game.roomTable[13].object1, 19);
        ASSERT_EQ(game.roomTable[40].object1, 20);
        ASSERT_EQ(game.roomTable[16].monster, 1);
    }
}

TEST(Setup, DrawsEveryPlacementCandidateRefusingTakenAndExcludedRooms) {
    // Room = number % 44 + 1. The first object is offered room 27 (excluded),
    // room 8 (its door) and then room 1; the second is offered room 1 again
    // (taken) and then room 2.
    ScriptedConsole con;
    // Attributes are rolled before anything is placed, so 18 numbers must be used up first. After
    // them, 26 % 44 + 1 = 27 and 7 % 44 + 1 = 8 are refused, 0 gives room 1 to the first object,
    // the next 0 is refused as taken, and 1 gives room 2 to the second.
    std::vector<int> draws(18, 0);                  // the attributes
    for (int n : {26, 7, 0, 0, 1}) draws.push_back(n);
    con.forceRandom(draws);
    GameState game = setUp(con);
    EXPECT_EQ(game.roomTable[1].object1, 1);
    EXPECT_EQ(game.roomTable[2].object1, 2);
    EXPECT_EQ(game.roomTable[8].object1, 99);
}

TEST(Setup, ReadsTheWorldAnewAtEveryAdventure) {
    ScriptedConsole con(3);
    GameState game = setUp(con);
    game.roomTable[8].object1 = 0;  // unlocked
    game.roomTable[16].monster = 0;  // paid off
    game.roomTable[3].north = 40;
    // The same GameState goes in again with its altered rooms, so the values below can only come
    // back if setup replaces the whole table and doesn't just fill in what is empty.
    startAdventure(game, con);
    EXPECT_EQ(game.roomTable[8].object1, 99);
    EXPECT_EQ(game.roomTable[16].monster, 1);
    EXPECT_EQ(game.roomTable[3].north, 0);
}

TEST(WorldFile, ReadsNumbersNamesAndLineEndsAsWritten) {
    auto lines = shippedLines();
    lines[roomLine(3, 1) - 1] = "  40 and more";
    lines[roomLine(3, 2) - 1] = "+11";
    lines[roomLine(3, 3) - 1] = "east";  // no digits: 0
    lines[441 - 1] = "  axe  ";
    lines[442 - 1] = "-5 dollars";
    lines[481 - 1] = " dwarf";
    // Both line ends must read alike. The names are compared exactly, blanks included, so a
    // carriage return left on a line would fail the check.
    for (const char* end : {"\n", "\r\n"}) {
        World world;
        std::string fault;
        ASSERT_TRUE(parseWorld(joinLines(lines, end), world, fault)) << fault;
        EXPECT_EQ(world.roomTable[3].north, 40);
        EXPECT_EQ(world.roomTable[3].south, 11);
        EXPECT_EQ(world.roomTable[3].east, 0);
        EXPECT_EQ(world.objectTable[1].name, "  axe  ");
        EXPECT_EQ(world.objectTable[1].value, -5);
        EXPECT_EQ(world.monsterTable[1], " dwarf");
        EXPECT_EQ(world.monsterTable[20], lines[499]);
    }
}

TEST(WorldFile, AShortFileReadsEmptyLinesForWhatIsMissing) {
    auto lines = shippedLines();
    lines.resize(roomLine(40, 7));  // up to room 40's object1, no line end
    std::string text = joinLines(lines);
    // Drops the final line end, so the last line stops at the end of the text and must still be
    // read as 20.
    text.pop_back();
    World world;
    std::string fault;
    ASSERT_TRUE(parseWorld(text, world, fault)) << fault;
    EXPECT_EQ(world.roomTable[40].object1, 20);
    EXPECT_EQ(world.roomTable[40].north, 16);
    EXPECT_EQ(world.roomTable[40].object3, 0);
    for (int r = 41; r <= roomCount; ++r) EXPECT_EQ(world.roomTable[r].west, 0) << r;
    for (int o = 1; o <= objectCount; ++o) {
        EXPECT_EQ(world.objectTable[o].name, "");
        EXPECT_EQ(world.objectTable[o].value, 0);
    }
    for (int m = 1; m <= monsterCount; ++m) EXPECT_EQ(world.monsterTable[m], "");

    // An empty file still leaves room to place everything: setup goes on.
    ScriptedConsole con;
    // With all records at 0, the 44 rooms less the 8 excluded ones leave 36 free, enough for 16
    // objects and 19 monsters.
    con.setWorld("");
    GameState game = setUp(con);
    EXPECT_EQ(game.monsterTable[1], "");
    EXPECT_EQ(con.errors(), "");
}

TEST(WorldFile, FaultsStopTheProgramNamingTheLineAndValue) {
    struct Case {
        int line;
        std::string text;
        std::string message;
    } cases[] = {
        {roomLine(2, 1), "45", "line 11 (room 2, north) holds 45; it must be 0 to 44"},
        {roomLine(2, 6), "-1", "line 16 (room 2, down) holds -1; it must be 0 to 44"},
        {roomLine(5, 7), "21", "line 47 (room 5, object1) holds 21; it must be 0 to 20"},
        {roomLine(8, 7), "101", "line 77 (room 8, object1) holds 101; it must be 0 to 20, or 99 for its locked door"},
        // A door marker only in the room of its own door.
        {roomLine(8, 7), "100", "line 77 (room 8, object1) holds 100; it must be 0 to 20, or 99 for its locked door"},
        {roomLine(34, 7), "99", "line 337 (room 34, object1) holds 99; it must be 0 to 20, or 100 for its locked door"},
        {roomLine(9, 7), "99", "line 87 (room 9, object1) holds 99; it must be 0 to 20"},
        {roomLine(9, 7), "100", "line 87 (room 9, object1) holds 100; it must be 0 to 20"},
        // A number too large for 32 bits, as the file writes it.
        {roomLine(2, 1), "99999999999", "line 11 (room 2, north) holds 99999999999; it must be 0 to 44"},
        {roomLine(2, 1), "+004294967297 doors", "line 11 (room 2, north) holds +004294967297; it must be 0 to 44"},
        {roomLine(3, 8), "-2147483649", "line 28 (room 3, monster) holds -2147483649; it must be 0 to 20"},
        {444, "99999999999", "line 444 (object 2 value) holds 99999999999; it must be a 32-bit number, "
                             "-2147483648 to 2147483647"},
        {roomLine(8, 9), "99", "line 79 (room 8, object2) holds 99; it must be 0 to 20"},
        {roomLine(44, 10), "21", "line 440 (room 44, object3) holds 21; it must be 0 to 20"},
        {roomLine(16, 8), "21", "line 158 (room 16, monster) holds 21; it must be 0 to 20"},
        {roomLine(1, 1), std::string(199, '1'), "line 1 (room 1, north) is 199 bytes long; a line may hold at most 198"},
        {445, std::string(250, 'x'), "line 445 (object 3 name) is 250 bytes long; a line may hold at most 198"},
        {500, std::string(199, 'x'), "line 500 (monster 20 name) is 199 bytes long; a line may hold at most 198"},
    };
    // Each case spoils one line of the shipped world, so the message can name only that line. The
    // value +004294967297 is 2^32 + 1: cut down to 32 bits it would be 1 and pass as a room, so
    // the range must be checked on the full number, and the message must quote it as written,
    // without the text after it.
    for (const Case& c : cases) {
        auto lines = shippedLines();
        lines[c.line - 1] = c.text;
        EXPECT_EQ(setupFault(joinLines(lines)), "torvak: test-world.txt: " + c.message + "\n");
    }
}

TEST(WorldFile, AcceptsLinesUpToTheLimitAndValuesAtTheEdgesOfTheirRanges) {
    auto lines = shippedLines();
    // 2 digits and 196 blanks make exactly 198 bytes, the longest line allowed. The text is joined
    // with "\r\n" below, so this also shows that the line end doesn't count towards the limit.
    lines[roomLine(1, 1) - 1] = "44" + std::string(196, ' ');
    lines[roomLine(9, 8) - 1] = "20";
    lines[443 - 1] = std::string(198, 's');
    lines[444 - 1] = "-2147483648";
    lines[446 - 1] = "2147483647";
    World world;
    std::string fault;
    ASSERT_TRUE(parseWorld(joinLines(lines, "\r\n"), world, fault)) << fault;
    EXPECT_EQ(world.roomTable[1].north, 44);
    EXPECT_EQ(world.roomTable[8].object1, 99);
    EXPECT_EQ(world.roomTable[34].object1, 100);
    EXPECT_EQ(world.roomTable[9].monster, 20);
    EXPECT_EQ(world.objectTable[2].name, std::string(198, 's'));
    EXPECT_EQ(world.objectTable[2].value, INT_MIN);
    EXPECT_EQ(world.objectTable[3].value, INT_MAX);
}

TEST(WorldFile, TooFewFreeRoomsForPlacingStopsTheProgram) {
    // Fill object1 of all but 15 of the rooms open to placement.
    auto lines = shippedLines();
    int left = 0;
    for (int r = 1; r <= roomCount; ++r) {
        if (neverPlacedIn(r) || lines[roomLine(r, 7) - 1] != "0") continue;
        // The first 15 free rooms keep their 0 and the later ones get 12, a value within range, so
        // that the shortage of rooms is the fault reported and not a bad value.
        if (++left > 15) lines[roomLine(r, 7) - 1] = "12";
    }
    EXPECT_EQ(setupFault(joinLines(lines)),
              "torvak: test-world.txt: only 15 rooms are free for the 16 objects placed at random "
              "(object1 at 0, outside rooms 5, 17, 27, 29, 30, 31, 32 and 37)\n");

    // Starts again from the shipped lines, since the filled object1 fields would otherwise stop
    // setup with the message about objects before the monsters are reached.
    lines = shippedLines();
    left = 0;
    for (int r = 1; r <= roomCount; ++r) {
        if (neverPlacedIn(r) || lines[roomLine(r, 8) - 1] != "0") continue;
        if (++left > 18) lines[roomLine(r, 8) - 1] = "3";
    }
    EXPECT_EQ(setupFault(joinLines(lines)),
              "torvak: test-world.txt: only 18 rooms are free for the 19 monsters placed at random "
              "(monster at 0, outside rooms 5, 17, 27, 29, 30, 31, 32 and 37)\n");
}

TEST(WorldFile, AMissingFileStopsTheProgramNamingWhereItWasLookedFor) {
    ScriptedConsole con;
    con.setNoWorld();
    GameState game;
    // A missing file ends the program with the same status as a faulty one; only the message tells
    // them apart.
    EXPECT_EQ(testing::endStatus([&] { startAdventure(game, con); }), exitNoWorld);
    EXPECT_EQ(con.errors(), "torvak: cannot find the world file zelkdata.txt (looked in: zelkdata.txt)\n");
}

TEST(WorldFile, TheChecksRunAgainAtTheNextAdventure) {
    ScriptedConsole con;
    // The first setup must succeed on the console's default world, so that the fault can only come
    // from the file swapped in afterwards.
    GameState game = setUp(con);
    auto lines = shippedLines();
    lines[roomLine(7, 3) - 1] = "50";
    con.setWorld(joinLines(lines), "test-world.txt");
    // Setup stops by throwing ProgramEnd, caught here directly, as the status is not what this
    // test is about.
    EXPECT_THROW(startAdventure(game, con), ProgramEnd);
    EXPECT_NE(con.errors().find("line 63 (room 7, east) holds 50"), std::string::npos) << con.errors();
}

}  // namespace
}  // namespace torvak
