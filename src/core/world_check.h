// The world author's check: every fault that stops a game, and every
// warning about what breaks the game's assumptions, one a line as
// FILE:LINE: what, the form editors jump to.
#pragma once

#include <string>
#include <string_view>

namespace torvak {

struct CheckReport {
    std::string text;  // the findings, one a line
    int status = 0;    // 0 when nothing but notes was found, 1 otherwise
};

// Check the text of a world file called fileName; cut says that the file is
// longer than contents, which holds what is read of it.
CheckReport checkWorld(std::string_view contents, const std::string& fileName, bool cut = false);

}  // namespace torvak
