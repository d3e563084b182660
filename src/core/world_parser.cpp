/*
 * Reads a world file's text line by line into a World and words what is wrong with it. worldFaults
 * makes the pass in one fixed order, rooms, then objects as name and value, then monster names,
 * and checks last that enough rooms stay free for random placing. parseWorld keeps the first fault
 * and readWorld adds the file's name. The functions that turn a field into a line number and back
 * repeat that order in arithmetic, so they must change together with it.
 */
#include "core/world_parser.h"

#include <array>

#include "console/shown_text.h"
#include "core/numbers.h"
#include "core/placement.h"

namespace torvak {

// The result is a copy, but the object holds only a view, so the contents must outlive it. The
// count goes up even past the end, so in a file cut short each missing line still gets its own
// number.
std::string DataFile::readDataLine() {
    ++lineNumber_;
    if (pos_ >= text_.size()) return {};
    std::size_t end = text_.find('\n', pos_);
    std::size_t next = end == std::string_view::npos ? text_.size() : end + 1;
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    // Here end < text_.size() means that a line feed was found; a carriage return that ends the
    // file without one stays in the line.
    if (!line.empty() && line.back() == '\r' && end < text_.size()) line.remove_suffix(1);
    pos_ = next;
    return std::string(line);
}

std::string_view roomFieldName(int field) {
    static constexpr std::array<std::string_view, roomFieldCount + 1> names = {
        "", "north", "south", "east", "west", "up", "down", "object1", "monster", "object2", "object3"};
    return field >= 1 && field <= roomFieldCount ? names[field] : "";
}

// Rooms and fields both count from 1: room 2, north is (2 - 1) * 10 + 1 = 11, and room 8, object1
// is 70 + 7 = 77.
int roomFieldLine(int room, int field) { return (room - 1) * roomFieldCount + field; }
int objectNameLine(int object) { return roomCount * roomFieldCount + 2 * object - 1; }
int objectValueLine(int object) { return objectNameLine(object) + 1; }

namespace {

// The fields of a room record, in file order from 1.
constexpr std::array<int RoomRecord::*, roomFieldCount + 1> roomFields = {
    nullptr,           &RoomRecord::north,   &RoomRecord::south,   &RoomRecord::east,
    &RoomRecord::west, &RoomRecord::up,      &RoomRecord::down,    &RoomRecord::object1,
    &RoomRecord::monster, &RoomRecord::object2, &RoomRecord::object3,
};

}  // namespace

// The field must be 1 to roomFieldCount: nothing is checked here, and entry 0 is a null member
// pointer.
int roomFieldValue(const RoomRecord& room, int field) { return room.*roomFields[static_cast<std::size_t>(field)]; }
int exitOf(const RoomRecord& room, int direction) { return roomFieldValue(room, northField + direction); }
std::string_view directionName(int direction) { return roomFieldName(northField + direction); }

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

int& fieldOf(RoomRecord& r, int field) { return r.*roomFields[static_cast<std::size_t>(field)]; }

// The locked door whose marker may stand in this field of this room, or
// nullptr.
const LockedDoor* doorOfField(int room, int field) { return field == object1Field ? lockedDoorOf(room) : nullptr; }

// Relies on the six exits being the first fields. A door marker passes as such only in object1 of
// the room that has the door, and only if it is that door's own; otherwise the plain object range
// decides.
bool inRange(int room, int field, int value) {
    if (field <= downField) return value >= 0 && value <= roomCount;
    if (field == monsterField) return value >= 0 && value <= monsterCount;
    const LockedDoor* door = doorOfField(room, field);
    if (door != nullptr && value == door->marker) return true;
    return value >= 0 && value <= objectCount;
}

// Words the same cases as inRange, in the same order; change both together, or the message will
// misstate the rule.
std::string allowedRange(int room, int field) {
    if (field <= downField) return "0 to " + std::to_string(roomCount);
    if (field == monsterField) return "0 to " + std::to_string(monsterCount);
    std::string objects = "0 to " + std::to_string(objectCount);
    const LockedDoor* door = doorOfField(room, field);
    if (door != nullptr) return objects + ", or " + std::to_string(door->marker) + " for its locked door";
    return objects;
}

// The rooms that never receive a placed object or monster, as a list:
// "5, 17, 27 ... and 37".
std::string unplacedRooms() {
    std::vector<int> rooms;
    for (int r = 1; r <= roomCount; ++r) {
        if (neverPlacedIn(r)) rooms.push_back(r);
    }
    std::string out;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (i > 0) out += i + 1 == rooms.size() ? " and " : ", ";
        out += std::to_string(rooms[i]);
    }
    return out;
}

