// Text for the shell that started the program, outside any game: the help,
// the version, the reports of --check and --map, and the messages of a
// program that cannot start.
#pragma once

#include <string_view>

namespace torvak {

// On standard output, at once. False when it could not all be written; the
// reason is then on standard error ("torvak: write error: ...") where
// standard error can still be written, and the program should end with
// exitWriteFault.
bool printOut(std::string_view text);
// On standard error, at once. Where that fails, nothing can be told.
void printError(std::string_view text);

}  // namespace torvak
