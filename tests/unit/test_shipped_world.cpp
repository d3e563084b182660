// The world that comes with the game: what the rules rely on, and a castle
// that can be walked from the start to the way out.
#include <gtest/gtest.h>

#include <queue>
#include <set>

#include "support/scripted_console.h"
#include "core/placement.h"
#include "core/world_parser.h"
#include "support/world_lines.h"

namespace torvak {
namespace {

// Checks the world text that ships with the game against the room, object and monster numbers the
// rules use. Each test parses the text afresh through shipped(), so no test depends on what
// another did to its world; a parse failure is reported there with the parser's fault text. The
// later tests treat the rooms as a graph: exitsOf() turns a room's six directions into a list in
// which 0 means no exit, and the tests walk, count or compare those lists.
World shipped() {
    World world;
    std::string fault;
    EXPECT_TRUE(parseWorld(shippedWorldText(), world, fault)) << fault;
    return world;
}

// The order of the directions matters: the check of room 17 compares the whole list, with east in
// third place.
std::vector<int> exitsOf(const RoomRecord& r) { return {r.north, r.south, r.east, r.west, r.up, r.down}; }

TEST(ShippedWorld, HasItsFiveHundredLinesAndTheFixedContents) {
    EXPECT_EQ(testing::shippedLines().size(), 500u);
    World w = shipped();
    EXPECT_EQ(w.roomTable[8].object1, doorMarkerRoom8);
    EXPECT_EQ(w.roomTable[34].object1, doorMarkerRoom34);
    EXPECT_EQ(w.roomTable[13].object1, chestOfRoom13);
    EXPECT_EQ(w.roomTable[40].object1, chestOfRoom40);
    EXPECT_EQ(w.roomTable[16].monster, dwarf);
    EXPECT_EQ(w.monsterTable[dwarf], "dwarf");
}

TEST(ShippedWorld, NamesTheObjectsForTheirRoles) {
    World w = shipped();
    // The index is the object number, so the empty first entry only fills slot 0, and lastWeapon
    // must not go past 7.
    const char* weapons[] = {"", "axe", "sword", "dagger", "mace", "quarterstaff", "morning star", "falcion"};
    for (int o = firstWeapon; o <= lastWeapon; ++o) EXPECT_EQ(w.objectTable[o].name, weapons[o]);
    EXPECT_EQ(w.objectTable[amulet].name, "amulet");
    EXPECT_EQ(w.objectTable[scroll].name, "scroll");
    EXPECT_EQ(w.objectTable[potion].name, "potion");
    EXPECT_NE(w.objectTable[keyOfRoom8].name.find("key"), std::string::npos);
    EXPECT_NE(w.objectTable[keyOfRoom34].name.find("key"), std::string::npos);
    EXPECT_EQ(w.objectTable[chestOfRoom13].name.substr(0, 3), "che");
    EXPECT_EQ(w.objectTable[chestOfRoom40].name.substr(0, 3), "che");
    for (int o : {8, 10, 11, 14, 15, 16}) EXPECT_GT(w.objectTable[o].value, 0) << "treasure " << o;

    // Each of objects 1 to 18 can be taken and dropped by its first word.
    for (int o = 1; o <= 18; ++o) {
        std::string prefix = w.objectTable[o].name.substr(0, 3);
        // substr() returns less than three characters for a shorter name, so this catches names
        // too short to give a full prefix.
        EXPECT_EQ(prefix.size(), 3u) << o;
        // A space here means a first word of under three letters: "an axe" would give "an ".
        EXPECT_EQ(prefix.find(' '), std::string::npos) << o;
        // The other object runs up to objectCount, not 18, so an object outside the takeable range
        // cannot share a prefix with one inside it either.
        for (int other = 1; other <= objectCount; ++other) {
            if (other == o) continue;
            EXPECT_NE(w.objectTable[other].name.substr(0, 3), prefix) << o << " and " << other;
        }
    }
}

TEST(ShippedWorld, PutsTheKeysWhereTheyCanBeFound) {
    World w = shipped();
    for (int key : {keyOfRoom8, keyOfRoom34}) {
        int found = 0;
        for (int r = 1; r <= roomCount; ++r) {
            const RoomRecord& room = w.roomTable[r];
            // This counts rooms, not slots: a key in two slots of one room still counts once.
            if (room.object1 == key || room.object2 == key || room.object3 == key) {
                ++found;
                EXPECT_FALSE(neverPlacedIn(r)) << "key " << key << " lies in room " << r;
            }
        }
        EXPECT_EQ(found, 1) << "key " << key;
    }
}

TEST(ShippedWorld, MonsterNamesReadWellInTheGamesSentences) {
    World w = shipped();
    std::set<std::string> names;
    for (int m = 1; m <= monsterCount; ++m) {
        const std::string& name = w.monsterTable[m];
        // The test must stop here on an empty name, because front() and back() below need at least
        // one character.
        ASSERT_FALSE(name.empty()) << m;
        // "a goblin", "goblins": a consonant first, and a plural made by an s.
        EXPECT_EQ(std::string("aeiou").find(name.front()), std::string::npos) << name;
        // True for names whose plural is not a bare s: "witch" by its ch, "harpy" by a y after a
        // consonant. "donkey" passes, as its y follows a vowel.
        bool pluralNeedsMore = std::string("sxz").find(name.back()) != std::string::npos || name.ends_with("ch") ||
                               name.ends_with("sh") ||
                               (name.back() == 'y' && std::string("aeiou").find(name[name.size() - 2]) == std::string::npos);
        EXPECT_FALSE(pluralNeedsMore) << name;
        EXPECT_TRUE(names.insert(name).second) << name;
    }
}

TEST(ShippedWorld, EveryRoomCanBeReachedFromTheStartAndTheWayOutOnlyThroughTheDwarf) {
    World w = shipped();
    auto reachable = [&](bool throughDwarf) {
        std::set<int> seen = {startRoom};
        std::queue<int> todo;
        todo.push(startRoom);
        while (!todo.empty()) {
            int r = todo.front();
            todo.pop();
            // The dwarf's room is still counted as seen; only its exits are not followed.
            if (r == dwarfRoom && !throughDwarf) continue;
            for (int to : exitsOf(w.roomTable[r])) {
                // insert() reports true only for a room not seen before, so each room is queued
                // once and the walk ends even where exits form loops.
                if (to != 0 && seen.insert(to).second) todo.push(to);
            }
        }
        return seen;
    };
    EXPECT_EQ(reachable(true).size(), 44u);
    EXPECT_EQ(reachable(false).count(28), 0u) << "room 28 is reached only through room 16";
    // The walk that stops at the dwarf never looks at exits of rooms beyond him, so here the exits
    // of every room are checked directly.
    for (int r = 1; r <= roomCount; ++r) {
        for (int to : exitsOf(w.roomTable[r])) {
            if (to == 28) {
                EXPECT_EQ(r, dwarfRoom);
            }
        }
    }
}

TEST(ShippedWorld, TheDeadlyRoomsAreWhereTheTextsLeadToThem) {
    World w = shipped();
    EXPECT_EQ(w.roomTable[27].down, 17) << "the ladder";
    // East is compared with itself, so this line proves only that the other five exits are 0; the
    // next one proves that east leads somewhere.
    EXPECT_EQ(exitsOf(w.roomTable[17]), (std::vector<int>{0, 0, w.roomTable[17].east, 0, 0, 0}));
    EXPECT_NE(w.roomTable[17].east, 0);
    EXPECT_EQ(w.roomTable[2].south, 29) << "the smell from the south";
    EXPECT_EQ(w.roomTable[18].east, 31) << "the tarnished east door";
    EXPECT_EQ(w.roomTable[24].north, 21);
    EXPECT_EQ(w.roomTable[21].south, 24);
    std::vector<int> alcove = exitsOf(w.roomTable[21]);
    EXPECT_NE(std::find(alcove.begin(), alcove.end(), 32), alcove.end()) << "the alcove's bad exit";
    int exitsTo5 = 0;
    // Each comparison adds 0 or 1, so the sum is the number of directions leading to room 5.
    for (int to : exitsOf(w.roomTable[4])) exitsTo5 += to == 5;
    EXPECT_EQ(exitsTo5, 1);
    auto count = [&](int r) {
        int n = 0;
        for (int to : exitsOf(w.roomTable[r])) n += to != 0;
        return n;
    };
    EXPECT_EQ(count(4), 3);
    EXPECT_EQ(count(1), 1);
    EXPECT_EQ(count(25), 1);
    const RoomRecord& trophy = w.roomTable[40];
    EXPECT_TRUE(trophy.north && trophy.south && trophy.east && trophy.west);
}

}  // namespace
}  // namespace torvak
