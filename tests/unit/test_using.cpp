// Keys in locked doors, the two chests, the scroll and the potion.
#include <gtest/gtest.h>

#include "actions/using.h"
#include "support/scripted_console.h"

namespace torvak {
namespace {

// Ordinary objects that are neither key, scroll nor potion, used to show that the commands leave
// other belongings alone.
constexpr int axe = 1, lamp = 3;

const char* const noLockedDoor = "There is no locked door in this room\n";
const char* const wrongKey = "That key does not fit this door\n";
// The transcript records pauses in place, so this text also fixes the moment of the pause, between
// the creak and the announcement.
const char* const unlocked = "There is a creak as the key turns\n{pause 1300}.....The door is now unlocked...\n";

// Standing in room 8 or 34 with its door still locked.
GameState lockedRoom(int room) {
    // Both doors are locked whichever room is asked for, so a test can check that opening one
    // leaves the other shut. The lamp in the second slot shows whether the rest of the room is
    // disturbed.
    GameState game;
    game.currentRoom = room;
    game.roomTable[8].object1 = doorMarkerRoom8;
    game.roomTable[34].object1 = doorMarkerRoom34;
    game.roomTable[room].object2 = lamp;
    return game;
}

// The result is everything the console has recorded so far, not just this command's output. A
// second command in the same test therefore needs a new console for an exact comparison.
std::string run(void (*command)(GameState&, Session&), GameState& game, ScriptedConsole& con) {
    command(game, con);
    return con.transcript();
}

TEST(Unlock, TheRightKeyOpensTheDoorAndIsUsedUp) {
    struct Case {
        int room, key, marker;
    } cases[] = {{8, keyOfRoom8, doorMarkerRoom8}, {34, keyOfRoom34, doorMarkerRoom34}};
    for (const Case& c : cases) {
        GameState game = lockedRoom(c.room);
        // The key lies between other things, so clearing the wrong slot or closing the gap would
        // show: only slot 3 may become 0.
        game.inventory = {0, axe, 0, c.key, lamp, 0};
        ScriptedConsole con;
        EXPECT_EQ(run(unlockCommand, game, con), unlocked) << c.room;
        EXPECT_EQ(con.pauses(), std::vector<int>{1300});
        EXPECT_EQ(game.roomTable[c.room].object1, 0);
        EXPECT_EQ(game.roomTable[c.room].object2, lamp);
        EXPECT_EQ(game.inventory, (Inventory{0, axe, 0, 0, lamp, 0})) << c.room;
        // The other door stays locked.
        EXPECT_EQ(game.roomTable[c.room == 8 ? 34 : 8].object1, c.room == 8 ? doorMarkerRoom34 : doorMarkerRoom8);

        ScriptedConsole again;
        // The key is put back so that the refusal can only come from the missing door marker. It
        // must not be used up this time.
        game.inventory[1] = c.key;
        EXPECT_EQ(run(unlockCommand, game, again), noLockedDoor) << "already unlocked";
        EXPECT_EQ(game.inventory[1], c.key);
    }
}

TEST(Unlock, WithBothKeysTheHigherSlotsKeyIsTried) {
    // Only one key is tried, the one in the highest slot that holds a key. In the first case slot
    // 3 has the key of room 34, so room 8 stays locked although its own key is in slot 1.
    struct Case {
        int room;
        Inventory inventory;
        const char* answer;
    } cases[] = {
        {8, {0, keyOfRoom8, 0, keyOfRoom34, 0, 0}, wrongKey},
        {8, {0, keyOfRoom34, axe, 0, 0, keyOfRoom8}, unlocked},
        {34, {0, keyOfRoom8, keyOfRoom34, 0, 0, 0}, unlocked},
        {34, {0, 0, keyOfRoom34, keyOfRoom8, 0, 0}, wrongKey},
    };
    for (const Case& c : cases) {
        GameState game = lockedRoom(c.room);
        game.inventory = c.inventory;
        ScriptedConsole con;
        EXPECT_EQ(run(unlockCommand, game, con), c.answer) << c.room;
        // The answer is turned into a string to compare the text; two plain character pointers
        // would compare addresses.
        bool opened = std::string(c.answer) == unlocked;
        EXPECT_EQ(game.roomTable[c.room].object1, opened ? 0 : (c.room == 8 ? doorMarkerRoom8 : doorMarkerRoom34));
        int usedKey = c.room == 8 ? keyOfRoom8 : keyOfRoom34;
        for (int slot = 1; slot <= inventorySlots; ++slot) {
            // A fitting key is removed only when the door opens. The other key and the remaining
            // slots must match the starting inventory.
            int expected = opened && c.inventory[slot] == usedKey ? 0 : c.inventory[slot];
            EXPECT_EQ(game.inventory[slot], expected) << c.room << " slot " << slot;
        }
    }
}

TEST(Unlock, RefusalsChangeNothing) {
    // A locked door needs both room 8 or 34 and a door marker in object1: a marker in room 10 is
    // no door, and neither is a lamp in room 34. The key is matched to the room, not to the
    // marker, so room 34 with the marker of room 8 still refuses the key of room 8.
    struct Case {
        const char* why;
        int room;
        int marker;  // object1 of the room
        Inventory inventory;
        const char* answer;
    } cases[] = {
        {"no key", 8, doorMarkerRoom8, {0, axe, lamp, 0, 0, 0}, "You do not have a key!\n"},
        {"nothing carried", 34, doorMarkerRoom34, {}, "You do not have a key!\n"},
        {"wrong key in room 8", 8, doorMarkerRoom8, {0, keyOfRoom34}, wrongKey},
        {"wrong key in room 34", 34, doorMarkerRoom34, {0, 0, 0, 0, 0, keyOfRoom8}, wrongKey},
        {"another room", 10, 0, {0, keyOfRoom8, keyOfRoom34}, noLockedDoor},
        {"another room with a marker", 10, doorMarkerRoom8, {0, keyOfRoom8}, noLockedDoor},
        {"room 8 unlocked", 8, 0, {0, keyOfRoom8}, noLockedDoor},
        {"room 34 holding an object", 34, lamp, {0, keyOfRoom34}, noLockedDoor},
        {"room 34 with the other marker", 34, doorMarkerRoom8, {0, keyOfRoom8}, wrongKey},
    };
    for (const Case& c : cases) {
        GameState game = lockedRoom(c.room);
        // This replaces the marker set by lockedRoom, which is how a case gets an unlocked door or
        // an unexpected object.
        game.room().object1 = c.marker;
        game.inventory = c.inventory;
        ScriptedConsole con;
        EXPECT_EQ(run(unlockCommand, game, con), c.answer) << c.why;
        // The pause belongs to a successful turn of the key, so a refusal must come without one.
        EXPECT_TRUE(con.pauses().empty()) << c.why;
        EXPECT_EQ(game.room().object1, c.marker) << c.why;
        EXPECT_EQ(game.inventory, c.inventory) << c.why;
    }
}

GameState inRoom(int room, const std::string& noun, int chestSearched = 0) {
    GameState game;
    game.currentRoom = room;
    game.noun = noun;
    game.chestSearched = chestSearched;
    return game;
}

TEST(Open, OnlyAChestInAChestRoomOpens) {
    // The noun is judged before the room: a box in room 10 gets the same answer as a door in room
    // 13. It must be exactly che, so a capital letter or a shorter word fails even in room 40.
    struct Case {
        int room;
        const char* noun;
        const char* answer;
    } cases[] = {
        {13, "doo", "That would not be wise\n"}, {40, "Che", "That would not be wise\n"},
        {40, "ch", "That would not be wise\n"},  {10, "box", "That would not be wise\n"},
        {10, "che", "I cannot see anything to open here\n"},
        {8, "che", "I cannot see anything to open here\n"},
    };
    for (const Case& c : cases) {
        GameState game = inRoom(c.room, c.noun);
        ScriptedConsole con;
        EXPECT_EQ(run(openCommand, game, con), c.answer) << c.room << " " << c.noun;
        EXPECT_EQ(con.randomDraws(), 0);
        EXPECT_EQ(game.chestSearched, 0);
    }
}

TEST(Open, TheHintIsFoundOnceInRoom40) {
    GameState game = inRoom(13, "che");
    ScriptedConsole con;
    // Trying room 13 first must not use up the hint: chestSearched stays 0 and room 40 can still
    // give it.
    EXPECT_EQ(run(openCommand, game, con), "It is empty!\n") << "room 13 before the hint";
    EXPECT_EQ(con.randomDraws(), 0);
    EXPECT_EQ(game.chestSearched, 0);

    game.currentRoom = 40;
    ScriptedConsole first;
    EXPECT_EQ(run(openCommand, game, first),
              "Inside you find a scroll, with the\nfollowing message:\nA little man can be bound by gold\n");
    EXPECT_EQ(first.randomDraws(), 0);
    EXPECT_EQ(game.chestSearched, 1);
    // The scroll exists only in the message; it is put neither in the inventory nor in the room.
    EXPECT_EQ(game.inventory, Inventory{});
    EXPECT_EQ(game.room().object1, 0);

    ScriptedConsole second;
    // From the second opening on, a draw picks the answer, whereas the two openings above made
    // none.
    second.forceRandom({5});
    EXPECT_EQ(run(openCommand, game, second), "It is empty!\n");
    EXPECT_EQ(second.randomDraws(), 1);
}

TEST(Open, OnceSearchedEitherChestHoldsDustOrNothing) {
    // The remainder by 10 decides: 0 to 5 is empty and 6 to 9 is dust. So 15 counts as 5 and is
    // empty, 32767 counts as 7 and is dust, and 32760 counts as 0 and is empty.
    struct Case {
        int draw;
        const char* answer;
    } cases[] = {
        {0, "It is empty!\n"},
        {5, "It is empty!\n"},
        {15, "It is empty!\n"},
        {6, "It holds nothing but dust...\n"},
        {9, "It holds nothing but dust...\n"},
        {32767, "It holds nothing but dust...\n"},
        {32760, "It is empty!\n"},
    };
    // Once chestSearched is 1 the two chests behave alike, and opening them again leaves it at 1.
    for (int room : {13, 40}) {
        for (const Case& c : cases) {
            GameState game = inRoom(room, "che", 1);
            ScriptedConsole con;
            con.forceRandom({c.draw});
            EXPECT_EQ(run(openCommand, game, con), c.answer) << room << " " << c.draw;
            EXPECT_EQ(con.randomDraws(), 1);
            EXPECT_EQ(game.chestSearched, 1);
        }
    }
}

TEST(Read, TheScrollGivesOneOfThreeHints) {
    // The hint is the remainder by 3. As 32766 is 3 times 10922, it gives hint 0, 32767 gives hint
    // 1 and 32765 gives hint 2.
    struct Case {
        int draw;
        const char* hint;
    } cases[] = {
        {0, "It says 'THE LOCKS NEED SPECIAL KEYS'\n"},
        {1, "The scroll reads: 'CHESTS CAN CONTAIN AID'\n"},
        {2, "It says 'THE AMULET IS IMPORTANT'\n"},
        {32766, "It says 'THE LOCKS NEED SPECIAL KEYS'\n"},
        {32767, "The scroll reads: 'CHESTS CAN CONTAIN AID'\n"},
        {32765, "It says 'THE AMULET IS IMPORTANT'\n"},
    };
    for (const Case& c : cases) {
        GameState game;
        game.inventory = {0, axe, 0, 0, 0, scroll};
        ScriptedConsole con;
        con.forceRandom({c.draw});
        EXPECT_EQ(run(readCommand, game, con), c.hint) << c.draw;
        EXPECT_EQ(con.randomDraws(), 1);
        EXPECT_EQ(game.inventory, (Inventory{0, axe, 0, 0, 0, scroll})) << "the scroll is kept";
    }
}

TEST(Read, WithoutTheScrollThereIsNothingToRead) {
    // The second inventory fills all five slots with other things, so the refusal depends on the
    // scroll and not on empty hands. No draw is made without it.
    for (Inventory inventory : {Inventory{}, Inventory{0, axe, potion, lamp, keyOfRoom8, amulet}}) {
        GameState game;
        game.inventory = inventory;
        ScriptedConsole con;
        EXPECT_EQ(run(readCommand, game, con), "You are not holding anything\nwhich you can read\n");
        EXPECT_EQ(con.randomDraws(), 0);
        EXPECT_EQ(game.inventory, inventory);
    }
}

const char* const drunk =
    "You are instantly filled with\nhealing,and your strength is restored\n"
    "The bottle holding the potion\nmagically fades from view...\n";

TEST(Drink, ThePotionRestoresStrengthToTwenty) {
    // Strength is set to 20, not increased by an amount: 0 and 19 both end at 20, and 35 falls to
    // 20.
    for (int before : {4, 0, 19, 20, 35}) {
        GameState game;
        game.attributes = {0, before, 7, 8, 9, 10, 11};
        game.inventory = {0, axe, potion, lamp, 0, 0};
        game.noun = "pot";
        ScriptedConsole con;
        EXPECT_EQ(run(drinkCommand, game, con), drunk) << before;
        EXPECT_EQ(game.attributes, (Attributes{0, 20, 7, 8, 9, 10, 11})) << before;
        EXPECT_EQ(game.inventory, (Inventory{0, axe, 0, lamp, 0, 0}));

        ScriptedConsole again;
        // Strength is lowered again so that a second cure would be noticed. The potion is gone, so
        // the value must stay at 4.
        game.attributes[Strength] = 4;
        EXPECT_EQ(run(drinkCommand, game, again), "YOU CAN'T DRINK pot\n");
        EXPECT_EQ(game.attributes[Strength], 4);
    }
}

TEST(Drink, OfTwoPotionsTheLastIsDrunkFirst) {
    // The noun is never set here and the potion is drunk all the same: what counts is the
    // inventory, not the word typed.
    GameState game;
    game.attributes[Strength] = 3;
    game.inventory = {0, potion, 0, potion, 0, 0};
    ScriptedConsole con;
    EXPECT_EQ(run(drinkCommand, game, con), drunk);
    // Each command empties one slot, starting from the highest: slot 3 now, slot 1 on the next
    // call.
    EXPECT_EQ(game.inventory, (Inventory{0, potion, 0, 0, 0, 0}));
    game.attributes[Strength] = 3;
    ScriptedConsole again;
    EXPECT_EQ(run(drinkCommand, game, again), drunk);
    EXPECT_EQ(game.inventory, Inventory{});
    EXPECT_EQ(game.attributes[Strength], 20);
}

TEST(Drink, TheRefusalRepeatsTheNoun) {
    for (const char* noun : {"wat", "po", ""}) {
        GameState game;
        game.attributes[Strength] = 4;
        // The hands are not empty, so the refusal comes from the lack of a potion.
        game.inventory = {0, scroll, axe, 0, 0, 0};
        game.noun = noun;
        ScriptedConsole con;
        EXPECT_EQ(run(drinkCommand, game, con), std::string("YOU CAN'T DRINK ") + noun + "\n");
        EXPECT_EQ(game.attributes[Strength], 4);
        EXPECT_EQ(game.inventory, (Inventory{0, scroll, axe, 0, 0, 0}));
    }
}

// The noun is the first three bytes of the word: a character that they cut
// in two shows as the replacement character, and a stray byte in its own
// form.
TEST(Drink, TheRefusalShowsACharacterCutByTheNounAsTheReplacementCharacter) {
    // However many bytes of a cut character remain, it shows as one replacement character: f0 9f
    // 90 gives one, not three. Stray bytes are written as M- and the byte less 0x80, so 0x80
    // becomes M-^@ and 0xed becomes M-m. UTF-8 has no surrogates, so ed a0 counts as two stray
    // bytes, the second ending in a space.
    struct Case {
        std::string noun, shown;
    } cases[] = {
        {"\xc3\xa9\xc3", "\xc3\xa9\xef\xbf\xbd"},          // drink ééé
        {"a\xe6\x97", "a\xef\xbf\xbd"},                   // drink a日本
        {"\xf0\x9f\x90", "\xef\xbf\xbd"},                  // drink 🐉
        {"ab\xc3", "ab\xef\xbf\xbd"},
        {"ab\x80", "abM-^@"},                          // a stray byte is no piece of a character
        {"\xe6\x97\xa5", "\xe6\x97\xa5"},                  // whole
        {"a\xed\xa0", "aM-mM- "},                       // a surrogate's start is no character's
    };
    for (const Case& c : cases) {
        GameState game;
        game.noun = c.noun;
        ScriptedConsole con;
        EXPECT_EQ(run(drinkCommand, game, con), "YOU CAN'T DRINK " + c.shown + "\n") << c.shown;
    }
}

TEST(Drink, TheRefusalShowsATypedControlCharacterInCaretForm) {
    GameState game;
    game.noun = "\x01\x1b[";
    ScriptedConsole con;
    EXPECT_EQ(run(drinkCommand, game, con), "YOU CAN'T DRINK ^A^[[\n");
    // Only the printed copy is converted; the stored noun keeps its raw bytes.
    EXPECT_EQ(game.noun, "\x01\x1b[");
}

}  // namespace
}  // namespace torvak
