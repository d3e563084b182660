// Paying off the dwarf, and trying to pay anyone else.
#include <gtest/gtest.h>

#include "actions/bribe.h"
#include "support/scripted_console.h"

namespace torvak {
namespace {

// These numbers index the names set up in dwarfsRoom, so the two must change together: object 7
// has to be "gem" for the gift text to match.
constexpr int axe = 1, sword = 2, lamp = 3, gem = 7;

const char* const demand = "He demands the amulet!\n";
// The {pause 1000} mark is the console transcript's record of a pause, so comparing the text also
// checks where the pause falls.
const char* const without = "He demands the amulet!\nYou do not have it...\n{pause 1000}";
const char* const killedText = "\nbut you have nothing\nand so he kills you!\n";

// The dwarf's room with the dwarf in it, and a second monster in room 20.
GameState dwarfsRoom(Inventory inventory) {
    GameState game;
    // Entry 0 is a placeholder, since the loop starts at 1 and a 0 in an inventory slot means that
    // nothing is carried there.
    const char* objects[] = {"", "axe", "sword", "lamp", "", "", "", "gem", "", "amulet"};
    for (int object = 1; object <= 9; ++object) game.objectTable[object].name = objects[object];
    game.monsterTable[dwarf] = "DWARF";
    game.monsterTable[5] = "GHOUL";
    game.currentRoom = dwarfRoom;
    game.roomTable[dwarfRoom].monster = dwarf;
    game.roomTable[20].monster = 5;
    game.inventory = inventory;
    game.fate = alive;
    return game;
}

// The transcript belongs to the console, so a test that bribes twice in one game takes a second
// console to see the second answer alone.
std::string bribe(GameState& game, ScriptedConsole& con) {
    bribeCommand(game, con);
    return con.transcript();
}

// Payment clears a single slot and leaves the others where they are: with amulets in slots 1 and
// 3, slot 3 is emptied and slot 1 keeps its own. The dwarf then leaves the room, with no draw and
// no pause.
TEST(Bribe, TheAmuletPaysTheDwarfAtOnce) {
    struct Case {
        Inventory before, after;
    } cases[] = {
        {{0, amulet, 0, 0, 0, 0}, {}},
        {{0, axe, amulet, sword, 0, lamp}, {0, axe, 0, sword, 0, lamp}},
        {{0, amulet, 0, amulet, 0, 0}, {0, amulet, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        GameState game = dwarfsRoom(c.before);
        ScriptedConsole con;
        EXPECT_EQ(bribe(game, con), std::string(demand) + "Lucky for you that you had it!\n");
        EXPECT_EQ(con.randomDraws(), 0);
        EXPECT_TRUE(con.pauses().empty());
        EXPECT_EQ(game.inventory, c.after);
        EXPECT_EQ(game.room().monster, 0);
        EXPECT_EQ(game.endCode, playing);
        EXPECT_EQ(game.fate, alive);
    }
}

TEST(Bribe, WithoutTheAmuletAnEvenDrawKillsWhateverIsCarried) {
    // What counts is the last decimal digit, not the size of the draw: these end in 5, 9, 7 and 5
    // and kill, while the draws of the two low-draw tests end in 0, 3 or 4.
    for (int draw : {5, 9, 32767, 15}) {
        for (Inventory inventory : {Inventory{0, axe, sword, 0, 0, lamp}, Inventory{}}) {
            GameState game = dwarfsRoom(inventory);
            ScriptedConsole con;
            con.forceRandom({draw});
            EXPECT_EQ(bribe(game, con),
                      std::string(without) + "He would accept anything\nthat hereally wants\n" + killedText)
                << draw;
            EXPECT_EQ(con.randomDraws(), 1);
            EXPECT_EQ(game.fate, killed);
            EXPECT_EQ(game.endCode, slain);
            EXPECT_EQ(game.room().monster, dwarf);
            EXPECT_EQ(game.inventory, inventory);
        }
    }
}

// The gift is sought from the top slot down. With swords in slots 2 and 5, slot 5 is emptied and
// slot 2 stays; with an axe in slot 1 and a lamp in slot 3, the lamp goes.
TEST(Bribe, ALowDrawTakesTheObjectOfTheHighestFilledSlot) {
    struct Case {
        int draw;
        Inventory before, after;
        const char* gift;
    } cases[] = {
        {4, {0, axe, 0, lamp, 0, 0}, {0, axe, 0, 0, 0, 0}, "lamp"},
        {0, {0, axe, sword, lamp, gem, sword}, {0, axe, sword, lamp, gem, 0}, "sword"},
        {32764, {0, gem, 0, 0, 0, 0}, {}, "gem"},
        {10, {0, 0, 0, 0, 0, axe}, {}, "axe"},
    };
    for (const Case& c : cases) {
        GameState game = dwarfsRoom(c.before);
        ScriptedConsole con;
        con.forceRandom({c.draw});
        EXPECT_EQ(bribe(game, con),
                  std::string(without) + "He decides,however,to accept\na 'gift' of The " + c.gift + "\n")
            << c.draw;
        EXPECT_EQ(con.pauses(), std::vector<int>{1000});
        EXPECT_EQ(game.inventory, c.after) << c.draw;
        EXPECT_EQ(game.room().monster, 0);
        EXPECT_EQ(game.fate, alive);
        EXPECT_EQ(game.endCode, playing);
    }
}

// A low draw with empty slots finds no gift, so the text names "anything valuable" and the game
// ends as it does on a high draw, with the dwarf still in his room.
TEST(Bribe, ALowDrawWithNothingCarriedKills) {
    GameState game = dwarfsRoom({});
    ScriptedConsole con;
    con.forceRandom({3});
    EXPECT_EQ(bribe(game, con),
              std::string(without) + "He decides,however,to accept\na 'gift' of anything valuable\n" + killedText);
    EXPECT_EQ(game.fate, killed);
    EXPECT_EQ(game.endCode, slain);
    EXPECT_EQ(game.room().monster, dwarf);
}

TEST(Bribe, OnlyTheDwarfCanBeBribed) {
    struct Case {
        int room;
        const char* answer;
    } cases[] = {
        {20, "YOU SHOULDN'T TRY THAT\nWITH A GHOUL\n"},
        {10, "YOU SHOULDN'T TRY THAT\nWITH A \n"},
    };
    for (const Case& c : cases) {
        GameState game = dwarfsRoom({0, amulet, axe, 0, 0, 0});
        game.currentRoom = c.room;
        ScriptedConsole con;
        EXPECT_EQ(bribe(game, con), c.answer) << c.room;
        EXPECT_EQ(con.randomDraws(), 0);
        EXPECT_EQ(game.inventory, (Inventory{0, amulet, axe, 0, 0, 0}));
        EXPECT_EQ(game.roomTable[20].monster, 5);
        EXPECT_EQ(game.roomTable[dwarfRoom].monster, dwarf);
        EXPECT_EQ(game.endCode, playing);
    }
    // Once paid, the dwarf is not there to be paid again.
    GameState game = dwarfsRoom({0, amulet, 0, 0, 0, 0});
    // The first bribe sets the room's monster to 0, so the second gets the same blank-name answer
    // as an empty room.
    ScriptedConsole first, second;
    bribe(game, first);
    EXPECT_EQ(bribe(game, second), "YOU SHOULDN'T TRY THAT\nWITH A \n");
}

}  // namespace
}  // namespace torvak
