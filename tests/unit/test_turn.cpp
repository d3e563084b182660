// A turn: the room, what lies and lurks there, the monster's attack, the
// wear of the attributes, the display, exhaustion, and the command.
#include <gtest/gtest.h>

#include "support/scripted_console.h"
#include "play/turn.h"
#include "rooms/rooms.h"

namespace torvak {
namespace {

// Plays whole turns on a scripted console and checks what was printed and what changed in the
// game. A test builds a GameState by hand, queues random draws and typed lines, calls playTurn,
// then compares the transcript or searches the screen. The draws are used in the order the turn
// asks for them: an attack draw if a monster other than the dwarf is present, one for each
// attribute subject to wear, one for the whisper, and then whatever the command needs. Adding or
// dropping a draw in a turn therefore shifts the meaning of the later numbers in these lists.
const std::string prompt = "What do you want to do? ";

// Room 9 of a hand-made castle, with no random draws of its own; every
// attribute at 10.
GameState quietRoom(int room = 9) {
    GameState game;
    game.currentRoom = room;
    game.fate = alive;
    for (int a = Strength; a <= Constitution; ++a) game.attributes[a] = 10;
    // Each object's value equals its number, so an expected total can be read straight from the
    // inventory: things 3, 12 and 3 make 18.
    for (int o = 1; o <= objectCount; ++o) game.objectTable[o] = {"thing" + std::to_string(o), o};
    game.monsterTable[1] = "dwarf";
    game.monsterTable[2] = "goblin";
    return game;
}

// What describeRoom prints for the game's room, on a console of its own.
std::string roomText(GameState game) {
    // The game arrives by value, so describing the room here cannot change the state that the
    // calling test goes on to check.
    ScriptedConsole con;
    describeRoom(game, con);
    return con.transcript();
}

// The arguments follow the order on the screen, and the text starts with the blank line that
// separates it from whatever was printed before.
std::string attributeLines(int s, int c, int d, int i, int w, int k) {
    auto n = [](int v) { return std::to_string(v); };
    return "\nYour combined attributes are:\n        Strength - " + n(s) + "  Charisma - " + n(c) +
           "\n        Dexterity - " + n(d) + "  Intelligence - " + n(i) + "\n        Wisdom - " + n(w) +
           "  Constitution - " + n(k) + "\n";
}

TEST(Turn, RunsItsStepsInOrderWithItsPauses) {
    GameState game = quietRoom();
    ScriptedConsole con;
    con.forceRandom({0, 0, 0, 0, 0, 0, 0, 2});  // no wear, no whisper; the refusal
    // This matches no command, so the eighth draw, 2, selects the wording of the refusal that the
    // transcript expects.
    con.type("sing song");
    playTurn(game, con);
    EXPECT_EQ(con.transcript(), "{pause 1000}{clear}" + roomText(game) + attributeLines(10, 10, 10, 10, 10, 10) +
                                    "\n{pause 1000}" + prompt + "sing song\nI DON'T UNDERSTAND sing song\n{pause 500}");
}

TEST(Turn, AttributesWearDownAndComeBackToOne) {
    GameState game = quietRoom();
    // Slot 0 is only padding. Slots 2 and 3 start at 0 and -3 and are lifted to 1 without a draw,
    // so the five draws go to slots 1, 4, 5 and 6 and then the whisper: 10 becomes 9, 1 becomes 0,
    // 5 stays because 83 is too low, and 7 becomes 6 because 184 counts as 84.
    game.attributes = {0, 10, 0, -3, 1, 5, 7};
    ScriptedConsole con;
    // Charisma and Intelligence draw nothing; 84 and above costs a point.
    con.forceRandom({84, 99, 83, 184, 0});
    con.type("quit");
    playTurn(game, con);
    EXPECT_NE(con.screen().find(attributeLines(9, 1, 1, 0, 5, 6)), std::string::npos) << con.screen();
    EXPECT_EQ(game.attributes, (Attributes{0, 9, 1, 1, 0, 5, 6}));
}

TEST(Turn, TheWhisperComesSixteenTimesInAHundred) {
    for (int draw : {83, 84, 99, 184}) {
        GameState game = quietRoom();
        ScriptedConsole con;
        // Six zeros pass the wear without loss, which leaves the seventh draw to decide the
        // whisper. Only its last two digits matter, so 184 whispers just as 84 does.
        con.forceRandom({0, 0, 0, 0, 0, 0, draw});
        con.type("quit");
        playTurn(game, con);
        bool whisper = con.screen().find("You here a whispered voice saying:\n'You must do something about the dwarf'\n"
                                         "\nYour combined") != std::string::npos;
        EXPECT_EQ(whisper, draw % 100 >= 84) << draw;
    }
}

TEST(Turn, ExhaustionEndsTheAdventureAfterTheAttributes) {
    GameState game = quietRoom();
    // One point in each attribute and six draws of 84 bring them all to 0 in the same turn.
    game.attributes = {0, 1, 1, 1, 1, 1, 1};
    game.inventory[1] = 5;
    game.score = 322;
    ScriptedConsole con;
    con.forceRandom({84, 84, 84, 84, 84, 84, 0});
    // No line is typed, since the turn must stop before the prompt. The carried object is not
    // listed either, and the ending shows in endCode while fate and score keep their values.
    playTurn(game, con);
    EXPECT_EQ(con.transcript(), "{pause 1000}{clear}" + roomText(game) + attributeLines(0, 0, 0, 0, 0, 0) +
                                    "You are exhausted...\nso this adventure must end\n");
    EXPECT_EQ(game.endCode, perished);
    EXPECT_EQ(game.fate, alive);
    EXPECT_EQ(game.score, 322);
}

TEST(Turn, ShowsWhatIsCarriedAndItsValue) {
    GameState game = quietRoom();
    // Slot 2 is empty between filled ones, so the listing has to skip gaps rather than stop at the
    // first.
    game.inventory = {0, 3, 0, 12, 3, 0};  // the same object twice counts twice
    ScriptedConsole con;
    con.forceRandom({0, 0, 0, 0, 0, 0, 0});
    con.type("quit");
    playTurn(game, con);
    EXPECT_EQ(con.transcript(), "{pause 1000}{clear}" + roomText(game) + attributeLines(10, 10, 10, 10, 10, 10) +
                                    "\nYou are carrying:\n    thing3\n    thing12\n    thing3\nTotal value - $18\n"
                                    "\n{pause 1000}" + prompt + "quit\n");
    EXPECT_EQ(game.treasureTotal, 18);
}

TEST(Turn, WorthlessObjectsShowNoTotalAndAnEmptyHandKeepsTheLastTotal) {
    GameState game = quietRoom();
    // The values 0, -6 and 6 add up to 0, which leaves out the total line although three objects
    // are listed.
    game.objectTable[4].value = 0;
    game.objectTable[6].value = -6;
    game.objectTable[2].value = 6;
    game.inventory = {0, 4, 6, 2, 0, 0};
    ScriptedConsole con;
    // Two turns are played on this console, at seven draws each.
    con.forceRandom(std::vector<int>(14, 0));
    con.type({"quit", "quit"});
    playTurn(game, con);
    EXPECT_NE(con.screen().find("You are carrying:\n    thing4\n    thing6\n    thing2\n\n"), std::string::npos);
    EXPECT_EQ(game.treasureTotal, 0);

    game.treasureTotal = 40;
    game.inventory = {};
    // Without this, the search for "carrying" would find the first turn's list.
    con.clearRecording();
    playTurn(game, con);
    EXPECT_EQ(con.screen().find("carrying"), std::string::npos);
    EXPECT_EQ(game.treasureTotal, 40);
}

TEST(Turn, ARoomThatEndsTheAdventureShowsNothingAfterItsText) {
    GameState game = quietRoom(31);
    game.roomTable[31].object2 = 4;
    game.roomTable[31].monster = 2;
    ScriptedConsole con;
    playTurn(game, con);
    EXPECT_EQ(game.endCode, perished);
    // The expected text comes from a fresh game without the object and the monster, so any trace
    // of either in the transcript fails the comparison.
    GameState before = quietRoom(31);
    EXPECT_EQ(con.transcript(), "{pause 1000}{clear}" + roomText(before));
    EXPECT_EQ(con.randomDraws(), 0);
}

TEST(Turn, ALockedDoorAloneIsListedAsNothingAndWarnedOf) {
    GameState game = quietRoom(8);
    // The door marker is the room's only object, so the heading "You can see" is printed with
    // nothing under it, and the warning follows.
    game.roomTable[8].object1 = doorMarkerRoom8;
    ScriptedConsole con;
    con.forceRandom(std::vector<int>(7, 0));
    con.type("quit");
    playTurn(game, con);
    EXPECT_EQ(con.transcript(), "{pause 1000}{clear}" + roomText(game) +
                                    "\n   You can see \nOne of the doors is locked preventing\n"
                                    "you from exploring further\n" + attributeLines(10, 10, 10, 10, 10, 10) +
                                    "\n{pause 1000}" + prompt + "quit\n");
}

TEST(Turn, TheDwarfIsAnnouncedButNeverAttacks) {
    GameState game = quietRoom(16);
    game.roomTable[16].monster = dwarf;
    ScriptedConsole con;
    // A 9 would make the goblin attack, so these draws would expose a dwarf that was treated like
    // other monsters. For wear and whisper 9 is too low to matter.
    con.forceRandom(std::vector<int>(7, 9));
    con.type("quit");
    playTurn(game, con);
    EXPECT_EQ(con.transcript(), "{pause 1000}{clear}" + roomText(game) +
                                    "         Look out! There is a dwarf here!\n" +
                                    attributeLines(10, 10, 10, 10, 10, 10) + "\n{pause 1000}" + prompt + "quit\n");
    EXPECT_EQ(con.randomDraws(), 7) << "six for the wear, one for the whisper";
}

TEST(Turn, AnotherMonsterAttacksThreeTimesInTen) {
    // The last digit decides: 0 to 6 means no attack, so 16 counts as 6, while 17 in the loop
    // below counts as 7 and attacks.
    for (int draw : {0, 6, 16}) {
        GameState game = quietRoom();
        game.roomTable[9].monster = 2;
        ScriptedConsole con;
        con.forceRandom({draw, 0, 0, 0, 0, 0, 0, 0});
        con.type("quit");
        playTurn(game, con);
        EXPECT_EQ(con.screen().find("attacks"), std::string::npos) << draw;
        EXPECT_NE(con.screen().find("         Look out! There is a goblin here!\n\nYour combined"), std::string::npos)
            << draw;
        EXPECT_EQ(game.roomTable[9].monster, 2);
    }
    for (int draw : {7, 9, 17}) {
        GameState game = quietRoom();
        game.roomTable[9].monster = 2;
        game.commandHandled = 1;
        ScriptedConsole con;
        con.forceRandom({draw});
        // The fight reads "1 2", and "quit" must remain unread, which is the one line that
        // inputLeft reports.
        con.type({"1 2", "quit"});
        playTurn(game, con);
        const std::string& shown = con.screen();
        EXPECT_NE(shown.find("         Look out! There is a goblin here!\ngoblin attacks!\n"
                             "---------------------------------------\nYour opponent is a goblin\n"),
                  std::string::npos)
            << draw;
        // The fight ends the turn: no wear, no display, no command.
        EXPECT_EQ(shown.find("Your combined attributes"), std::string::npos) << draw;
        EXPECT_EQ(shown.find(prompt), std::string::npos) << draw;
        EXPECT_EQ(con.inputLeft(), 1u) << draw;
        EXPECT_EQ(game.roomTable[9].monster, 0) << draw;
        EXPECT_EQ(game.endCode, playing);
    }
}

}  // namespace
}  // namespace torvak
