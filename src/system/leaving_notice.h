// The words for the player's shell when the program ends before its game
// does (a signal, Ctrl-C, a closed window): that the game is kept and how to
// go on, or that it could not be kept. They are prepared while the game
// runs, so that a signal handler can write them once it has given the
// terminal back; the program writes them itself after its other endings.
#pragma once

#include <string_view>

namespace torvak {

// The words from now on (empty: none). Called from the game's thread only.
void prepareLeavingNotice(std::string_view text);

// The prepared words on standard error, on a line of their own when
// onNewLine; nothing when there are none. Async-signal-safe: for the
// handlers of the signals that end the program (and Windows' Ctrl handler).
void writeLeavingNotice(bool onNewLine);

}  // namespace torvak
