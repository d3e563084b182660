// On POSIX the arguments are UTF-8 already (or whatever bytes the shell
// passed, which name the files as they are), and a terminal belongs to the
// shell that started the game, unless --hold says that it is the game's own.
#include "system/program_session.h"

#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "system/terminal_console.h"

namespace torvak {

std::vector<std::string> systemArguments(int argc, char* argv[]) { return {argv, argv + argc}; }

bool takeOwnWindow() { return false; }

// On the terminal itself (/dev/tty), whatever standard input and output
// are, in the terminal console's key mode, which gives the terminal back on
// every way out: the question on a line of its own, keys typed before it
// thrown away, then one key, and the rest of it (the bytes of an arrow key)
// thrown away too. Without a terminal there is no one to ask; Ctrl-D, or a
// terminal that goes away, ends the wait as a key does.
void askBeforeClosing() {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    try {
        TerminalConsole terminal(fd, fd);
        terminal.write("\n" + std::string(closingQuestion));
        terminal.flushKeys();
        terminal.readKey();
        terminal.flushKeys();
        terminal.write("\n");
    } catch (const ProgramEnd&) {
    } catch (const std::runtime_error&) {
    }
    ::close(fd);
}

void setWriteSignals() {
    ::signal(SIGXFSZ, SIG_IGN);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);
}

const std::string_view helpClosingText =
    "At a terminal the game is kept as it is played, and the next start on the same\n"
    "world file goes on where it stopped (see FILES in torvak(6)). There, a line\n"
    "that begins with / is the program's: /undo takes the last command back, /save\n"
    "saves the place, /help lists the others.\n"
    "\n"
    "Exit status: 0 when input ends, 1 after escaping from the castle, 2 when the\n"
    "game cannot start or standard input cannot be read, 3 when the output cannot\n"
    "be written, 128 + N when signal N ends the program (141, SIGPIPE, when the\n"
    "pipe it writes to is closed, unless SIGPIPE is ignored: then 3); --check\n"
    "gives 0 for a clean world, 1 when it reports something, 2 when the file cannot\n"
    "be read.\n";

}  // namespace torvak
