/*
 * Turns the text of a world file into room, object and monster tables, one value a line, with the
 * meaning of a line fixed by its position alone. parseWorld pulls lines in order from a DataFile,
 * which keeps the read position and the line number, and stops at the first fault, described in
 * words. The tables are filled as the lines are read, so after a failure they hold whatever came
 * before it.
 */
#include "core/world_file.h"

#include <array>

#include "core/numbers.h"
#include "core/placement.h"

namespace citadel {

// Past the end this still counts a line and returns an empty one, so a short file parses as if
// blank lines followed.
std::string DataFile::readDataLine() {
    ++lineNumber_;
    if (pos_ >= text_.size()) return {};
    std::size_t end = text_.find('\n', pos_);
    std::size_t next = end == std::string_view::npos ? text_.size() : end + 1;
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    // The carriage return goes only when a line feed follows it; a last line ending in a bare one
    // keeps it.
    if (!line.empty() && line.back() == '\r' && end < text_.size()) line.remove_suffix(1);
    pos_ = next;
    return std::string(line);
}

std::string_view roomFieldName(int field) {
    static constexpr std::array<std::string_view, roomFieldCount + 1> names = {
        "", "north", "south", "east", "west", "up", "down", "object1", "monster", "object2", "object3"};
    return field >= 1 && field <= roomFieldCount ? names[field] : "";
}

std::string describeDataLine(int line) {
    constexpr int roomLines = roomCount * roomFieldCount;
    if (line >= 1 && line <= roomLines) {
        return "room " + std::to_string((line - 1) / roomFieldCount + 1) + ", " +
               std::string(roomFieldName((line - 1) % roomFieldCount + 1));
    }
    if (line <= roomLines + 2 * objectCount) {
        int n = line - roomLines;
        return "object " + std::to_string((n + 1) / 2) + (n % 2 ? " name" : " value");
    }
    return "monster " + std::to_string(line - roomLines - 2 * objectCount) + " name";
}

namespace {

// Returns a reference so that parseWorld can store through it; the numbering must match
// roomFieldName.
int& fieldOf(RoomRecord& r, int field) {
    switch (field) {
        case 1: return r.north;
        case 2: return r.south;
        case 3: return r.east;
        case 4: return r.west;
        case 5: return r.up;
        case 6: return r.down;
        case 7: return r.object1;
        case 8: return r.monster;
        case 9: return r.object2;
        default: return r.object3;
    }
}

bool inRange(int field, int value) {
    if (field <= 6) return value >= 0 && value <= roomCount;
    if (field == 8) return value >= 0 && value <= monsterCount;
    // Door markers lie above the object numbers and are accepted in object1 alone.
    if (field == 7 && (value == doorMarkerRoom8 || value == doorMarkerRoom34)) return true;
    return value >= 0 && value <= objectCount;
}

// These bounds are written out as text, so a change to inRange or to the counts must be repeated
// here.
std::string_view allowedRange(int field) {
    if (field <= 6) return "0 to 44";
    if (field == 8) return "0 to 20";
    if (field == 7) return "0 to 20, or 99 or 100 for a locked door";
    return "0 to 20";
}

}  // namespace

bool parseWorld(std::string_view contents, World& world, std::string& fault) {
    DataFile file(contents);
    auto line = [&](std::string& text) {
        text = file.readDataLine();
        if (text.size() <= maxDataLineLength) return true;
        fault = "line " + std::to_string(file.lineNumber()) + " (" + describeDataLine(file.lineNumber()) +
                ") is " + std::to_string(text.size()) + " characters long; a line may hold at most " +
                std::to_string(maxDataLineLength);
        return false;
    };
    std::string text;
    for (int r = 1; r <= roomCount; ++r) {
        for (int f = 1; f <= roomFieldCount; ++f) {
            if (!line(text)) return false;
            int value = leadingNumber(text);
            if (!inRange(f, value)) {
                fault = "line " + std::to_string(file.lineNumber()) + " (" + describeDataLine(file.lineNumber()) +
                        ") holds " + std::to_string(value) + "; it must be " + std::string(allowedRange(f));
                return false;
            }
            fieldOf(world.roomTable[r], f) = value;
        }
    }
    for (int o = 1; o <= objectCount; ++o) {
        // The || runs left to right, which keeps the name line ahead of the value line. Values
        // have no range check, unlike room fields.
        if (!line(world.objectTable[o].name) || !line(text)) return false;
        world.objectTable[o].value = leadingNumber(text);
    }
    for (int m = 1; m <= monsterCount; ++m) {
        if (!line(world.monsterTable[m])) return false;
    }
    // Counted only once the whole room table is read, since any room may take up a place.
    int objectRooms = freeRooms(world.roomTable, &RoomRecord::object1);
    if (objectRooms < placedObjects) {
        fault = "only " + std::to_string(objectRooms) + " rooms are free for the " + std::to_string(placedObjects) +
                " objects placed at random (object1 at 0, outside rooms 5, 17, 27, 29, 30, 31, 32 and 37)";
        return false;
    }
    int monsterRooms = freeRooms(world.roomTable, &RoomRecord::monster);
    if (monsterRooms < placedMonsters) {
        fault = "only " + std::to_string(monsterRooms) + " rooms are free for the " + std::to_string(placedMonsters) +
                " monsters placed at random (monster at 0, outside rooms 5, 17, 27, 29, 30, 31, 32 and 37)";
        return false;
    }
    return true;
}

}  // namespace citadel
