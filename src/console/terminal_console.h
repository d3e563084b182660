// The console of a run at a terminal. Between line reads the terminal is in
// key mode: no line editing and no echo (Ctrl-C and the other signal keys
// still work), so a key pressed during a pause waits, unseen, until the game
// takes it or throws it away. A line read switches to the terminal's own
// line editing with echo for the length of the read.
//
// The terminal's settings are put back on every way out: the console's
// destruction, the end of input, and the signals that end the process
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE). Ctrl-Z puts them back while
// the game is stopped, and `fg` brings key mode back.
#pragma once

#include <string>

#include "console/piped_console.h"

namespace citadel {

class TerminalConsole : public PipedConsole {
public:
    // Takes over the terminal on fd (the game's standard input), with the
    // screen on outFd. Only one may exist at a time; throws
    // std::runtime_error when fd is not a terminal or another one exists.
    explicit TerminalConsole(int fd = 0, int outFd = 1);
    ~TerminalConsole() override;

    bool keyPending() override;
    void flushKeys() override;
    void waitForKey() override;
    char readKey() override;
    std::string readLine(LineUse use) override;
    using Console::readLine;

private:
    // Ends the input when the key is the terminal's end-of-file key.
    void checkEndOfFile(unsigned char key);

    int fd_;
    // A key that a key wait took from the terminal to see it, and that still
    // counts as pending: -1 when there is none.
    int waiting_ = -1;
};

}  // namespace citadel
