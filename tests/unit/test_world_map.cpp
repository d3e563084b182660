// The castle as a graph: which passages are drawn once, which as arrows,
// and how the rooms are named.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/world_map.h"

namespace torvak {
namespace {

// The edge lines of a map between rooms (the legend's samples are not).
std::vector<std::string> edges(const std::string& dot) {
    std::istringstream in(dot);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("    r") && line.find(" -> ") != std::string::npos) found.push_back(line);
    }
    return found;
}

// The attributes of a node or an edge line after its label, "" for none.
std::string afterLabel(const std::string& line) {
    std::size_t label = line.find("label=\"");
    if (label == std::string::npos) return "";
    std::size_t end = line.find('"', label + 7);
    while (end != std::string::npos && line[end - 1] == '\\') end = line.find('"', end + 1);
    return line.substr(end + 1, line.rfind(']') - end - 1);
}

// The line of the map that begins with start, after its indentation.
std::string lineOf(const std::string& dot, const std::string& start) {
    std::istringstream in(dot);
    for (std::string line; std::getline(in, line);) {
        std::size_t text = line.find_first_not_of(' ');
        if (text != std::string::npos && line.compare(text, start.size(), start) == 0) return line.substr(text);
    }
    return "";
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
    world.monsterTable[7] = "troll\x1b[2J\xe2\x80\xae";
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
    // Names are quoted for DOT, nothing but printable text gets through, and
    // what would turn the text around is marked.
    EXPECT_EQ(nodeOf(dot, 20), "r20 [label=\"20\\ndagger\\nbrass \\\"key\\\"\\\\\\ntroll^[[2J<U+202E>\"];");
    EXPECT_EQ(nodeOf(dot, 27), "r27 [label=\"27\\nstart\", style=\"rounded,bold\", color=blue];");
    EXPECT_EQ(nodeOf(dot, 28), "r28 [label=\"28\\nthe way out\", shape=doubleoctagon, color=darkgreen];");
    for (auto [room, role] : {std::pair{5, "living stone"}, {29, "traps"}, {30, "pit of flames"}, {31, "acid pool"},
                              {32, "spider"}, {37, "gargoyle"}}) {
        EXPECT_EQ(nodeOf(dot, room), "r" + std::to_string(room) + " [label=\"" + std::to_string(room) + "\\n" + role +
                                         "\", color=red, fontcolor=red];");
    }
    for (int room = 1; room <= roomCount; ++room) EXPECT_NE(nodeOf(dot, room), "") << room;
}

// The legend shows each mark and each kind of line as the castle draws it,
// so that the two cannot drift apart.
TEST(WorldMapDrawing, TheLegendShowsTheMarksAsTheCastleDrawsThem) {
    World world;
    world.roomTable[1].north = 2;
    world.roomTable[2].south = 1;
    world.roomTable[2].east = 3;
    std::string dot = worldMap(world);
    std::size_t legend = dot.find("    subgraph cluster_legend {\n");
    ASSERT_NE(legend, std::string::npos);
    EXPECT_TRUE(dot.ends_with("    }\n}\n")) << "the legend closes the graph";
    std::string key = dot.substr(legend);
    for (const char* words : {"a line without arrow heads is the same passage both ways",
                              "labelled from the upper room: down / up goes down from it and up back",
                              "an arrow is a passage one way", "blue and bold: the start", "red: a deadly room",
                              "green: the way out"}) {
        EXPECT_NE(key.find(words), std::string::npos) << words;
    }
    // A mark's attributes, label aside, are those of the rooms it stands for.
    EXPECT_EQ(afterLabel(lineOf(dot, "key_start ")), afterLabel(nodeOf(dot, startRoom)));
    EXPECT_EQ(afterLabel(lineOf(dot, "key_deadly ")), afterLabel(nodeOf(dot, 5)));
    EXPECT_EQ(afterLabel(lineOf(dot, "key_out ")), afterLabel(nodeOf(dot, wayOutRoom)));
    EXPECT_EQ(afterLabel(lineOf(dot, "key_upper -> key_lower ")), afterLabel(lineOf(dot, "r1 -> r2 ")));
    EXPECT_EQ(afterLabel(lineOf(dot, "key_from -> key_to ")), afterLabel(lineOf(dot, "r2 -> r3 ")));
    EXPECT_EQ(afterLabel(lineOf(dot, "r1 -> r2 ")), ", dir=none");
    EXPECT_EQ(afterLabel(nodeOf(dot, wayOutRoom)), ", shape=doubleoctagon, color=darkgreen");
    // The samples are no rooms of the castle.
    EXPECT_EQ(key.find("    r"), std::string::npos);
}

}  // namespace
}  // namespace torvak
