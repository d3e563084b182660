// The consoles of a run in a Windows console window.
//
// WindowsConsole: standard input is the console; the interactive console
// (console/interactive_console.h) on the window's port, which holds the
// console API. Between line reads the console is in key mode: no line input
// and no echo (Ctrl-C and Ctrl-Break still work), so a key pressed during a
// pause waits, unseen, until the game takes it or throws it away. A key is
// a key-down event that carries a character; every other event (a key
// without one, the mouse, a resize) is skipped. A line is read with the
// game's own line editor (see line_editor.h for its keys), driven by the
// console's key events and echoing with virtual-terminal sequences; command
// lines go into a history that Up and Down walk through. Where the window
// does not draw those sequences (Windows before 10 and Wine's consoles
// take the mode and then show them as they are: the console is asked where
// its cursor went after one), the editor's moves and blanks and the clears
// are done with the console's own calls instead. Ctrl-Z ends the input:
// at a key, or at the start of a line followed by Enter; Ctrl-D on an empty
// line ends it too, as at a terminal.
//
// PipedWindowsConsole: standard input is a pipe or a file and the screen is
// a console window; the piped console's rules hold, and the window's output
// mode is kept and restored as with the other.
//
// The console's input and output modes are saved when either is made and
// put back on every way out: its destruction, the end of input, Ctrl-C,
// Ctrl-Break and the closing of the window. The screen is cleared with the
// virtual-terminal sequence where the window draws it, and with the
// screen-buffer functions otherwise.
#pragma once

#include <string>

#include "console/interactive_console.h"
#include "system/piped_console.h"
#include "system/system_console.h"

namespace torvak {

class WindowsConsole : public InteractiveConsole {
public:
    // Takes over the console on inFd (the game's standard input), with the
    // screen on outFd; a plain console (--plain) reads lines with the
    // console's own line input and marks where the screen would clear. Only
    // one of the consoles of this file may exist at a time; throws
    // std::runtime_error when inFd is not a console or another one exists.
    explicit WindowsConsole(int inFd = 0, int outFd = 1, bool plain = false);
};

// What a console key event is to the line editor, from the event's virtual
// key code, its character (the code point that its UTF-16 gives, a pair of
// surrogates joined) and its control-key state: the keys that move and
// delete by their key codes (alone, and Left and Right with Ctrl held, which
// move by words; with Alt held, and the others with Ctrl, they are
// combinations, which the editor ignores, as at a terminal), Alt-B, Alt-F
// and Alt-D as at a terminal, the rest by the character they carry, which
// is typed into the line in UTF-8 (a world's names may be in any script).
EditKey editKeyOf(unsigned short virtualKey, char32_t character, unsigned long controlKeys);

class PipedWindowsConsole : public PipedConsole {
public:
    // Piped input on inFd; outFd is a console window. Throws
    // std::runtime_error when another console of this file exists.
    explicit PipedWindowsConsole(int inFd = 0, int outFd = 1, bool plain = false);
    ~PipedWindowsConsole() override;

    void clearScreen() override;
};

}  // namespace torvak
