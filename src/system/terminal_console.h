// The console of a run at a terminal: the interactive console
// (console/interactive_console.h) on the terminal's port, which holds the
// terminal's modes, its signals and its one wait.
//
// The terminal is in key mode: no line editing and no echo by the terminal
// (Ctrl-C and the other signal keys still work), so a key pressed during a
// pause waits, unseen, until the game takes it or throws it away. A line is
// read with the game's own line editor (see line_editor.h for its keys),
// which echoes what is typed; command lines go into a history that Up and
// Down walk through. A terminal that says it is dumb (TERM=dumb) knows no
// cursor movement, and a screen that is not a terminal must not get the
// echo: there a line read switches to the terminal's own line editing with
// echo for the length of the read. The terminal's end-of-file key (Ctrl-D)
// ends the input at a key wait or read. While the game's line editor reads
// a line the terminal is asked to mark pastes (bracketed paste, ESC [?2004h,
// which a terminal that does not know it ignores), and told to stop at the
// line's end.
//
// Every wait (for a key, for the keys of a line, for the rest of a key's
// sequence after its ESC, for the terminal's report of its cursor) is one
// wait in ppoll, which wakes when the window is resized (SIGWINCH) and when
// the game is continued (SIGCONT): both are held back from the start of a
// key wait or a line read to its end but for that wait, so that none slips
// in between a look and the wait.
//
// The terminal's settings, and its pastes unmarked, are put back on every
// way out: the console's destruction, the end of input, and every signal
// that ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM,
// SIGXCPU, SIGABRT from std::terminate, and all the others), which then
// ends it as it would have. Ctrl-Z puts them back while the game is
// stopped, and `fg` brings key mode back (and the marks, in a line);
// continued in the middle of a line, the game draws the prompt and the
// line so far again.
#pragma once

#include "console/interactive_console.h"

namespace torvak {

class TerminalPort;

class TerminalConsole : public InteractiveConsole {
public:
    // Takes over the terminal on fd (the game's standard input), with the
    // screen on outFd; a plain console (--plain) reads lines as on a dumb
    // terminal and marks where the screen would clear. Only one may exist
    // at a time; throws std::runtime_error when fd is not a terminal or
    // another one exists.
    explicit TerminalConsole(int fd = 0, int outFd = 1, bool plain = false);

    // Milliseconds on the monotonic clock since the console was made.
    long long elapsedMs() const;

private:
    // The console on port, which it owns from now on.
    explicit TerminalConsole(TerminalPort* port);

    const TerminalPort& port_;
};

}  // namespace torvak
