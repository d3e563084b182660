#include "core/world_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "console/shown_text.h"
#include "core/game_state.h"
#include "core/numbers.h"
#include "core/world_parser.h"

namespace torvak {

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
// control character reaches the terminal, and with the characters that
// would change how the report reads marked.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    out += shownMarked(text);
    out += '"';
    return out;
}

// A list of words: "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
        out += parts[i];
    }
    return out;
}

// What a name holds that the game cannot show as it is, or "" for nothing.
std::string unshownParts(std::string_view name) {
    UnshownText u = unshownText(name);
    std::vector<std::string> parts;
    if (u.control) parts.push_back("control characters");
    if (u.nul) parts.push_back("a NUL byte");
    if (u.invalid) parts.push_back("bytes that are not UTF-8");
    return listed(parts);
}

// The hidden characters of a name, by kind: "bidirectional controls (U+202E)
// and invisible characters (U+200B, U+FEFF)", or "" for none.
std::string hiddenParts(std::string_view name) {
    std::vector<std::string> parts;
    for (HiddenKind kind : {HiddenKind::bidirectional, HiddenKind::invisible}) {
        std::vector<std::string> points;
        for (char32_t c : hiddenCharacters(name))
            if (hiddenKind(c) == kind) points.push_back(codePointName(c));
        if (points.empty()) continue;
        std::string list;
        for (const std::string& p : points) list += (list.empty() ? "" : ", ") + p;
        parts.push_back(std::string(kind == HiddenKind::bidirectional ? "bidirectional controls"
                                                                     : "invisible characters") +
                        " (" + list + ")");
    }
    return listed(parts);
}

