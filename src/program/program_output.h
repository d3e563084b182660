// Text for the shell that started the program, outside any game: the help,
// the version, the reports of --check and --map, and the messages of a
// program that cannot start.
#pragma once

#include <string_view>

namespace citadel {

// On standard output, at once.
void printOut(std::string_view text);
// On standard error, at once.
void printError(std::string_view text);

}  // namespace citadel
