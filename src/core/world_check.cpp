#include "core/world_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "console/shown_text.h"
#include "core/game_state.h"
#include "core/world_parser.h"

namespace citadel {

namespace {

struct Finding {
    int line;
    std::string what;
};

// Rooms that end an adventure on the turn they are entered: nothing lies
// beyond them.
bool endsTheAdventure(int room) { return isDeadlyRoom(room) || room == wayOutRoom; }

// The rooms a player can walk to from the start, never entering avoided.
std::array<bool, roomCount + 1> reachable(const RoomTable& rooms, int avoided) {
    std::array<bool, roomCount + 1> seen{};
    std::vector<int> todo{startRoom};
    seen[startRoom] = true;
    while (!todo.empty()) {
        int room = todo.back();
        todo.pop_back();
        if (endsTheAdventure(room)) continue;
        for (int d = 0; d < directionCount; ++d) {
            int next = exitOf(rooms[room], d);
            if (next < 1 || next > roomCount || seen[next] || next == avoided) continue;
            seen[next] = true;
            todo.push_back(next);
        }
    }
    return seen;
}

// How many lines the file holds, a last line without its line end included.
int lineCount(std::string_view contents) {
    int lines = static_cast<int>(std::count(contents.begin(), contents.end(), '\n'));
    if (!contents.empty() && contents.back() != '\n') ++lines;
    return lines;
}

// A name from the file in quotes, in the form the game shows it, so that no
// control character reaches the terminal.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    out += shownText(text);
    out += '"';
    return out;
}

// What a name holds that the game cannot show as it is, or "" for nothing.
std::string unshownParts(std::string_view name) {
    UnshownText u = unshownText(name);
    std::vector<std::string_view> parts;
    if (u.control) parts.push_back("control characters");
    if (u.nul) parts.push_back("a NUL byte");
    if (u.invalid) parts.push_back("bytes that are not UTF-8");
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
}

// The values the game relies on, each on its line.
struct Required {
    int room, field, value;
    const char* role;
};
constexpr std::array<Required, 5> required = {{
    {8, 7, doorMarkerRoom8, "the locked door of room 8"},
    {13, 7, chestOfRoom13, "the chest of room 13"},
    {16, 8, dwarf, "the dwarf in room 16"},
    {34, 7, doorMarkerRoom34, "the locked door of room 34"},
    {40, 7, chestOfRoom40, "the chest of room 40"},
}};

void warnings(std::string_view contents, const World& world, const std::vector<int>& faultyLines,
              std::vector<Finding>& out) {
    auto faulty = [&](int line) { return std::find(faultyLines.begin(), faultyLines.end(), line) != faultyLines.end(); };
    const RoomTable& rooms = world.roomTable;
    const ObjectTable& objects = world.objectTable;

    int lines = lineCount(contents);
    if (lines < dataFileLines) {
        out.push_back({std::max(lines, 1), "the file has " + std::to_string(lines) +
                                               " lines, not 500; every missing line reads as empty or 0"});
    }

    for (const Required& r : required) {
        int line = roomFieldLine(r.room, r.field);
        int held = r.field == 8 ? rooms[r.room].monster : rooms[r.room].object1;
        if (held != r.value && !faulty(line)) {
            out.push_back({line, "room " + std::to_string(r.room) + ", " + std::string(roomFieldName(r.field)) +
                                     " holds " + std::to_string(held) + ", not " + std::to_string(r.value) + " for " +
                                     r.role});
        }
    }

    auto nameShown = [&](int line, std::string_view name) {
        std::string parts = unshownParts(name);
        if (parts.empty() || faulty(line)) return;
        out.push_back({line, describeDataLine(line) + " holds " + parts + ": the game shows it as " + quoted(name)});
    };
    for (int o = 1; o <= objectCount; ++o) nameShown(objectNameLine(o), objects[o].name);
    for (int m = 1; m <= monsterCount; ++m) nameShown(objectValueLine(objectCount) + m, world.monsterTable[m]);

    for (int key : {keyOfRoom8, keyOfRoom34}) {
        bool lies = false;
        for (int r = 1; r <= roomCount; ++r) {
            lies = lies || rooms[r].object1 == key || rooms[r].object2 == key || rooms[r].object3 == key;
        }
        if (!lies) {
            out.push_back({objectNameLine(key), "object " + std::to_string(key) + " (" + quoted(objects[key].name) +
                                              "), the key of room " + (key == keyOfRoom8 ? "8" : "34") +
                                              ", lies in no room, so that door can never be unlocked"});
        }
    }

    for (int chest : {chestOfRoom13, chestOfRoom40}) {
        if (!objects[chest].name.starts_with("che")) {
            out.push_back({objectNameLine(chest), "object " + std::to_string(chest) + ", a chest, is named " +
                                                quoted(objects[chest].name) +
                                                ", which does not begin with \"che\", the word that opens a chest"});
        }
    }

    for (int b = 2; b <= keyOfRoom34; ++b) {
        std::string_view later = std::string_view(objects[b].name).substr(0, 3);
        for (int a = 1; a < b; ++a) {
            if (later.empty() || std::string_view(objects[a].name).substr(0, 3) != later) continue;
            out.push_back({objectNameLine(b), "objects " + std::to_string(a) + " (" + quoted(objects[a].name) + ") and " +
                                            std::to_string(b) + " (" + quoted(objects[b].name) +
                                            ") share their first three letters " + quoted(later) +
                                            ": a take or a drop of one reaches the other"});
            break;
        }
    }

    std::array<bool, roomCount + 1> seen = reachable(rooms, 0);
    for (int r = 1; r <= roomCount; ++r) {
        if (!seen[r]) out.push_back({roomFieldLine(r, 1), "room " + std::to_string(r) + " cannot be reached from room 27"});
    }

    std::array<bool, roomCount + 1> pastDwarf = reachable(rooms, dwarfRoom);
    if (pastDwarf[wayOutRoom]) {
        for (int r = 1; r <= roomCount; ++r) {
            if (!pastDwarf[r] || endsTheAdventure(r)) continue;
            for (int d = 0; d < directionCount; ++d) {
                if (exitOf(rooms[r], d) != wayOutRoom) continue;
                out.push_back({roomFieldLine(r, d + 1), "room " + std::to_string(r) + " leads " +
                                                       std::string(directionName(d)) +
                                                       " to room 28, the way out, without passing room 16"});
            }
        }
    }

    // Five carried objects: the largest values (or the most negative), once
    // each, and again for 20 times that sum in the score.
    std::vector<std::int64_t> values;
    for (int o = 1; o <= keyOfRoom34; ++o) values.push_back(objects[o].value);
    std::sort(values.begin(), values.end());
    std::int64_t low = 0, high = 0;
    for (std::size_t i = 0; i < 5 && i < values.size(); ++i) {
        low += values[i];
        high += values[values.size() - 1 - i];
    }
    constexpr std::int64_t maxInt = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t minInt = std::numeric_limits<std::int32_t>::min();
    auto overflowLine = [&](std::int64_t value) {
        for (int o = 1; o <= keyOfRoom34; ++o) {
            if (objects[o].value == value) return objectValueLine(o);
        }
        return objectValueLine(1);
    };
    if (high > maxInt || low < minInt) {
        std::int64_t sum = high > maxInt ? high : low;
        out.push_back({overflowLine(high > maxInt ? values.back() : values.front()),
                       "five carried objects can be worth " + std::to_string(sum) +
                           " together, beyond a 32-bit number: the treasure total would overflow"});
    } else if (20 * high > maxInt || 20 * low < minInt) {
        out.push_back({overflowLine(20 * high > maxInt ? values.back() : values.front()),
                       "five carried objects can be worth " + std::to_string(20 * high > maxInt ? high : low) +
                           " together, and the score counts 20 times that, beyond a 32-bit number: the score "
                           "would overflow"});
    }
}

// Passages that lead from one room to another with no way at all back.
void notes(const RoomTable& rooms, std::vector<Finding>& out) {
    for (int r = 1; r <= roomCount; ++r) {
        for (int d = 0; d < directionCount; ++d) {
            int to = exitOf(rooms[r], d);
            if (to < 1 || to > roomCount) continue;
            bool back = false;
            for (int e = 0; e < directionCount; ++e) back = back || exitOf(rooms[to], e) == r;
            if (back) continue;
            out.push_back({roomFieldLine(r, d + 1), "room " + std::to_string(r) + " leads " +
                                                   std::string(directionName(d)) + " to room " +
                                                   std::to_string(to) + ", which has no way back: a one-way passage"});
        }
    }
}

}  // namespace

CheckReport checkWorld(std::string_view contents, const std::string& fileName) {
    World world;
    std::vector<WorldFault> faults = worldFaults(contents, world);
    std::vector<int> faultyLines;
    CheckReport report;
    const std::string shownFile = shownName(fileName);
    auto add = [&](int line, std::string_view kind, const std::string& what) {
        report.text += shownFile + ":" + std::to_string(line) + ": " + std::string(kind) + ": " + what + "\n";
    };
    for (const WorldFault& f : faults) {
        faultyLines.push_back(f.line);
        add(f.line, "error", f.wholeFile ? f.what : describeDataLine(f.line) + " " + f.what);
    }
    std::vector<Finding> found;
    warnings(contents, world, faultyLines, found);
    for (const Finding& f : found) add(f.line, "warning", f.what);
    report.status = report.text.empty() ? 0 : 1;
    found.clear();
    notes(world.roomTable, found);
    for (const Finding& f : found) add(f.line, "note", f.what);
    return report;
}

}  // namespace citadel
