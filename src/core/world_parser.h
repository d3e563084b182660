// Reading the world file, zelkdata.txt: 440 numbers of the room table, the
// names and values of the 20 objects, and the names of the 20 monsters, one
// per line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/world_file.h"

#include "core/game_state.h"

namespace torvak {

// The longest line the world file may hold, not counting its line end.
inline constexpr std::size_t maxDataLineLength = 198;
inline constexpr int dataFileLines = 500;

// The lines of a world file, read one after the other. A line ends with a
// line feed, which may follow a carriage return; neither is part of the line.
// Past the end of the file every line reads as empty.
class DataFile {
public:
    explicit DataFile(std::string_view contents) : text_(contents) {}
    // The next line of the file.
    std::string readDataLine();
    // The number of the line last read, from 1.
    int lineNumber() const { return lineNumber_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int lineNumber_ = 0;
};

// The world as the file gives it, before anything is placed at random.
struct World {
    RoomTable roomTable{};
    ObjectTable objectTable{};
    MonsterTable monsterTable{};
};

// What the file holds on a line: "room 8, object1", "object 3's name", ...
std::string describeDataLine(int line);
// The name of a field of a room record, in file order from 1, and what the
// field holds in a room.
std::string_view roomFieldName(int field);
int roomFieldValue(const RoomRecord& room, int field);
// The line that holds a field of a room, an object's name, an object's value.
int roomFieldLine(int room, int field);
int objectNameLine(int object);
int objectValueLine(int object);

// A room's six exits are its first six fields: direction 0 is north, then
// south, east, west, up and down. The room an exit leads to (0 for none),
// and the direction's name.
inline constexpr int directionCount = 6;
int exitOf(const RoomRecord& room, int direction);
std::string_view directionName(int direction);

// A fault that keeps a world file from being played: the line at fault, and
// what is wrong with it ("holds 45; it must be 0 to 44"). A fault of the
// whole file (too few free rooms) has wholeFile set, a message that stands
// on its own, and the line of one of the values that cause it.
struct WorldFault {
    int line = 0;
    std::string what;
    bool wholeFile = false;
};

// Every fault of a world file, in the order of its lines; world receives
// what could be read.
std::vector<WorldFault> worldFaults(std::string_view contents, World& world);

// A fault as the game reports it: "line 11 (room 2, north) holds 45; ...".
std::string faultMessage(const WorldFault& fault);

// Read a world from the text of its file. On a fault (a value out of range
// or too large for a number, a door marker out of place, a line too long,
// too few free rooms for placing objects and monsters) returns false and
// puts the message of the first fault in `fault`.
bool parseWorld(std::string_view contents, World& world, std::string& fault);

// The world of a world file as a console found it. When it cannot be used
// (not found, unreadable, faulty) returns false with the message for the
// player in `message`, naming the file (and, when none was found, with the
// finder's advice on a line of its own).
bool readWorld(const WorldFile& file, World& world, std::string& message);

}  // namespace torvak
