// Objects lying in rooms: the list of what can be seen, taking and dropping.
#include <gtest/gtest.h>

#include "actions/objects.h"
#include "support/scripted_console.h"

namespace torvak {
namespace {

// Runs the room listing and the take and drop commands against a freshly built game, then checks
// both the exact text printed and the slots left behind. Objects are plain numbers that index the
// game's object table; a room holds them in three slots and the player in inventory indexes 1 to
// 5, with 0 for an empty slot. The helpers put verb and noun into the game, run one command on a
// console of its own and return its transcript. Changes to the game therefore carry over from one
// call to the next, while the text does not. The numbers named here must agree with the order of
// the names in world().
constexpr int axe = 1, sword = 2, lamp = 3, ox = 6, swollenGourd = 8, lambChop = 11;

// These are compared with whole transcripts, so the line breaks and the leading spaces inside them
// count too.
const char* const fullMessage = "You are already carrying your\nmaximum of five objects\n";
const char* const notHolding = "How can you when you're\n     not holding it?\n";
const char* const roomFull = "This room already holds its\n      maximum objects\n";

// A world with named objects, the player standing in room 10.
GameState world() {
    GameState game;
    // A name's position is its object number. Some names share their first three letters on
    // purpose: sword (2) with swollen gourd (8), lamp (3) with lamb chop (11), and the two keys
    // (17 and 18). The tests of ambiguous nouns rest on these pairs, so inserting a name would
    // shift the numbers they use.
    const char* names[] = {"",          "axe",    "sword",     "lamp",   "amulet",    "dagger", "ox",
                           "gem",       "swollen gourd", "amulet", "necklace", "lamb chop", "scroll",
                           "potion",    "ring",   "crown",     "coin",   "key",       "key",    "chest",
                           "chest"};
    // Starts at 1 because number 0 stands for an empty slot and needs no name. The last index of
    // the list is 20, so objectCount may not exceed it.
    for (int object = 1; object <= objectCount; ++object) game.objectTable[object].name = names[object];
    game.currentRoom = 10;
    return game;
}

// Fills the room that game.room() gives at the moment of the call, so a test that wants another
// room sets currentRoom first. All three slots are written, which clears whatever lay there.
void setRoom(GameState& game, int object1, int object2, int object3) {
    game.room().object1 = object1;
    game.room().object2 = object2;
    game.room().object3 = object3;
}

// The noun goes in as given, neither shortened nor lowered in case, so callers pass the three
// letters themselves.
std::string take(GameState& game, const std::string& noun) {
    ScriptedConsole con;
    game.verb = "get";
    game.noun = noun;
    takeCommand(game, con);
    return con.transcript();
}

// The verb is a parameter here because it chooses the wording of the answer.
std::string drop(GameState& game, const std::string& verb, const std::string& noun) {
    ScriptedConsole con;
    game.verb = verb;
    game.noun = noun;
    dropCommand(game, con);
    return con.transcript();
}

std::string listing(GameState& game) {
    ScriptedConsole con;
    listRoomObjects(game, con);
    return con.transcript();
}

// Each named object adds its name and a line end, and one more line end closes the list. The sword
// alone thus gives "sword\n" and then "\n", while a door marker alone adds nothing and leaves just
// the closing line end after the header.
TEST(RoomList, NamesFollowTheHeaderAndStandOnLinesOfTheirOwn) {
    struct Case {
        int object1, object2, object3;
        const char* shown;
    } cases[] = {
        {axe, sword, lamp, "\n   You can see axe\nsword\nlamp\n\n"},
        {0, sword, 0, "\n   You can see sword\n\n"},
        {0, 0, lamp, "\n   You can see lamp\n\n"},
        {doorMarkerRoom8, 0, 0, "\n   You can see \n"},
        {doorMarkerRoom34, 0, 0, "\n   You can see \n"},
        {doorMarkerRoom8, sword, lamp, "\n   You can see sword\nlamp\n\n"},
        {axe, 0, lamp, "\n   You can see axe\nlamp\n\n"},
    };
    for (const Case& c : cases) {
        GameState game = world();
        setRoom(game, c.object1, c.object2, c.object3);
        EXPECT_EQ(listing(game), c.shown) << c.object1 << " " << c.object2 << " " << c.object3;
    }
}

TEST(Take, MovesTheObjectIntoTheLowestFreeSlot) {
    GameState game = world();
    setRoom(game, 0, 0, lamp);
    // Slots 1 and 3 are taken, so the lamp must land in the gap at 2, not after the sword at 4.
    game.inventory = {0, axe, 0, sword, 0, 0};
    EXPECT_EQ(take(game, "lam"), "      >->YOU NOW HAVE THE lamp\n");
    EXPECT_EQ(game.inventory, (Inventory{0, axe, lamp, sword, 0, 0}));
    EXPECT_EQ(game.room().object3, 0);
    // The lamp was the room's one object, so this answer shows that its slot was emptied. A room
    // that still held something would answer an unmatched noun with silence.
    EXPECT_EQ(take(game, "lam"), "I see nothing to pick up\n");
}

// The slot that held the sword becomes 0 and the others keep their places; nothing moves up to
// close the gap. In the last case a door marker in the first slot neither stops the search nor
// changes.
TEST(Take, FindsTheObjectInAnyOfTheThreeSlots) {
    struct Case {
        RoomRecord before, after;
    } cases[] = {
        {{.object1 = sword, .object2 = axe, .object3 = lamp}, {.object1 = 0, .object2 = axe, .object3 = lamp}},
        {{.object1 = 0, .object2 = sword, .object3 = lamp}, {.object1 = 0, .object2 = 0, .object3 = lamp}},
        {{.object1 = 0, .object2 = 0, .object3 = sword}, {}},
        {{.object1 = doorMarkerRoom8, .object2 = 0, .object3 = sword}, {.object1 = doorMarkerRoom8}},
    };
    for (const Case& c : cases) {
        GameState game = world();
        // Members left out of a case's record take their defaults, so {} stands for a room with
        // three empty slots.
        game.room() = c.before;
        EXPECT_EQ(take(game, "swo"), "      >->YOU NOW HAVE THE sword\n");
        EXPECT_EQ(game.inventory, (Inventory{0, sword, 0, 0, 0, 0}));
        EXPECT_EQ(game.room().object1, c.after.object1);
        EXPECT_EQ(game.room().object2, c.after.object2);
        EXPECT_EQ(game.room().object3, c.after.object3);
    }
}

TEST(Take, FiveObjectsCarriedRefusesEverythingFirst) {
    // One noun matches the lamp, one is the chests' word and one matches nothing. The same answer
    // to all three shows that the limit is tested before the noun is looked at.
    for (const char* noun : {"lam", "che", "zzz"}) {
        GameState game = world();
        game.currentRoom = 40;
        setRoom(game, lamp, chestOfRoom40, 0);
        game.inventory = {0, axe, sword, ox, 14, 15};
        EXPECT_EQ(take(game, noun), fullMessage) << noun;
        EXPECT_EQ(game.inventory, (Inventory{0, axe, sword, ox, 14, 15}));
        EXPECT_EQ(game.room().object1, lamp);
    }
    // Even in an empty room the limit is told first.
    GameState game = world();
    // Without the limit, this empty room would answer that there is nothing to pick up.
    game.inventory = {0, axe, sword, ox, 14, 15};
    EXPECT_EQ(take(game, "lam"), fullMessage);
}

TEST(Take, ChestsAreTooHeavyInEveryRoom) {
    // Room 10 holds no chest, nor anything else, and still gives the heavy answer. The word is
    // therefore judged before the room's contents.
    for (int room : {10, 13, 40}) {
        GameState game = world();
        game.currentRoom = room;
        if (room == 13) setRoom(game, chestOfRoom13, 0, 0);
        if (room == 40) setRoom(game, 0, chestOfRoom40, lamp);
        RoomRecord before = game.room();
        EXPECT_EQ(take(game, "che"), "It is far too heavy to lift\n") << room;
        EXPECT_EQ(game.room().object2, before.object2);
        EXPECT_EQ(game.room().object1, before.object1);
        EXPECT_EQ(game.inventory, Inventory{});
    }
}

// The noun must equal the first three letters of the name, or the whole name if it is shorter. So
// "ox" finds the ox but "oxe" does not, and "sw" is too short for "sword".
TEST(Take, NounsMatchTheFirstThreeLettersExactly) {
    struct Case {
        const char* noun;
        int object;  // what lies in object1
        bool taken;
    } cases[] = {
        {"swo", sword, true},  {"Swo", sword, false}, {"SWO", sword, false}, {"sw", sword, false},
        {"swr", sword, false}, {"", sword, false},    {"ox", ox, true},      {"o", ox, false},
        {"oxe", ox, false},    {"axe", axe, true},    {"ax", axe, false},
    };
    for (const Case& c : cases) {
        GameState game = world();
        setRoom(game, c.object, 0, 0);
        // A noun that matches nothing in a room with an object prints nothing at all. On success
        // the full name from the table is printed, not the noun typed.
        std::string expected = c.taken ? "      >->YOU NOW HAVE THE " + game.objectTable[c.object].name + "\n" : "";
        EXPECT_EQ(take(game, c.noun), expected) << c.noun;
        EXPECT_EQ(game.room().object1, c.taken ? 0 : c.object) << c.noun;
        EXPECT_EQ(game.inventory[1], c.taken ? c.object : 0) << c.noun;
    }
    // A name in capitals is not matched by the lower-case noun.
    GameState game = world();
    game.objectTable[sword].name = "SWORD";
    setRoom(game, sword, 0, 0);
    EXPECT_EQ(take(game, "swo"), "");
    EXPECT_EQ(take(game, "SWO"), "      >->YOU NOW HAVE THE SWORD\n");
}

TEST(Take, ADoorMarkerIsNeverTaken) {
    GameState game = world();
    game.currentRoom = 8;
    setRoom(game, doorMarkerRoom8, 0, 0);
    // With object 1 nameless, the empty noun equals a name in the table, and even so the marker
    // must stay where it is.
    game.objectTable[1].name = "";
    for (const char* noun : {"", "99", "doo", "axe"}) {
        EXPECT_EQ(take(game, noun), "") << noun;
        EXPECT_EQ(game.room().object1, doorMarkerRoom8);
        EXPECT_EQ(game.inventory, Inventory{});
    }
}

TEST(Take, OfTwoMatchingObjectsTheLastIsTakenAndTheOtherStays) {
    GameState game = world();
    // Both the sword and the swollen gourd match "swo". The gourd lies in the later slot and also
    // has the higher number, 8 against 2.
    setRoom(game, sword, lamp, swollenGourd);
    EXPECT_EQ(take(game, "swo"), "      >->YOU NOW HAVE THE swollen gourd\n");
    EXPECT_EQ(game.inventory, (Inventory{0, swollenGourd, 0, 0, 0, 0}));
    EXPECT_EQ(game.room().object1, sword);
    EXPECT_EQ(game.room().object2, lamp);
    EXPECT_EQ(game.room().object3, 0);
    // With the gourd gone, the same noun now reaches the sword, which goes into inventory slot 2
    // because the gourd fills slot 1.
    EXPECT_EQ(take(game, "swo"), "      >->YOU NOW HAVE THE sword\n");
    EXPECT_EQ(game.inventory, (Inventory{0, swollenGourd, sword, 0, 0, 0}));
    EXPECT_EQ(game.room().object1, 0);
}

// The four verbs differ in their words alone: each empties the inventory slot and lays the axe in
// the room, even when it is said to be broken.
TEST(Drop, EachVerbHasItsMessage) {
    struct Case {
        const char* verb;
        const char* message;
    } cases[] = {
        {"dro", "You have dropped the axe\n"},
        {"put", "You have put the axe down\n"},
        {"thr", "With a mighty heave you throw the axe away\n"},
        {"bre", "You have broken the axe\n"},
    };
    for (const Case& c : cases) {
        GameState game = world();
        // The ox fills the first slot, so the axe must arrive in the second and leave the ox
        // alone.
        setRoom(game, ox, 0, 0);
        game.inventory = {0, sword, axe, 0, 0, 0};
        EXPECT_EQ(drop(game, c.verb, "axe"), c.message) << c.verb;
        EXPECT_EQ(game.inventory, (Inventory{0, sword, 0, 0, 0, 0})) << c.verb;
        EXPECT_EQ(game.room().object1, ox);
        EXPECT_EQ(game.room().object2, axe) << c.verb;
        EXPECT_EQ(game.room().object3, 0);
        // A thrown or broken object can be picked up again.
        EXPECT_EQ(take(game, "axe"), "      >->YOU NOW HAVE THE axe\n") << c.verb;
    }
}

// A door marker occupies its slot like an object, so with the marker and the ox in place the axe
// goes to the third. A gap in the middle is filled before anything behind it.
TEST(Drop, GoesIntoTheFirstFreeSlotOfTheRoom) {
    struct Case {
        int object1, object2, object3;
        RoomRecord after;
    } cases[] = {
        {0, 0, 0, {.object1 = axe}},
        {0, ox, 0, {.object1 = axe, .object2 = ox}},
        {ox, 0, 0, {.object1 = ox, .object2 = axe}},
        {doorMarkerRoom8, 0, 0, {.object1 = doorMarkerRoom8, .object2 = axe}},
        {doorMarkerRoom34, ox, 0, {.object1 = doorMarkerRoom34, .object2 = ox, .object3 = axe}},
        {ox, 0, sword, {.object1 = ox, .object2 = axe, .object3 = sword}},
    };
    for (const Case& c : cases) {
        GameState game = world();
        setRoom(game, c.object1, c.object2, c.object3);
        // The axe sits in the last inventory slot, so the search has to run as far as index 5.
        game.inventory = {0, 0, 0, 0, 0, axe};
        EXPECT_EQ(drop(game, "dro", "axe"), "You have dropped the axe\n");
        EXPECT_EQ(game.room().object1, c.after.object1);
        EXPECT_EQ(game.room().object2, c.after.object2);
        EXPECT_EQ(game.room().object3, c.after.object3);
        EXPECT_EQ(game.inventory, Inventory{});
    }
}

TEST(Drop, EverySlotHoldingTheObjectIsEmptied) {
    GameState game = world();
    // The axe stands in slots 1, 3 and 5. All three become 0, yet the room receives it once, which
    // the empty second room slot confirms.
    game.inventory = {0, axe, ox, axe, 0, axe};
    EXPECT_EQ(drop(game, "dro", "axe"), "You have dropped the axe\n");
    EXPECT_EQ(game.inventory, (Inventory{0, 0, ox, 0, 0, 0}));
    EXPECT_EQ(game.room().object1, axe);
    EXPECT_EQ(game.room().object2, 0);
}

// The refusals are tried in this order: nothing carried, then room full, then object not held. An
// unknown noun in a full room is therefore answered with the full room. In the last case "lam"
// means the lamb chop (11), so carrying the lamp (3) does not help.
TEST(Drop, RefusalsComeInOrderAndChangeNothing) {
    struct Case {
        const char* why;
        RoomRecord room;
        Inventory inventory;
        const char* noun;
        const char* answer;
    } cases[] = {
        {"nothing carried, full room", {.object1 = axe, .object2 = sword, .object3 = ox}, {}, "lam",
         "You are not carrying anything\n"},
        {"nothing carried", {}, {}, "lam", "You are not carrying anything\n"},
        {"full room, object carried", {.object1 = axe, .object2 = sword, .object3 = ox}, {0, lamp}, "lam", roomFull},
        {"full room, noun unknown", {.object1 = axe, .object2 = sword, .object3 = ox}, {0, lamp}, "zzz", roomFull},
        {"full room with door marker", {.object1 = doorMarkerRoom8, .object2 = sword, .object3 = ox}, {0, lamp}, "lam",
         roomFull},
        {"not carried", {}, {0, axe}, "lam", notHolding},
        {"unknown noun", {}, {0, axe}, "zzz", notHolding},
        {"wrong case", {}, {0, axe}, "Axe", notHolding},
        {"chest carried", {}, {0, chestOfRoom13, chestOfRoom40}, "che", notHolding},
        {"lower of two matches carried", {}, {0, lamp}, "lam", notHolding},
    };
    for (const Case& c : cases) {
        GameState game = world();
        game.room() = c.room;
        // A shorter list such as {0, lamp} leaves the remaining slots at 0.
        game.inventory = c.inventory;
        EXPECT_EQ(drop(game, "dro", c.noun), c.answer) << c.why;
        EXPECT_EQ(game.inventory, c.inventory) << c.why;
        EXPECT_EQ(game.room().object1, c.room.object1) << c.why;
        EXPECT_EQ(game.room().object2, c.room.object2) << c.why;
        EXPECT_EQ(game.room().object3, c.room.object3) << c.why;
    }
}

TEST(Drop, TheHighestNumberedMatchIsTheObjectMeant) {
    GameState game = world();
    game.inventory = {0, lamp, lambChop, 0, 0, 0};
    EXPECT_EQ(drop(game, "dro", "lam"), "You have dropped the lamb chop\n");
    EXPECT_EQ(game.inventory, (Inventory{0, lamp, 0, 0, 0, 0}));
    // The lamp is still carried, but the noun is resolved over the object table, not over what is
    // held. It gives 11 again, which now lies in the room, so the lamp cannot be reached by this
    // noun.
    EXPECT_EQ(drop(game, "dro", "lam"), notHolding);
    EXPECT_EQ(game.inventory, (Inventory{0, lamp, 0, 0, 0, 0}));
    EXPECT_EQ(game.room().object1, lambChop);
    EXPECT_EQ(game.room().object2, 0);
}

TEST(Drop, KeysCanBeDroppedButChestsNever) {
    // Objects 17 and 18 share a name; the higher one is the one meant.
    GameState game = world();
    game.inventory = {0, keyOfRoom8, keyOfRoom34, 0, 0, 0};
    EXPECT_EQ(drop(game, "dro", "key"), "You have dropped the key\n");
    EXPECT_EQ(game.inventory, (Inventory{0, keyOfRoom8, 0, 0, 0, 0}));
    EXPECT_EQ(game.room().object1, keyOfRoom34);
    EXPECT_EQ(drop(game, "dro", "key"), notHolding);

    // Chests: a name shared with a droppable object finds that object.
    game = world();
    // The chest now answers to "lam" as well, but drop passes over chests. The noun falls to the
    // lamb chop, which is not carried, so the chest stays in its slot.
    game.objectTable[chestOfRoom40].name = "lamp";
    game.inventory = {0, chestOfRoom40, 0, 0, 0, 0};
    EXPECT_EQ(drop(game, "dro", "lam"), notHolding);
    EXPECT_EQ(game.inventory[1], chestOfRoom40);
}

// take refuses only the chests' word: a chest named otherwise is taken like
// any object, and then can never be dropped.
TEST(Take, AChestNamedOtherwiseIsTakenAndNeverDropped) {
    GameState game = world();
    // The new name starts with "cof", so the test for the chests' word does not catch it. Drop
    // then finds no object it may name by "cof" and answers that it is not held, although slot 1
    // holds it.
    game.objectTable[chestOfRoom13].name = "coffer";
    setRoom(game, chestOfRoom13, 0, 0);
    EXPECT_EQ(take(game, "cof"), "      >->YOU NOW HAVE THE coffer\n");
    EXPECT_EQ(game.inventory[1], chestOfRoom13);
    EXPECT_EQ(game.room().object1, 0);
    EXPECT_EQ(drop(game, "dro", "cof"), notHolding);
    EXPECT_EQ(game.inventory[1], chestOfRoom13);
}

}  // namespace
}  // namespace torvak
