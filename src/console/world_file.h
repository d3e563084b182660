// The world file as a session gets it at the start of every adventure, from
// whatever its world source is: a search of the file system
// (system/world_finder.h), the copy built into the page, the tests' text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvak {

// The world file as the world source found it.
struct WorldFile {
    bool found = false;    // read, and contents holds it
    std::string name;      // where it was found, for messages
    std::string contents;  // at most maxWorldFileBytes of it
    bool cut = false;      // the file is longer: what lies past contents was not read
    std::string looked;    // the places looked, for the message when none was found, each
                           // in the form a message shows a file name (shown_text.h)
    std::string fault;     // why the file called name exists but cannot be read
    std::string advice;    // when none was found: what to do about it, a line of its own, or empty
};

// Lines of the world file are at most 200 bytes with their line end, and
// nothing after line 500 is read, so nothing past this size matters.
inline constexpr std::size_t maxWorldFileBytes = 128 * 1024;

// The world of a page: the text built into the program, as a world file
// named zelkdata.txt.
WorldFile builtInWorld(std::string_view text);

}  // namespace torvak
