#include "core/world_map.h"

#include <array>
#include <string_view>
#include <vector>

#include "console/shown_text.h"

namespace torvak {

namespace {

int opposite(int d) { return d ^ 1; }  // north-south, east-west, up-down

// A name from the file inside a DOT string: in the form the game shows it,
// with the characters that change how it reads marked, and quotes and
// backslashes escaped.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : shownMarked(text)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

struct RoomRole {
    int room;
    std::string_view role;
};

// The rooms whose roles the game's own rules fix, as the map names them.
constexpr std::array<RoomRole, 8> roomRoles = {{
    {livingStoneRoom, "living stone"},
    {startRoom, "start"},
    {wayOutRoom, "the way out"},
    {trapsRoom, "traps"},
    {flamesRoom, "pit of flames"},
    {acidRoom, "acid pool"},
    {spiderRoom, "spider"},
    {gargoyleRoom, "gargoyle"},
}};

// The role of a room, or "" for a room without one.
std::string_view roleOf(int room) {
    for (const RoomRole& r : roomRoles) {
        if (r.room == room) return r.role;
    }
    return "";
}

// What the file puts in a room: locked doors, objects (chests and keys
// among them) and the monster.
std::vector<std::string> contentsOf(const World& world, int room) {
    const RoomRecord& r = world.roomTable[room];
    std::vector<std::string> lines;
    for (int slot : {r.object1, r.object2, r.object3}) {
        if (isDoorMarker(slot)) {
            lines.push_back("locked door");
        } else if (isChest(slot)) {
            lines.push_back("chest");
        } else if (slot >= 1 && slot <= objectCount) {
            lines.push_back(escaped(world.objectTable[slot].name));
        }
    }
    if (r.monster == dwarf) {
        lines.push_back("dwarf");
    } else if (r.monster >= 1 && r.monster <= monsterCount) {
        lines.push_back(escaped(world.monsterTable[r.monster]));
    }
    return lines;
}

// The key to the drawing, in a box of its own: what the lines and the
// marks mean, above a sample of each drawn as the castle draws it.
constexpr std::string_view legend =
    "    subgraph cluster_legend {\n"
    "        label=\"legend\\n\\l"
    "a line without arrow heads is the same passage both ways,\\l"
    "labelled from the upper room: down / up goes down from it and up back\\l"
    "an arrow is a passage one way, or one whose way back has another direction\\l"
    "blue and bold: the start; red: a deadly room; green: the way out\\l\";\n"
    "        labeljust=l;\n"
    "        fontname=\"Helvetica\";\n"
    "        fontsize=10;\n"
    "        color=gray;\n"
    "        node [fontsize=10];\n"
    "        key_upper [label=\"upper room\"];\n"
    "        key_lower [label=\"lower room\"];\n"
    "        key_upper -> key_lower [label=\"down / up\", dir=none];\n"
    "        key_from [label=\"room\"];\n"
    "        key_to [label=\"room\"];\n"
    "        key_from -> key_to [label=\"east\"];\n"
    "        key_start [label=\"start\", style=\"rounded,bold\", color=blue];\n"
    "        key_deadly [label=\"deadly\", color=red, fontcolor=red];\n"
    "        key_out [label=\"the way out\", shape=doubleoctagon, color=darkgreen];\n"
    "    }\n";

}  // namespace

std::string worldMap(const World& world) {
    std::string dot = "digraph castle {\n";
    dot += "    node [shape=box, style=rounded, fontname=\"Helvetica\"];\n";
    dot += "    edge [fontname=\"Helvetica\", fontsize=10];\n";
    for (int room = 1; room <= roomCount; ++room) {
        std::string label = std::to_string(room);
        if (!roleOf(room).empty()) label += "\\n" + std::string(roleOf(room));
        for (const std::string& line : contentsOf(world, room)) label += "\\n" + line;
        std::string attributes = "label=\"" + label + "\"";
        if (isDeadlyRoom(room)) attributes += ", color=red, fontcolor=red";
        if (room == wayOutRoom) attributes += ", shape=doubleoctagon, color=darkgreen";
        if (room == startRoom) attributes += ", style=\"rounded,bold\", color=blue";
        dot += "    r" + std::to_string(room) + " [" + attributes + "];\n";
    }
    for (int room = 1; room <= roomCount; ++room) {
        for (int d = 0; d < directionCount; ++d) {
            int to = exitOf(world.roomTable[room], d);
            if (to < 1 || to > roomCount) continue;
            std::string edge = "    r" + std::to_string(room) + " -> r" + std::to_string(to);
            bool sameBack = exitOf(world.roomTable[to], opposite(d)) == room;
            if (!sameBack) {
                dot += edge + " [label=\"" + std::string(directionName(d)) + "\"];\n";
            } else if (room < to || (room == to && d % 2 == 0)) {
                // A passage the same both ways, drawn once from the lower room.
                dot += edge + " [label=\"" + std::string(directionName(d)) + " / " +
                       std::string(directionName(opposite(d))) + "\", dir=none];\n";
            }
        }
    }
    dot += legend;
    dot += "}\n";
    return dot;
}

}  // namespace torvak
