#include "program/program_output.h"

#include <string>

#include "system/sys_calls.h"

namespace torvak {

// Straight to the descriptors, as the game's own screen output goes: the
// same bytes on every platform, a line end a line feed.
bool printOut(std::string_view text) {
    std::string fault = sys::writeAll(1, text);
    if (fault.empty()) return true;
    printError("torvak: write error: " + fault + "\n");
    return false;
}

void printError(std::string_view text) { (void)sys::writeAll(2, text); }

}  // namespace torvak
