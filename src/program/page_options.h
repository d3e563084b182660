// The settings in a web page's address, the page's command line.
#pragma once

#include <string>
#include <string_view>

#include "console/session_settings.h"

namespace torvak {

// The settings in a page address's query ("?seed=7&pace=0", the "?"
// optional): each setting of the command line (option_table.h), by its
// long name, with its value as the command line takes it:
//   seed=N    adventure k is seeded with N+k-1 (the calendar time otherwise)
//   pace=P    pauses last P percent of their length (0 to 400; 100 otherwise)
// Unknown names are ignored; a value that the setting does not take is not
// taken, and of a setting given more than once the last value taken holds.
// For each setting with a value not taken or given more than once, a line
// for the player in notices says so, with the command line's words for
// what the value must be, and what the game uses. The page sets no world
// file: its world is built in.
SessionSettings parsePageOptions(std::string_view query, std::string* notices = nullptr);

}  // namespace torvak