// The fault of a line too long, or none.
bool tooLong(const std::string& text, int line, std::vector<WorldFault>& faults) {
    if (text.size() <= maxDataLineLength) return false;
    faults.push_back({line, "is " + std::to_string(text.size()) + " bytes long; a line may hold at most " +
                                std::to_string(maxDataLineLength)});
    return true;
}

// Too few rooms free for placing in field: a fault on the line of the first
// free-to-place room that the file filled with something other than what
// the game wants there (a door, a chest, the dwarf).
void checkFreeRooms(const RoomTable& rooms, int fieldNumber, int needed, const std::string& what,
                    std::vector<WorldFault>& faults) {
    int RoomRecord::*field = roomFields[static_cast<std::size_t>(fieldNumber)];
    int free = freeRooms(rooms, field);
    if (free >= needed) return;
    // Stays 1 when no room matches below, so that the fault still points to a real line.
    int line = 1;
    for (int r = 1; r <= roomCount; ++r) {
        int held = rooms[r].*field;
        bool wanted = fieldNumber == object1Field ? isDoorMarker(held) || isChest(held) : held == dwarf;
        if (!neverPlacedIn(r) && held != 0 && !wanted) {
            line = roomFieldLine(r, fieldNumber);
            break;
        }
    }
    faults.push_back({line,
                      "only " + std::to_string(free) + (free == 1 ? " room is" : " rooms are") + " free for the " +
                          std::to_string(needed) + " " + what + " placed at random (" +
                          std::string(roomFieldName(fieldNumber)) + " at 0, outside rooms " + unplacedRooms() + ")",
                      true});
}

}  // namespace

std::vector<WorldFault> worldFaults(std::string_view contents, World& world) {
    std::vector<WorldFault> faults;
    DataFile file(contents);
    std::string text;
    for (int r = 1; r <= roomCount; ++r) {
        for (int f = 1; f <= roomFieldCount; ++f) {
            text = file.readDataLine();
            // One fault per line: an overlong line is not parsed as well, and its field keeps what
            // world held before.
            if (tooLong(text, file.lineNumber(), faults)) continue;
            WrittenNumber number = writtenNumber(text);
            if (!number.fits || !inRange(r, f, number.value)) {
                faults.push_back({file.lineNumber(), "holds " + std::string(number.text) + "; it must be " +
                                                         std::string(allowedRange(r, f))});
                continue;
            }
            fieldOf(world.roomTable[r], f) = number.value;
        }
    }
    for (int o = 1; o <= objectCount; ++o) {
        world.objectTable[o].name = file.readDataLine();
        // The result is not needed: the value line must be read whatever is wrong with the name,
        // or all later lines would shift.
        tooLong(world.objectTable[o].name, file.lineNumber(), faults);
        text = file.readDataLine();
        if (tooLong(text, file.lineNumber(), faults)) continue;
        WrittenNumber number = writtenNumber(text);
        if (!number.fits) {
            faults.push_back({file.lineNumber(), "holds " + std::string(number.text) +
                                                     "; it must be a 32-bit number, -2147483648 to 2147483647"});
        }
        world.objectTable[o].value = number.value;
    }
    for (int m = 1; m <= monsterCount; ++m) {
        world.monsterTable[m] = file.readDataLine();
        tooLong(world.monsterTable[m], file.lineNumber(), faults);
    }
    // Needs the whole room table, so it comes after the reading. Its faults land behind those of
    // single lines, so parseWorld reports one only when no line had a fault of its own.
    checkFreeRooms(world.roomTable, object1Field, placedObjects.count(), "objects", faults);
    checkFreeRooms(world.roomTable, monsterField, placedMonsters.count(), "monsters", faults);
    return faults;
}

std::string faultMessage(const WorldFault& fault) {
    if (fault.wholeFile) return fault.what;
    return "line " + std::to_string(fault.line) + " (" + describeDataLine(fault.line) + ") " + fault.what;
}

bool parseWorld(std::string_view contents, World& world, std::string& fault) {
    std::vector<WorldFault> faults = worldFaults(contents, world);
    if (faults.empty()) return true;
    fault = faultMessage(faults.front());
    return false;
}

bool readWorld(const WorldFile& file, World& world, std::string& message) {
    // Tested first, so the file's own fault is reported instead of the search message, whatever
    // found says.
    if (!file.fault.empty()) {
        message = shownName(file.name) + ": " + file.fault;
        return false;
    }
    if (!file.found) {
        message = "cannot find the world file zelkdata.txt (looked in: " + file.looked + ")";
        return false;
    }
    std::string fault;
    if (parseWorld(file.contents, world, fault)) return true;
    message = shownName(file.name) + ": " + fault;
    return false;
}

}  // namespace torvak
