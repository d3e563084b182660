// The choice of console for a real run: a terminal (or a Windows console
// window) when standard input is one, piped input otherwise.
#pragma once

#include <memory>

#include "console/console.h"

namespace torvak {

// Whether standard input is a terminal (a console window on Windows): the
// input of a player at the keyboard, whose game is kept.
bool interactiveInput();

// The console for this process's standard input and output. A terminal is
// put into the game's key mode here and restored when the console is
// destroyed, and on every signal that ends or stops the process. A plain
// console (--plain, for screen readers and braille displays) writes no
// control sequence: lines are read with the terminal's own line input, and
// a line of its own (plainScreenMark) stands where the screen would clear.
std::unique_ptr<Console> makeSystemConsole(bool plain = false);

}  // namespace torvak
