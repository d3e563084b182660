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

void endByWriteSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : {SIGPIPE, SIGXFSZ}) {
        ::signal(sig, SIG_DFL);
        sigaddset(&held, sig);
    }
    ::sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

}  // namespace torvak