// A count and its noun: "1 line", "300 lines".
std::string counted(int count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// A full-width digit, U+FF10 to U+FF19, as UTF-8.
bool startsWithFullWidthDigit(std::string_view text) {
    return text.size() >= 3 && text[0] == '\xef' && text[1] == '\xbc' && text[2] >= '\x90' && text[2] <= '\x99';
}

// What is odd about a number line that the game reads only in part, or
// empty when it reads as written: a blank line, text where the number
// should begin, or text after it (a hexadecimal or full-width number among
// them). Blanks around the number are what they seem.
std::string partlyRead(std::string_view text) {
    WrittenNumber number = writtenNumber(text);
    std::size_t end =
        number.text.empty() ? 0 : static_cast<std::size_t>(number.text.data() - text.data()) + number.text.size();
    std::string_view rest = text.substr(end);
    while (!rest.empty() && isNumberBlank(rest.back())) rest.remove_suffix(1);
    if (number.text.empty()) {
        while (!rest.empty() && isNumberBlank(rest.front())) rest.remove_prefix(1);
        if (rest.empty()) return "is blank where a number stands, and reads as 0";
        std::string_view digits = rest.substr(rest.front() == '+' || rest.front() == '-' ? 1 : 0);
        if (startsWithFullWidthDigit(digits)) {
            return "holds " + quoted(text) + ", which reads as 0: full-width digits are not digits to the game, "
                   "only 0 to 9 are";
        }
        return "holds " + quoted(text) + ", which reads as 0: a number line must begin with its number";
    }
    if (rest.empty()) return {};
    constexpr std::string_view hexDigits = "0123456789abcdefABCDEF";
    if (number.value == 0 && rest.size() >= 2 && (rest[0] == 'x' || rest[0] == 'X') &&
        hexDigits.find(rest[1]) != std::string_view::npos) {
        return "holds " + quoted(text) + ", which reads as 0: numbers are decimal, and a hexadecimal one ends at "
               "its \"x\"";
    }
    return "holds " + quoted(text) + ", which reads as " + std::to_string(number.value) +
           ": the text after the number is ignored";
}

// The lines that hold numbers: the room table and the objects' values.
bool isNumberLine(int line) {
    constexpr int roomLines = roomCount * roomFieldCount;
    return line <= roomLines || (line <= roomLines + 2 * objectCount && (line - roomLines) % 2 == 0);
}

// What the warnings look at: the file's text and its number of lines, the
// world as far as it could be read, and the lines already reported as
// faults, on which no warning stands.
struct Checked {
    std::string_view contents;
    bool cut;  // the file is longer than contents
    int lines;
    const World& world;
    const std::vector<int>& faultyLines;

    bool faulty(int line) const { return std::find(faultyLines.begin(), faultyLines.end(), line) != faultyLines.end(); }
};

using Findings = std::vector<Finding>;

// A file longer than the game reads.
void cutShort(const Checked& c, Findings& out) {
    if (!c.cut) return;
    out.push_back({c.lines, "the file is longer than " + std::to_string(maxWorldFileBytes) +
                                " bytes, and only its first " + std::to_string(maxWorldFileBytes) +
                                " are read: it was cut at line " + std::to_string(c.lines)});
}

// A file whose lines end in a carriage return alone, which ends no line.
void carriageReturnsAlone(const Checked& c, Findings& out) {
    if (c.contents.find('\r') == std::string_view::npos || c.contents.find('\n') != std::string_view::npos) return;
    out.push_back({1, "the file's lines end in a carriage return alone (CR, as old Macs wrote them), which ends "
                      "no line: a line ends at a line feed (LF, or CR LF), so the whole file reads as one line"});
}

// A file that ends before its 500th line.
void tooFewLines(const Checked& c, Findings& out) {
    if (c.lines >= dataFileLines) return;
    out.push_back({c.lines, "the file has " + counted(c.lines, "line") + ", not " + std::to_string(dataFileLines) +
                                "; every missing line reads as empty or 0"});
}

// Number lines that the game reads otherwise than they seem to say; a line
// past the end is covered by tooFewLines.
void numbersReadInPart(const Checked& c, Findings& out) {
    DataFile file(c.contents);
    for (int line = 1; line <= std::min(c.lines, dataFileLines); ++line) {
        std::string text = file.readDataLine();
        if (!isNumberLine(line) || c.faulty(line)) continue;
        std::string odd = partlyRead(text);
        if (!odd.empty()) out.push_back({line, describeDataLine(line) + " " + odd});
    }
}

// A value that the game relies on, on its line: the room and field, the
// value, and what it stands for.
struct Required {
    int room, field, value;
    std::string role;
};

// The doors, the chests and the dwarf, in the order of their lines.
std::vector<Required> requiredValues() {
    std::vector<Required> required;
    for (const LockedDoor& d : lockedDoors) {
        required.push_back({d.room, object1Field, d.marker, "the locked door of room " + std::to_string(d.room)});
    }
    for (const Chest& chest : chests) {
        required.push_back({chest.room, object1Field, chest.object, "the chest of room " + std::to_string(chest.room)});
    }
    required.push_back({dwarfRoom, monsterField, dwarf, "the dwarf in room " + std::to_string(dwarfRoom)});
    std::sort(required.begin(), required.end(), [](const Required& a, const Required& b) {
        return roomFieldLine(a.room, a.field) < roomFieldLine(b.room, b.field);
    });
    return required;
}

// The doors, the chests and the dwarf where the game wants them.
void requiredValuesInPlace(const Checked& c, Findings& out) {
    for (const Required& r : requiredValues()) {
        int line = roomFieldLine(r.room, r.field);
        int held = roomFieldValue(c.world.roomTable[r.room], r.field);
        if (held == r.value || c.faulty(line)) continue;
        out.push_back({line, "room " + std::to_string(r.room) + ", " + std::string(roomFieldName(r.field)) + " holds " +
                                 std::to_string(held) + ", not " + std::to_string(r.value) + " for " + r.role});
    }
}

// Names of objects and monsters that the game cannot show as they are.
void namesShownOtherwise(const Checked& c, Findings& out) {
    auto nameShown = [&](int line, std::string_view name) {
        if (c.faulty(line)) return;
        std::string parts = unshownParts(name);
        if (!parts.empty()) {
            out.push_back({line, describeDataLine(line) + " holds " + parts + ": the game shows it as " + quoted(name)});
        }
        std::string hidden = hiddenParts(name);
        if (!hidden.empty()) {
            out.push_back({line, describeDataLine(line) + " holds " + hidden +
                                     ", which change how it reads without showing themselves: here and in "
                                     "--map it is " + quoted(name)});
        }
    };
    for (int o = 1; o <= objectCount; ++o) nameShown(objectNameLine(o), c.world.objectTable[o].name);
    for (int m = 1; m <= monsterCount; ++m) nameShown(objectValueLine(objectCount) + m, c.world.monsterTable[m]);
}

// A key that lies in no room leaves its door locked for good.
void keysInNoRoom(const Checked& c, Findings& out) {
    const RoomTable& rooms = c.world.roomTable;
    for (const LockedDoor& door : lockedDoors) {
        int key = door.key;
        bool lies = false;
        for (int r = 1; r <= roomCount; ++r) {
            lies = lies || rooms[r].object1 == key || rooms[r].object2 == key || rooms[r].object3 == key;
        }
        if (lies) continue;
        out.push_back({objectNameLine(key), "object " + std::to_string(key) + " (" +
                                                quoted(c.world.objectTable[key].name) + "), the key of room " +
                                                std::to_string(door.room) +
                                                ", lies in no room, so that door can never be unlocked"});
    }
}

// A chest that open cannot be told to open.
void chestsNamedOtherwise(const Checked& c, Findings& out) {
    const ObjectTable& objects = c.world.objectTable;
    for (const Chest& chest : chests) {
        const std::string& name = objects[chest.object].name;
        if (name.starts_with(chestWord)) continue;
        out.push_back({objectNameLine(chest.object), "object " + std::to_string(chest.object) + ", a chest, is named " +
                                                         quoted(name) + ", which does not begin with \"" +
                                                         std::string(chestWord) + "\", the word that opens a chest"});
    }
}

// take refuses the chests' word before it looks at the room.
void objectsNamedLikeChests(const Checked& c, Findings& out) {
    const ObjectTable& objects = c.world.objectTable;
    for (int o = 1; o <= lastCarriedObject; ++o) {
        if (!objects[o].name.starts_with(chestWord)) continue;
        out.push_back({objectNameLine(o), "object " + std::to_string(o) + " is named " + quoted(objects[o].name) +
                                              ", which begins with \"" + std::string(chestWord) +
                                              "\", the word of the chests: take refuses it, so this object can never "
                                              "be picked up"});
    }
}

// Two objects that take and drop cannot tell apart.
void namesAlike(const Checked& c, Findings& out) {
    const ObjectTable& objects = c.world.objectTable;
    for (int b = 2; b <= lastCarriedObject; ++b) {
        std::string_view later = std::string_view(objects[b].name).substr(0, 3);
        for (int a = 1; a < b; ++a) {
            if (later.empty() || std::string_view(objects[a].name).substr(0, 3) != later) continue;
            out.push_back({objectNameLine(b), "objects " + std::to_string(a) + " (" + quoted(objects[a].name) +
                                                  ") and " + std::to_string(b) + " (" + quoted(objects[b].name) +
                                                  ") share their first three letters " + quoted(later) +
                                                  ": a take or a drop of one reaches the other"});
            break;
        }
    }
}

// Rooms that no walk from the start reaches.
void roomsOutOfReach(const Checked& c, Findings& out) {
    std::array<bool, roomCount + 1> seen = reachable(c.world.roomTable, 0);
    for (int r = 1; r <= roomCount; ++r) {
        if (seen[r]) continue;
        out.push_back({roomFieldLine(r, northField),
                       "room " + std::to_string(r) + " cannot be reached from room " + std::to_string(startRoom)});
    }
}

// Passages to the way out that a walk reaches without passing the dwarf.
void wayOutPastTheDwarf(const Checked& c, Findings& out) {
    const RoomTable& rooms = c.world.roomTable;
    std::array<bool, roomCount + 1> pastDwarf = reachable(rooms, dwarfRoom);
    if (!pastDwarf[wayOutRoom]) return;
    for (int r = 1; r <= roomCount; ++r) {
        if (!pastDwarf[r] || endsTheAdventure(r)) continue;
        for (int d = 0; d < directionCount; ++d) {
            if (exitOf(rooms[r], d) != wayOutRoom) continue;
            out.push_back({roomFieldLine(r, northField + d), "room " + std::to_string(r) + " leads " +
                                                                 std::string(directionName(d)) + " to room " +
                                                                 std::to_string(wayOutRoom) +
                                                                 ", the way out, without passing room " +
                                                                 std::to_string(dwarfRoom)});
        }
    }
}

// The inventory outlives an adventure, and each adventure puts every object
// back in the castle, so the five slots can all hold the most valuable
// object (or the most negative); the score counts 20 times their sum.
void carriedWorthOverflows(const Checked& c, Findings& out) {
    const ObjectTable& objects = c.world.objectTable;
    int most = 0, least = 0;  // the objects, 0 for none above 0 (below 0)
    for (int o = 1; o <= lastCarriedObject; ++o) {
        if (objects[o].value > (most ? objects[most].value : 0)) most = o;
        if (objects[o].value < (least ? objects[least].value : 0)) least = o;
    }
    constexpr std::int64_t maxInt = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t minInt = std::numeric_limits<std::int32_t>::min();
    auto fiveOf = [&](int o) { return o ? std::int64_t{inventorySlots} * objects[o].value : 0; };
    auto overflow = [&](std::int64_t times, std::string_view what) {
        int o = times * fiveOf(most) > maxInt ? most : times * fiveOf(least) < minInt ? least : 0;
        if (o == 0) return false;
        out.push_back({objectValueLine(o), "five carried objects can be worth " + std::to_string(fiveOf(o)) +
                                               " together" + std::string(what) +
                                               "; what is carried stays carried into the next adventure, so object " +
                                               std::to_string(o) + " (" + quoted(objects[o].name) + "), worth " +
                                               std::to_string(objects[o].value) + ", can fill all five slots"});
        return true;
    };
    if (!overflow(1, ", beyond a 32-bit number: the treasure total would overflow")) {
        overflow(20, ", and the score counts 20 times that, beyond a 32-bit number: the score would overflow");
    }
}

// The warnings, each a check of its own, in the order of the report.
using WarningCheck = void (*)(const Checked&, Findings&);
constexpr std::array<WarningCheck, 13> warningChecks = {
    cutShort,
    carriageReturnsAlone,
    tooFewLines,
    numbersReadInPart,
    requiredValuesInPlace,
    namesShownOtherwise,
    keysInNoRoom,
    chestsNamedOtherwise,
    objectsNamedLikeChests,
    namesAlike,
    roomsOutOfReach,
    wayOutPastTheDwarf,
    carriedWorthOverflows,
};

// Passages that lead from one room to another with no way at all back.
void notes(const RoomTable& rooms, std::vector<Finding>& out) {
    for (int r = 1; r <= roomCount; ++r) {
        for (int d = 0; d < directionCount; ++d) {
            int to = exitOf(rooms[r], d);
            if (to < 1 || to > roomCount) continue;
            bool back = false;
            for (int e = 0; e < directionCount; ++e) back = back || exitOf(rooms[to], e) == r;
            if (back) continue;
            out.push_back({roomFieldLine(r, northField + d), "room " + std::to_string(r) + " leads " +
                                                            std::string(directionName(d)) + " to room " +
                                                            std::to_string(to) +
                                                            ", which has no way back: a one-way passage"});
        }
    }
}

}  // namespace

