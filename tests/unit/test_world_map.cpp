// The castle as a graph: which passages are drawn once, which as arrows,
// and how the rooms are named.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/world_map.h"

namespace citadel {
namespace {

// The edge lines of a map.
std::vector<std::string> edges(const std::string& dot) {
    std::istringstream in(dot);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" -> ") != std::string::npos) found.push_back(line);
    }
    return found;
}

std::string nodeOf(const std::string& dot, int room) {
    std::string start = "    r" + std::to_string(room) + " [";
    std::size_t at = dot.find(start);
    if (at == std::string::npos) return "";
    return dot.substr(at + 4, dot.find('\n', at) - at - 4);
}

TEST(WorldMapDrawing, PassagesTheSameBothWaysAreDrawnOnceAndOthersAsArrows) {
    World world;
    world.roomTable[1].north = 2;  // both ways
    world.roomTable[2].south = 1;
    world.roomTable[2].east = 3;  // one way
    world.roomTable[3].up = 4;  // bent: up from 3 to 4, but east from 4 back to 3
    world.roomTable[4].east = 3;
    world.roomTable[5].west = 5;  // a room that leads into itself
    world.roomTable[6].down = 7;  // both ways, written from the higher room's side first
    world.roomTable[7].up = 6;
    world.roomTable[9].north = 45;  // no room: not drawn
    EXPECT_EQ(edges(worldMap(world)), (std::vector<std::string>{
                                          "    r1 -> r2 [label=\"north / south\", dir=none];",
                                          "    r2 -> r3 [label=\"east\"];",
                                          "    r3 -> r4 [label=\"up\"];",
                                          "    r4 -> r3 [label=\"east\"];",
                                          "    r5 -> r5 [label=\"west\"];",
                                          "    r6 -> r7 [label=\"down / up\", dir=none];",
                                      }));
}

TEST(WorldMapDrawing, RoomsShowTheirRolesAndWhatTheFilePutsThere) {
    World world;
    world.objectTable[3].name = "dagger";
    world.objectTable[17].name = "brass \"key\"\\";
    world.objectTable[19].name = "chest";
    world.monsterTable[1] = "dwarf";
    world.monsterTable[7] = "troll\x1b[2J";
    world.roomTable[8].object1 = 99;
    world.roomTable[13].object1 = 19;
    world.roomTable[16].monster = 1;
    world.roomTable[20].object2 = 3;
    world.roomTable[20].object3 = 17;
    world.roomTable[20].monster = 7;
    std::string dot = worldMap(world);
    EXPECT_TRUE(dot.starts_with("digraph castle {\n"));
    EXPECT_TRUE(dot.ends_with("}\n"));
    EXPECT_EQ(nodeOf(dot, 1), "r1 [label=\"1\"];");
    EXPECT_EQ(nodeOf(dot, 8), "r8 [label=\"8\\nlocked door\"];");
    EXPECT_EQ(nodeOf(dot, 13), "r13 [label=\"13\\nchest\"];");
    EXPECT_EQ(nodeOf(dot, 16), "r16 [label=\"16\\ndwarf\"];");
    // Names are quoted for DOT, and nothing but printable text gets through.
    EXPECT_EQ(nodeOf(dot, 20), "r20 [label=\"20\\ndagger\\nbrass \\\"key\\\"\\\\\\ntroll^[[2J\"];");
    EXPECT_EQ(nodeOf(dot, 27), "r27 [label=\"27\\nstart\", style=\"rounded,bold\"];");
    EXPECT_EQ(nodeOf(dot, 28), "r28 [label=\"28\\nthe way out\", shape=doubleoctagon, color=darkgreen];");
    for (auto [room, role] : {std::pair{5, "living stone"}, {29, "traps"}, {30, "pit of flames"}, {31, "acid pool"},
                              {32, "spider"}, {37, "gargoyle"}}) {
        EXPECT_EQ(nodeOf(dot, room), "r" + std::to_string(room) + " [label=\"" + std::to_string(room) + "\\n" + role +
                                         "\", color=red, fontcolor=red];");
    }
    for (int room = 1; room <= roomCount; ++room) EXPECT_NE(nodeOf(dot, room), "") << room;
}

}  // namespace
}  // namespace citadel
