// The consoles of a run in a Windows console window.
//
// WindowsConsole: standard input is the console. Between line reads the
// console is in key mode: no line input and no echo (Ctrl-C and Ctrl-Break
// still work), so a key pressed during a pause waits, unseen, until the game
// takes it or throws it away. A key is a key-down event that carries a
// character; every other event (a key without one, the mouse, a resize) is
// skipped. A line read switches to the console's own line input with echo
// for the length of the read. Ctrl-Z ends the input: at a key, or at the
// start of a line followed by Enter.
//
// PipedWindowsConsole: standard input is a pipe or a file and the screen is
// a console window; the piped console's rules hold, and the window's output
// mode is kept and restored as with the other.
//
// The console's input and output modes are saved when either is made and
// put back on every way out: its destruction, the end of input, Ctrl-C,
// Ctrl-Break and the closing of the window. The screen is cleared with the
// virtual-terminal sequence where the window can be switched to it, and
// with the screen-buffer functions otherwise.
#pragma once

#include <string>

#include "console/piped_console.h"

namespace citadel {

class WindowsConsole : public PipedConsole {
public:
    // Takes over the console on inFd (the game's standard input), with the
    // screen on outFd. Only one of the consoles of this file may exist at a
    // time; throws std::runtime_error when inFd is not a console or another
    // one exists.
    explicit WindowsConsole(int inFd = 0, int outFd = 1);
    ~WindowsConsole() override;

    void clearScreen() override;
    bool keyPending() override;
    void flushKeys() override;
    void waitForKey() override;
    char readKey() override;
    std::string readLine(LineUse use) override;
    using Console::readLine;

private:
    void* input_;  // the console's input handle
};

class PipedWindowsConsole : public PipedConsole {
public:
    // Piped input on inFd; outFd is a console window. Throws
    // std::runtime_error when another console of this file exists.
    explicit PipedWindowsConsole(int inFd = 0, int outFd = 1);
    ~PipedWindowsConsole() override;

    void clearScreen() override;
};

}  // namespace citadel
