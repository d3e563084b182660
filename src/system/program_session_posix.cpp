// On POSIX the arguments are UTF-8 already (or whatever bytes the shell
// passed, which name the files as they are), and a terminal belongs to the
// shell that started the game.
#include "system/program_session.h"

#include <csignal>

namespace torvak {

std::vector<std::string> systemArguments(int argc, char* argv[]) { return {argv, argv + argc}; }

bool takeOwnWindow() { return false; }

void askBeforeClosing() {}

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
