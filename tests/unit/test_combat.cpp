/*
 * Checks fightCommand by replaying whole fights on a scripted console, which supplies the random
 * draws and the typed lines and records what is printed. The fixture sets a ghoul against a known
 * player, and script() queues eighteen draws for the opponent's six attributes, then those of the
 * exchanges, so powers, wounds and result can be worked out by hand. A test types its answers (a
 * weapon slot if there is a choice, then two attribute numbers), runs the command and compares
 * text and game state. Draws are used strictly in order, so a change in how many the fight takes
 * shifts the meaning of the later ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "combat/combat.h"
#include "support/scripted_console.h"
#include "core/game_state.h"

namespace torvak {
namespace {

// The opponent's heading stands between two of these lines. Searching for one followed at once by
// "{pause 1500}" finds the second, because the first is followed by the opponent's name.
const std::string hyphens = "---------------------------------------\n";

// Three draws that roll an opponent attribute of the given value (6..21).
void addRoll(std::vector<int>& draws, int value) {
    // An attribute is 6 plus three draws of 0 to 5, so the part above 6 is handed out with 5 as
    // the limit per draw: 15 leaves 9, which becomes 5, 4, 0, and 21 becomes 5, 5, 5. A value over
    // 21 would lose its excess, and one below 6 would push a negative draw.
    int rest = value - 6;
    for (int i = 0; i < 3; ++i) {
        int d = rest > 5 ? 5 : rest;
        draws.push_back(d);
        rest -= d;
    }
}

// Gives eighteen draws, three for an attribute, in the order the fight rolls them. The array
// counts from 0 and the game's attributes from 1, so values[0] is Strength, attribute 1.
std::vector<int> rolls(std::array<int, 6> values) {
    std::vector<int> draws;
    for (int v : values) addRoll(draws, v);
    return draws;
}

// The draws of one exchange: the outcome, the parry test, the random loss of
// a wound (only when `loss` is not -1) and the continuation test.
struct Exchange {
    // Taken modulo 8, so 4 + 8 * 100 means the same as 4.
    int outcome;
    // A remainder of 9 modulo 10 is a parry. It lowers outcomes 1, 2, 3, 5 and 7 by one and leaves
    // 0, 4 and 6 as they are.
    int parry;
    // A remainder of 0 modulo 4 stops the blows; another lets them go on as long as both sides
    // have power left.
    int more;
    // Stands last so that it can be left out, although the fight draws it before `more`: {3, 0, 3,
    // 2} is queued as 3, 0, 2, 3. It belongs to an outcome of 3 that is not parried; given
    // elsewhere, it would push the later draws out of place by one.
    int loss = -1;
};

void addExchanges(std::vector<int>& draws, std::initializer_list<Exchange> exchanges) {
    for (const Exchange& e : exchanges) {
        draws.push_back(e.outcome);
        draws.push_back(e.parry);
        if (e.loss >= 0) draws.push_back(e.loss);
        draws.push_back(e.more);
    }
}

// The text between the end of `from` and the start of `to`, both searched
// from the start of the text.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    std::size_t a = text.find(from);
    // A missing marker comes back as readable text, so the comparison in the calling test fails
    // and shows which end was not found.
    if (a == std::string::npos) return "<no '" + from + "'>";
    a += from.size();
    // Searching on from the end of `from` lets the same text serve as both ends, as with two
    // "{pause 700}" marks.
    std::size_t b = text.find(to, a);
    if (b == std::string::npos) return "<no '" + to + "'>";
    return text.substr(a, b - a);
}

int count(const std::string& text, const std::string& piece) {
    int n = 0;
    // Moves on by one character after a hit, so overlapping matches count too: "aa" is found twice
    // in "aaa".
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

class FightTest : public testing::Test {
protected:
    void SetUp() override {
        // Has to come before room() is used, since the ghoul is put in the current room.
        game.currentRoom = 5;
        game.room().monster = 3;
        game.monsterTable[1] = "Grumpy";
        game.monsterTable[3] = "ghoul";
        const char* names[] = {"",          "axe",        "sword",     "dagger",  "mace",
                               "quarterstaff", "morning star", "falcion", "gold bar", "amulet",
                               "ruby",      "silver cup", "scroll",    "potion",  "diamond",
                               "crown",     "emerald",    "brass key", "iron key", "oak chest",
                               "iron chest"};
        // Object numbers start at 1, so names[0] is a filler, and the list must reach as far as
        // objectCount. Numbers 1 to 7 are the weapons; the inventories below use 8 and above as
        // things the fight passes over.
        for (int i = 1; i <= objectCount; ++i) game.objectTable[i] = {names[i], i * 10};
        // Index 0 is unused. The common answer "1 2" gives the player a power of 9 + 7 = 16.
        game.attributes = {0, 9, 7, 12, 11, 14, 10};
    }

    // An opponent of the given attributes; the fight goes on with the
    // exchanges given.
    void script(std::array<int, 6> opponent, std::initializer_list<Exchange> exchanges) {
        // The opponent is rolled before the first blow, so these draws must lead the queue.
        // Comparing forcedDraws with randomDraws() then proves that the fight took exactly what
        // was queued, 18 + 3 = 21 for one plain exchange.
        std::vector<int> draws = rolls(opponent);
        addExchanges(draws, exchanges);
        forcedDraws = static_cast<int>(draws.size());
        con.forceRandom(draws);
    }

    GameState game;
    // The fixed seed keeps the tests that force no draws repeatable.
    ScriptedConsole con{7};
    int forcedDraws = 0;
};

// The refusal comes before a draw is taken or a line is read, so the typed "1 2" must still be
// waiting afterwards and the dwarf must still be in the room.
TEST_F(FightTest, TheDwarfRefusesWithoutDrawingOrAsking) {
    game.room().monster = dwarf;
    con.type("1 2");
    fightCommand(game, con);
    EXPECT_EQ(con.transcript(), "The dwarf refuses to fight\nand his amulet protects him\n");
    EXPECT_EQ(con.randomDraws(), 0);
    EXPECT_EQ(con.inputLeft(), 1u);
    EXPECT_EQ(game.room().monster, dwarf);
    EXPECT_EQ(game.monstersKilled, 0);
}

TEST_F(FightTest, AnEmptyRoomGivesOneOfTwoLines) {
    struct Case {
        int draw;
        const char* text;
    } cases[] = {
        {0, "There is nothing to fight here\n"}, {4, "There is nothing to fight here\n"},
        {5, "You can't fight empty air!\n"},     {9, "You can't fight empty air!\n"},
        {13, "There is nothing to fight here\n"}, {32767, "You can't fight empty air!\n"},
    };
    // The draw is taken modulo 10, with 0 to 4 giving the first line and 5 to 9 the second: 13
    // leaves 3 and 32767 leaves 7. The typed answer stays unread, as no fight begins.
    for (const Case& c : cases) {
        GameState g = game;
        g.room().monster = 0;
        Attributes before = g.attributes;
        ScriptedConsole sc;
        sc.type("1 2");
        sc.forceRandom({c.draw});
        fightCommand(g, sc);
        EXPECT_EQ(sc.transcript(), c.text) << c.draw;
        EXPECT_EQ(sc.randomDraws(), 1);
        EXPECT_EQ(sc.inputLeft(), 1u);
        EXPECT_EQ(g.attributes, before);
        EXPECT_EQ(g.monstersKilled, 0);
    }
}

// The ghoul starts with 10 + 8 = 18 and the player with 9 + 7 = 16. The first, second and fourth
// exchanges take 3, 1 and 2 from the ghoul and the third takes 2 from the player, which leaves 12
// against 14, a win. Powers are printed at the head of an exchange, so the final 12 does not
// appear in the text.
TEST_F(FightTest, AWholeWonFightWithOneWeapon) {
    game.inventory = {0, 3, 0, 8, 0, 0};  // a dagger and a gold bar
    script({10, 8, 21, 6, 15, 12}, {
                                       {6, 3, 1},         // a serious wound
                                       {1, 9, 2},         // a blow turned into a splendid one
                                       {3, 0, 3, 2},      // the player is wounded, loses 2
                                       {4 + 8 * 100, 9, 0},  // knocked silly; no more
                                   });
    // One line is enough: a single weapon is taken without a question, so this answers the
    // question about attributes.
    con.type("1 2");
    fightCommand(game, con);
    EXPECT_EQ(con.transcript(),
              hyphens + "Your opponent is a ghoul\n\n" + hyphens +
                  "{pause 1500}"
                  "Your dagger is useful against \nghouls\n"
                  "You must fight with your dagger\n"
                  "{pause 1500}"
                  "The ghoul has the following \nattributes:\n"
                  "1 - Strength 10  2 - Charisma 8\n"
                  "3 - Dexterity 21  4 - Intelligence 6\n"
                  "5 - Wisdom 15  6 - Constitution 12\n"
                  "\n"
                  "Your attributes are:\n"
                  "1 - Strength 9  2 - Charisma 7\n"
                  "3 - Dexterity 12  4 - Intelligence 11\n"
                  "5 - Wisdom 14  6 - Constitution 10\n"
                  "\n"
                  "Which attributes with you fight\nwith (2)? 1 2\n"
                  "It looks like the odds\nare in favor of the ghoul\n"
                  "{pause 700}The ghoul - 18\nYou - 16\n\nYou seriously wound the ghoul!\n"
                  "{pause 700}The ghoul - 15\nYou - 16\n\nYou struck a splendid blow!\n"
                  "{pause 700}The ghoul - 14\nYou - 16\n\nYou are wounded!\n"
                  "{pause 700}The ghoul - 14\nYou - 14\n\nYou knock the ghoul silly!\n"
                  "You have slain the ghoul!\n");
    // The eighteen rolls and 3 + 3 + 4 + 3 draws make 31; the third exchange takes one more for
    // the random loss of a wound.
    EXPECT_EQ(con.randomDraws(), forcedDraws);
    EXPECT_EQ(con.inputLeft(), 0u);
    // Being wounded also cost a point of Dexterity, 12 to 11. Strength and Charisma were chosen
    // but keep their values, because lost power is not taken from them and a won fight has no
    // toll.
    EXPECT_EQ(game.attributes, (Attributes{0, 9, 7, 11, 11, 14, 10}));
    EXPECT_EQ(game.monstersKilled, 1);
    EXPECT_EQ(game.room().monster, 0);
    EXPECT_EQ(game.answerLine, "1 2");
}

// Outcome 7 changes nothing, so 6 + 6 stands against 6 + 6 to the end, and a tie counts as a lost
// fight. The kill count stays at 4, yet the ghoul leaves the room just as it does after a win.
TEST_F(FightTest, EqualPowersLoseAndTheChosenAttributesDropToNothing) {
    game.attributes = {0, 9, 7, 6, 11, 14, 6};
    game.monstersKilled = 4;
    script({6, 6, 6, 6, 6, 6}, {{7, 0, 0}});
    con.type("3 6");
    fightCommand(game, con);
    std::string tail = con.transcript().substr(con.transcript().find("with (2)? "));
    EXPECT_EQ(tail,
              "with (2)? 3 6\n"
              "You are evenly matched!\n"
              "{pause 700}The ghoul - 12\nYou - 12\n\n"
              "The ghoul got the better of\nyou that time...\n");
    EXPECT_EQ(game.attributes, (Attributes{0, 9, 7, 0, 11, 14, 0}));
    EXPECT_EQ(game.monstersKilled, 4);
    EXPECT_EQ(game.room().monster, 0);
    EXPECT_EQ(con.randomDraws(), forcedDraws);
}

TEST_F(FightTest, TheOddsLineFavoursTheStrongerSide) {
    struct Case {
        const char* answer;
        const char* odds;
    } cases[] = {
        {"1 2", "It looks like the odds\nare in favor of you\n"},                // 16 to 12
        {"3 4", "It looks like the odds\nare in favor of the ghoul\n"},          // 13 to 18
        {"5 6", "You are evenly matched!\n"},                                    // 14 to 14
    };
    for (const Case& c : cases) {
        GameState g = game;
        g.attributes = {0, 9, 7, 6, 7, 8, 6};
        ScriptedConsole sc;
        std::vector<int> draws = rolls({6, 6, 9, 9, 7, 7});
        addExchanges(draws, {{7, 0, 0}});
        sc.forceRandom(draws);
        sc.type(c.answer);
        fightCommand(g, sc);
        // Reads screen() rather than transcript(), because the transcript would put a pause mark
        // between the odds and the first line of powers.
        EXPECT_EQ(between(sc.screen(), std::string("with (2)? ") + c.answer + "\n", "The ghoul - "),
                  c.odds)
            << c.answer;
    }
}

TEST_F(FightTest, ALostFightSetsTheChosenAttributesFromTheLossBase) {
    // Strength (b/5)*4, Charisma (b/4)*3, Dexterity (b/7)*6,
    // Intelligence (b/3)*2, Wisdom (b/6)*5, Constitution b/2.
    struct Case {
        int base;
        Attributes expected;
    } cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0}},
        {100, {0, 80, 75, 84, 66, 80, 50}},
        {-13, {0, -8, -9, -6, -8, -10, -6}},
    };
    const char* answers[] = {"1 2", "3 4", "5 6"};
    // The division comes first and cuts toward zero: 100 / 7 is 14 and 14 * 6 is 84, where
    // multiplying first would give 85. For a negative base, -13 / 4 is -3 and the result is -9.
    for (const Case& c : cases) {
        GameState g = game;
        g.lossBase = c.base;
        for (const char* answer : answers) {
            // A power of 1 + 1 = 2 against 21 + 21 = 42, with a blow that does nothing, makes the
            // loss certain. The 1 also marks the attributes that were not chosen and must stay
            // untouched.
            g.attributes = {0, 1, 1, 1, 1, 1, 1};
            // The same g goes through three fights, and the one before has removed the monster, so
            // without this the next would find an empty room.
            g.room().monster = 3;
            ScriptedConsole sc;
            std::vector<int> draws = rolls({21, 21, 21, 21, 21, 21});
            addExchanges(draws, {{7, 0, 0}});
            sc.forceRandom(draws);
            sc.type(answer);
            fightCommand(g, sc);
            int a = answer[0] - '0', b = answer[2] - '0';
            for (int i = 1; i <= attributeCount; ++i)
                EXPECT_EQ(g.attributes[i], i == a || i == b ? c.expected[i] : 1)
                    << "base " << c.base << " attribute " << i;
            EXPECT_EQ(g.room().monster, 0);
        }
    }
}

TEST_F(FightTest, OpponentAttributesAreThreeDiceOfSixAboveSix) {
    std::regex table(
        "has the following \nattributes:\n"
        "1 - Strength (-?\\d+)  2 - Charisma (-?\\d+)\n"
        "3 - Dexterity (-?\\d+)  4 - Intelligence (-?\\d+)\n"
        "5 - Wisdom (-?\\d+)  6 - Constitution (-?\\d+)\n");
    int lowest = 100, highest = -100;
    // The 300 seeds give 1800 rolled values. Each must lie within 6 to 21; over the whole run the
    // bottom must really be reached, while the highest has to come to at least 19.
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        GameState g = game;
        ScriptedConsole sc(seed);
        sc.type("1 2");
        fightCommand(g, sc);
        std::smatch m;
        // The match holds iterators into the screen text, which must stay alive and unchanged
        // until the groups are read below. Without a table those groups would be empty and
        // std::stoi would throw, so the test stops here instead.
        ASSERT_TRUE(std::regex_search(sc.screen(), m, table)) << seed;
        for (int i = 1; i <= 6; ++i) {
            int v = std::stoi(m[i].str());
            EXPECT_GE(v, 6) << seed;
            EXPECT_LE(v, 21) << seed;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    }
    EXPECT_EQ(lowest, 6);
    EXPECT_GE(highest, 19);
}

// The draws are reduced modulo 6 and used in threes: 6005, 5, 5 leave 5, 5, 5, so Strength is 6 +
// 15 = 21, and 32767, 32766, 32765 leave 1, 0, 5, so Intelligence is 12. Rolling the first die of
// all six attributes before the second would give another table.
TEST_F(FightTest, EachAttributeIsRolledFromItsOwnThreeDraws) {
    // Remainders of 6 taken of large draws, in the order of the attributes.
    con.forceRandom({6 * 1000 + 5, 5, 5,  0, 0, 6,  1, 2, 3,  32767, 32766, 32765,
                     4, 0, 1,  2, 2, 2});
    con.type("1 2");
    fightCommand(game, con);
    EXPECT_EQ(between(con.screen(), "attributes:\n", "\n\n"),
              "1 - Strength 21  2 - Charisma 6\n"
              "3 - Dexterity 12  4 - Intelligence 12\n"
              "5 - Wisdom 11  6 - Constitution 12");
}

TEST_F(FightTest, EveryWeaponHasItsRemark) {
    struct Case {
        int weapon;
        const char* remark;
    } cases[] = {
        {1, "Your axe could come in handy\n"},
        {2, "Your skill with the sword may stand in good stead\n"},
        {3, "Your dagger is useful against \nghouls\n"},
        {4, "The mace would make short work of it\n"},
        {5, "Your quarterstaff will give it no\nquarter...\n"},
        {6, "Swinging your morning star may inflict\nheavy wounds on the ghoul\n"},
        {7, "A falcion is a useful weapon\n"},
    };
    for (const Case& c : cases) {
        GameState g = game;
        // The weapon lies in slot 3 between a ruby and a scroll, so the search has to pass over
        // other objects on its way.
        g.inventory = {0, 10, 0, c.weapon, 12, 0};
        // The new name tells two sources apart: the remark keeps its own fixed word, such as axe,
        // while the line below it takes the name from the object table, such as Weapon1.
        g.objectTable[c.weapon].name = "Weapon" + std::to_string(c.weapon);
        ScriptedConsole sc;
        sc.type("1 2");
        fightCommand(g, sc);
        EXPECT_EQ(between(sc.transcript(), hyphens + "{pause 1500}", "{pause 1500}"),
                  c.remark + ("You must fight with your Weapon" + std::to_string(c.weapon) + "\n"))
            << c.weapon;
    }
}

TEST_F(FightTest, WithoutWeaponsThePlayerFightsBareHanded) {
    // Five full slots and no weapon among them; 8, the gold bar, is the first number past the
    // weapons. No weapon question is asked, so the one typed line goes to the attributes.
    game.inventory = {0, 8, 12, 13, 19, 9};
    con.type("1 2");
    fightCommand(game, con);
    EXPECT_EQ(between(con.transcript(), hyphens + "{pause 1500}", "{pause 1500}"),
              "You must fight with your bare hands\n");
    EXPECT_EQ(con.inputLeft(), 0u);
}

TEST_F(FightTest, SeveralWeaponsAreListedBySlot) {
    struct Case {
        Inventory inventory;
        const char* shown;
    } cases[] = {
        {{0, 0, 2, 0, 0, 5},
         "Your skill with the sword may stand in good stead\n"
         "Your quarterstaff will give it no\nquarter...\n"
         "Choose your weapon:\n2 - sword\n5 - quarterstaff\n"},
        {{0, 4, 0, 1, 9, 7},
         "The mace would make short work of it\n"
         "Your axe could come in handy\n"
         "A falcion is a useful weapon\n"
         "Choose your weapon:\n1 - mace\n3 - axe\n5 - falcion\n"},
        {{0, 6, 6, 0, 0, 0},
         "Swinging your morning star may inflict\nheavy wounds on the ghoul\n"
         "Swinging your morning star may inflict\nheavy wounds on the ghoul\n"
         "Choose your weapon:\n1 - morning star\n2 - morning star\n"},
    };
    // Remarks and menu follow the slots and not the weapon numbers, so a mace in slot 1 comes
    // before an axe in slot 3, and a weapon held twice is listed twice.
    for (const Case& c : cases) {
        GameState g = game;
        g.inventory = c.inventory;
        ScriptedConsole sc;
        // Ends as the last slot that holds a weapon, since a later hit replaces an earlier one: 5,
        // 5 and 2 for the three cases. The player types this slot number, not the number of the
        // object.
        int slot = 0;
        for (int s = 1; s <= inventorySlots; ++s)
            if (c.inventory[s] >= 1 && c.inventory[s] <= 7) slot = s;
        sc.type({std::to_string(slot), "1 2"});
        fightCommand(g, sc);
        std::string name = g.objectTable[c.inventory[slot]].name;
        EXPECT_EQ(between(sc.transcript(), hyphens + "{pause 1500}", "{pause 1500}"),
                  c.shown + ("Enter the number to choose? " + std::to_string(slot) +
                             "\nRight, so you choose to fight with\nthe " + name + "\n"));
        EXPECT_EQ(sc.inputLeft(), 0u);
    }
}

// The typed number is tested as a slot, but the refusal names the object that has this number.
// Typing 1 is answered with the axe, though slot 1 holds the ruby.
TEST_F(FightTest, AWeaponNumberNotHeldNamesThatObjectAndAsksAgain) {
    game.inventory = {0, 10, 2, 0, 15, 3};  // sword in slot 2, dagger in slot 5
    std::vector<std::pair<std::string, std::string>> refused;
    for (int n = 1; n <= objectCount; ++n)
        if (n != 2 && n != 5) refused.push_back({std::to_string(n), game.objectTable[n].name});
    // These are no number at all, too large for a 32-bit int, or outside 1 to 20. They name no
    // object, so the refusal ends with an empty name.
    for (const char* text : {"0", "-1", "21", "abc", "", "-7", "99999999999"})
        refused.push_back({text, ""});
    for (const auto& [typed, name] : refused) {
        GameState g = game;
        ScriptedConsole sc;
        sc.type({typed, "5", "1 2"});
        fightCommand(g, sc);
        EXPECT_EQ(between(sc.screen(), "Choose your weapon:\n2 - sword\n5 - dagger\n",
                          "The ghoul has the following"),
                  "Enter the number to choose? " + typed + "\nYou do not have the " + name +
                      "\nEnter the number to choose? 5\n"
                      "Right, so you choose to fight with\nthe dagger\n")
            << typed;
        EXPECT_EQ(sc.inputLeft(), 0u);
    }
}

TEST_F(FightTest, TheQuestionsThrowAwayKeysPressedBeforeThem) {
    game.inventory = {0, 1, 2, 0, 0, 0};
    con.type({"7", "2", "1 2"});
    con.waitForKey();  // "7" is now a key press waiting
    // The waiting key is dropped after the question is printed and before the answer is read;
    // otherwise "7" would be taken as the answer and refused.
    fightCommand(game, con);
    EXPECT_NE(con.transcript().find("Enter the number to choose? {discard 7}2\nRight, so you"),
              std::string::npos)
        << con.transcript();

    GameState g = game;
    // Empty hands skip the weapon question, so here the attribute question is the first to meet a
    // waiting key. The monster is set again because the fight above removed it.
    g.inventory = {};
    g.room().monster = 3;
    ScriptedConsole sc;
    sc.type({"3 3", "1 2"});
    sc.waitForKey();
    fightCommand(g, sc);
    EXPECT_NE(sc.transcript().find("with (2)? {discard 3 3}1 2\n"), std::string::npos)
        << sc.transcript();
}

TEST_F(FightTest, EndOfInputDuringAQuestionEndsTheProgram) {
    game.inventory = {0, 1, 2, 0, 0, 0};
    EXPECT_THROW(fightCommand(game, con), ProgramEnd);
    EXPECT_EQ(game.room().monster, 3);

    GameState g = game;
    g.inventory = {};
    ScriptedConsole sc;
    // The pair is refused for naming one attribute twice, and the input runs out at the second
    // reading. Monster and attributes must be as before, since a fight changes them after its
    // questions are answered.
    sc.type("2 2");
    EXPECT_THROW(fightCommand(g, sc), ProgramEnd);
    EXPECT_EQ(g.room().monster, 3);
    EXPECT_EQ(g.attributes, game.attributes);
}

TEST_F(FightTest, TheAttributeAnswerSplitsAtTheFirstBlank) {
    // Player attributes that give every pair its own sum.
    const Attributes player{0, 1, 2, 4, 8, 16, 32};
    struct Case {
        const char* answer;
        // The value 0 is free to mean a refusal, as the smallest sum of two different attributes
        // is 1 + 2 = 3.
        int power;  // 0: refused
    } cases[] = {
        {"1 2", 3},      {"1    2", 3},  {"3 4 5", 12},  {"6 1", 33},   {"5 6", 48},
        {"2 4x", 10},    {"+3 -4", 0},   {"4 +3", 12},   {"1 2 ", 3},   {"12", 0},
        {" 1 2", 0},     {"2 2", 0},     {"0 3", 0},     {"7 1", 0},    {"1 ", 0},
        {"", 0},         {"a b", 0},     {"1\t2", 0},    {"-1 2", 0},   {"3 x4", 0},
    };
    // A run of blanks counts as one split, and a number ends at the first character that does not
    // belong to it: "2 4x" is 2 and 4, a power of 2 + 8 = 10, and "3 4 5" ignores the 5. A leading
    // blank leaves the first half empty and a tab does not split, so both are refused.
    for (const Case& c : cases) {
        GameState g = game;
        g.attributes = player;
        ScriptedConsole sc;
        // With 6 everywhere the ghoul has 12 whichever pair is chosen, and the odds below are
        // judged against that figure.
        std::vector<int> draws = rolls({6, 6, 6, 6, 6, 6});
        addExchanges(draws, {{7, 0, 0}});
        sc.forceRandom(draws);
        if (c.power != 0)
            sc.type(c.answer);
        else
            sc.type({c.answer, "1 2"});
        fightCommand(g, sc);
        const std::string& s = sc.screen();
        std::string reply = between(s, "with (2)? ", "The ghoul - ");
        std::string odds = "It looks like the odds\nare in favor of ";
        if (c.power != 0) {
            std::string expectedOdds = c.power == 12   ? "You are evenly matched!\n"
                                       : c.power > 12 ? odds + "you\n"
                                                      : odds + "the ghoul\n";
            EXPECT_EQ(reply, c.answer + ("\n" + expectedOdds)) << '"' << c.answer << '"';
            EXPECT_NE(s.find("You - " + std::to_string(c.power) + "\n"), std::string::npos)
                << '"' << c.answer << '"';
        } else {
            // After a refusal the next line is read without the question being printed again, so
            // "1 2" follows the scolding directly. Its power of 3 against 12 puts the odds with
            // the ghoul.
            EXPECT_EQ(reply, c.answer +
                                 ("\nDo not fool around\nwhen a ghoul is in the room with you!\n"
                                  "1 2\n" + odds + "the ghoul\n"))
                << '"' << c.answer << '"';
        }
        EXPECT_EQ(count(s, "Which attributes with you fight\nwith (2)? "), 1);
        EXPECT_EQ(sc.inputLeft(), 0u);
    }
}

TEST_F(FightTest, RefusalsRepeatUntilAGoodAnswer) {
    // No draws are forced, so the ghoul's rolls come from the fixture's seed. The check below
    // needs unequal powers, because an even match prints no "It looks like" line.
    con.type({"12", "2 2", "9 1", "4 5"});
    fightCommand(game, con);
    const std::string refusal = "Do not fool around\nwhen a ghoul is in the room with you!\n";
    EXPECT_EQ(between(con.screen(), "with (2)? ", "It looks like"),
              "12\n" + refusal + "2 2\n" + refusal + "9 1\n" + refusal + "4 5\n");
    EXPECT_EQ(game.answerLine, "4 5");
}

// Each outcome's message and what it does, seen in the powers printed at the
// head of the next exchange and in the player's attributes.
TEST_F(FightTest, EachOutcomeHasItsMessageAndEffect) {
    // Both sides fight with Intelligence and Wisdom, 10 + 10 = 20, so the powers start level and
    // the one blow under test decides the result. Strength, Charisma and Dexterity stay out of the
    // sum, which keeps their wounds apart from the loss of power.
    struct Case {
        // A lossDraw of -1 stands for no such draw; an outcome of 3 that a parry turns into 2
        // takes none either. The loss is the draw modulo 3, so 32765 costs 2.
        int outcomeDraw, parryDraw, lossDraw;
        const char* message;
        int opponentLoss, playerLoss, strengthLoss, charismaLoss, dexterityLoss;
    } cases[] = {
        {0, 0, -1, "You struck a splendid blow!\n", 1, 0, 0, 0, 0},
        {1, 0, -1, "The ghoul strikes you\n", 0, 1, 1, 1, 0},
        {2, 8, -1, "You draw the ghoul's blood\n", 1, 0, 2, 0, 0},
        {3, 0, 0, "You are wounded!\n", 0, 0, 0, 0, 1},
        {3, 0, 1, "You are wounded!\n", 0, 1, 0, 0, 1},
        {3, 0, 32765, "You are wounded!\n", 0, 2, 0, 0, 1},
        {4, 0, -1, "You knock the ghoul silly!\n", 2, 0, 0, 0, 0},
        {5, 0, -1, "The ghoul surprises you...\n", 0, 1, 1, 0, 0},
        {6, 0, -1, "You seriously wound the ghoul!\n", 3, 0, 0, 0, 0},
        {7, 0, -1, "", 0, 0, 0, 0, 0},
        {15, 18, -1, "", 0, 0, 0, 0, 0},
        {32767, 3, -1, "", 0, 0, 0, 0, 0},
        // A parry (a tenth draw of 9) turns 1, 2, 3, 5 and 7 into the outcome below.
        {0, 9, -1, "You struck a splendid blow!\n", 1, 0, 0, 0, 0},
        {1, 9, -1, "You struck a splendid blow!\n", 1, 0, 0, 0, 0},
        {2, 9, -1, "The ghoul strikes you\n", 0, 1, 1, 1, 0},
        {3, 9, -1, "You draw the ghoul's blood\n", 1, 0, 2, 0, 0},
        {4, 9, -1, "You knock the ghoul silly!\n", 2, 0, 0, 0, 0},
        {5, 19, -1, "You knock the ghoul silly!\n", 2, 0, 0, 0, 0},
        {6, 9, -1, "You seriously wound the ghoul!\n", 3, 0, 0, 0, 0},
        {7, 32759, -1, "You seriously wound the ghoul!\n", 3, 0, 0, 0, 0},
        {8 + 3, 29, -1, "You draw the ghoul's blood\n", 1, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        GameState g = game;
        g.attributes = {0, 9, 7, 12, 10, 10, 10};
        ScriptedConsole sc;
        std::vector<int> draws = rolls({6, 6, 6, 10, 10, 6});
        draws.push_back(c.outcomeDraw);
        draws.push_back(c.parryDraw);
        if (c.lossDraw >= 0) draws.push_back(c.lossDraw);
        draws.push_back(1);  // one more exchange, which changes nothing
        addExchanges(draws, {{7, 0, 0}});
        sc.forceRandom(draws);
        sc.type("4 5");
        fightCommand(g, sc);
        std::string label = std::to_string(c.outcomeDraw) + "/" + std::to_string(c.parryDraw);
        EXPECT_EQ(between(sc.transcript(), "{pause 700}", "{pause 700}"),
                  "The ghoul - 20\nYou - 20\n\n" + std::string(c.message))
            << label;
        const std::string& t = sc.transcript();
        // The last exchange is there to print the powers left after the blow under test, followed
        // by the result.
        EXPECT_EQ(t.substr(t.rfind("{pause 700}") + std::string("{pause 700}").size()),
                  "The ghoul - " + std::to_string(20 - c.opponentLoss) + "\nYou - " +
                      std::to_string(20 - c.playerLoss) + "\n\n" +
                      (c.opponentLoss > c.playerLoss ? "You have slain the ghoul!\n"
                                                     : "The ghoul got the better of\nyou that time...\n"))
            << label;
        // Equal losses leave equal powers, and that is a lost fight, so an outcome without effect
        // still brings attributes 4 and 5 down to 0.
        Attributes expected{0, 9 - c.strengthLoss, 7 - c.charismaLoss, 12 - c.dexterityLoss, 10, 10, 10};
        if (c.opponentLoss <= c.playerLoss) expected[4] = expected[5] = 0;  // the lost fight's toll
        EXPECT_EQ(g.attributes, expected) << label;
        EXPECT_EQ(sc.randomDraws(), static_cast<int>(draws.size())) << label;
    }
}

TEST_F(FightTest, TheBlowsStopWhenAPowerIsSpentWhateverTheDraw) {
    // The player's power of 1 is gone after one strike.
    game.attributes = {0, 1, 0, 12, 10, 10, 10};
    script({6, 6, 6, 6, 6, 6}, {{1, 0, 3}});
    con.type("1 2");
    fightCommand(game, con);
    EXPECT_EQ(count(con.transcript(), "{pause 700}"), 1);
    // The continuation draw is taken even though a power of 0 has already settled the fight, which
    // makes 18 + 3 = 21 draws.
    EXPECT_EQ(con.randomDraws(), forcedDraws);
    EXPECT_NE(con.screen().find("The ghoul strikes you\nThe ghoul got the better of\n"),
              std::string::npos)
        << con.screen();
    // The strike had taken Charisma from 0 to -1. The toll of the lost fight sets the chosen
    // attributes instead of lowering them, so it reads 0 here.
    EXPECT_EQ(game.attributes, (Attributes{0, 0, 0, 12, 10, 10, 10}));
    EXPECT_EQ(game.monstersKilled, 0);
    EXPECT_EQ(game.room().monster, 0);
}

TEST_F(FightTest, TheOpponentFallsBelowNothingAndTheFightEnds) {
    // 12 - 3 - 3 - 3 - 2 - 3 = -2 by the fifth blow, though each draw asks for more.
    game.attributes = {0, 1, 1, 12, 10, 10, 10};
    script({6, 6, 6, 6, 6, 6}, {{6, 0, 1}, {6, 0, 2}, {6, 0, 3}, {4, 0, 1}, {6, 0, 1}});
    con.type("1 2");
    fightCommand(game, con);
    EXPECT_EQ(count(con.transcript(), "{pause 700}"), 5);
    EXPECT_EQ(con.randomDraws(), forcedDraws);
    std::string tail = con.screen().substr(con.screen().rfind("The ghoul - "));
    // The fifth exchange prints 1 before its blow lands, so the fall to -2 decides the fight
    // without being shown.
    EXPECT_EQ(tail, "The ghoul - 1\nYou - 2\n\nYou seriously wound the ghoul!\nYou have slain the ghoul!\n");
    EXPECT_EQ(game.monstersKilled, 1);
    EXPECT_EQ(game.room().monster, 0);
    EXPECT_EQ(game.attributes, (Attributes{0, 1, 1, 12, 10, 10, 10}));
}

TEST_F(FightTest, AContinuationDrawOfNoughtEndsTheFightAtOnce) {
    script({6, 6, 6, 6, 6, 6}, {{0, 0, 4}, {7, 0, 8}});  // 4 % 4 and 8 % 4 are 0
    con.type("4 5");
    fightCommand(game, con);
    EXPECT_EQ(count(con.transcript(), "{pause 700}"), 1);
    // The second exchange is not begun, so its three draws are left over: 21 of 24 are used.
    EXPECT_EQ(con.randomDraws(), forcedDraws - 3);
}

TEST_F(FightTest, TheWoundsOfTheFightMayLeaveAttributesBelowNothing) {
    game.attributes = {0, 1, 0, 0, 10, 10, 10};
    script({6, 6, 6, 6, 6, 6}, {{1, 0, 1}, {2, 0, 1}, {3, 0, 0, 2}});
    con.type("4 5");
    fightCommand(game, con);
    // Strength goes from 1 to -2, losing 1 to the strike and 2 when the ghoul's blood is drawn;
    // Charisma and Dexterity go from 0 to -1. The player wins by 17 to 11, so no toll replaces
    // these values, and nothing raises them back to 0.
    EXPECT_EQ(game.attributes, (Attributes{0, -2, -1, -1, 10, 10, 10}));
    EXPECT_EQ(game.monstersKilled, 1);
}

}  // namespace
}  // namespace torvak
