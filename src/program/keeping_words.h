// The words for what became of a kept game (console/kept_game.h:
// KeepingNews), each platform's side by side: the command line's, for
// standard error (each line begins with "torvak: " and ends with a line
// feed), and the page's, beside its terminal.
#pragma once

#include <string>
#include <string_view>

#include "console/kept_game.h"

namespace torvak {

// world names the world file played, recording the file given to --replay.
std::string commandLineWords(const KeepingNews& news, std::string_view world, std::string_view recording);

// The command line's words for the end of a game that stops unfinished
// (a signal, the end of the input), once news has been told: whether the
// game is kept, and where; empty for news that changes none of it.
std::string commandLineLastWords(const KeepingNews& news, std::string_view world);

std::string pageWords(const KeepingNews& news);

}  // namespace torvak
