// Test worlds made from the shipped world file, a line at a time.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "support/scripted_console.h"

namespace torvak::testing {

// The shipped world file as lines, numbered from 0 (file line n is [n - 1]).
inline std::vector<std::string> shippedLines() {
    std::vector<std::string> lines;
    std::istringstream in(shippedWorldText());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::string joinLines(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string text;
    for (const std::string& l : lines) text += l + end;
    return text;
}

// File line of field f (1..10) of room r.
inline int roomLine(int room, int field) { return 10 * (room - 1) + field; }

// The shipped world with its way out, room 28, one step from the start,
// room 27: through the exit of the given field (1 north, 2 south, 3 east,
// 4 west, 5 up, 6 down).
inline std::string worldWithTheWayOutFromTheStart(int exitField) {
    std::vector<std::string> lines = shippedLines();
    lines[roomLine(27, exitField) - 1] = "28";
    return joinLines(lines);
}

// A world source of one text, found as zelkdata.txt.
inline WorldSource worldOfText(std::string text) {
    return [text] {
        WorldFile file;
        file.found = true;
        file.name = "zelkdata.txt";
        file.contents = text;
        return file;
    };
}

}  // namespace torvak::testing