CheckReport checkWorld(std::string_view contents, const std::string& fileName, bool cut) {
    World world;
    std::vector<WorldFault> faults = worldFaults(contents, world);
    std::vector<int> faultyLines;
    CheckReport report;
    const int lines = lineCount(contents);
    const std::string shownFile = shownName(fileName);
    // A finding about a line the file does not reach stands at its last line
    // and says where the line would have been; one about the whole of an
    // empty file (line 0) stands at line 1.
    auto add = [&](int line, std::string_view kind, const std::string& what) {
        std::string where;
        if (line > lines) {
            where = "line " + std::to_string(line) + ", past the end of the " +
                    (lines == 0 ? std::string("empty file") : "file at line " + std::to_string(lines)) + ": ";
            line = lines;
        }
        line = std::max(line, 1);
        report.text += shownFile + ":" + std::to_string(line) + ": " + std::string(kind) + ": " + where + what + "\n";
    };
    for (const WorldFault& f : faults) {
        faultyLines.push_back(f.line);
        add(f.line, "error", f.wholeFile ? f.what : describeDataLine(f.line) + " " + f.what);
    }
    std::vector<Finding> found;
    const Checked checked{contents, cut, lines, world, faultyLines};
    for (WarningCheck check : warningChecks) check(checked, found);
    for (const Finding& f : found) add(f.line, "warning", f.what);
    report.status = report.text.empty() ? 0 : 1;
    found.clear();
    notes(world.roomTable, found);
    for (const Finding& f : found) add(f.line, "note", f.what);
    return report;
}

}  // namespace torvak
