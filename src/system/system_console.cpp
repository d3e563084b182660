#include "system/system_console.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "system/sys_calls.h"

namespace torvak {

// An unset TERM says nothing: the terminal is taken to be like any other.
bool dumbTerminal() {
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") == 0;
}

bool screenClears(int fd) { return sys::isTerminal(fd) && !dumbTerminal(); }

// --- SystemScreen ----------------------------------------------------------

SystemScreen::SystemScreen(int outFd) : outFd_(outFd), startNs_(sys::monotonicNs()) {}

void SystemScreen::send(std::string_view text) {
    if (writeFailed_ || text.empty()) return;
    std::string fault = sys::writeAll(outFd_, text);
    if (fault.empty()) return;
    writeFailed_ = true;
    // A terminal that hung up: nobody is left to tell, and the game is over
    // as when a read finds it gone.
    if (sys::terminalGone(outFd_)) throw ProgramEnd{0};
    (void)sys::writeAll(2, "torvak: write error: " + fault + "\n");
    throw ProgramEnd{exitWriteFault};
}

// Milliseconds on the monotonic clock since the screen was made, rounded
// down.
long long SystemScreen::elapsedMs() const { return (sys::monotonicNs() - startNs_) / 1000000; }

void SystemScreen::sleep(long long ms) const {
    if (ms <= 0) return;
    sys::sleepUntilNs(startNs_ + (elapsedMs() + ms) * 1000000);
}

std::int64_t SystemScreen::calendarSeconds() const { return static_cast<std::int64_t>(std::time(nullptr)); }

void SystemScreen::reportError(std::string_view message) const {
    (void)sys::writeAll(2, message);  // where standard error fails, nothing can be told
}

// --- SystemConsole ---------------------------------------------------------

// Whether the screen can be cleared is settled now.
SystemConsole::SystemConsole(int outFd, bool plain)
    : screen_(outFd), plain_(plain), clearsScreen_(!plain && screenClears(outFd)) {}

// What is still queued reaches the screen.
SystemConsole::~SystemConsole() { flushAtEnd(); }

// The game's end has sent everything already; a write that fails here can
// no longer change the exit status, and says why all the same.
void SystemConsole::flushAtEnd() {
    try {
        flush();
    } catch (const ProgramEnd&) {
    }
}

// One write of everything queued.
void SystemConsole::emit(std::string_view text) {
    if (!text.empty()) atRowStart_ = text.back() == '\n';
    screen_.send(text);
}

void SystemConsole::inputFailed(const std::string& reason) {
    write("\n");
    flush();
    (void)sys::writeAll(2, "torvak: cannot read standard input: " + reason + "\n");
    endProgram(exitInputFault);
}

// Home the cursor and clear the screen; the sequence leaves with the text
// queued before it, in the same write.
void SystemConsole::clearScreen() {
    if (plain_) markScreen();
    if (clearsScreen_) write(clearScreenSequence);
}

// What is queued goes first, to see where its last line ends.
void SystemConsole::markScreen() {
    flush();
    if (!atRowStart_) write("\n");
    write(plainScreenMark);
}

// Flush, then sleep until the program's clock reads its reading now plus
// ms.
void SystemConsole::pause(long long ms) {
    flush();
    screen_.sleep(ms);
}

// Straight to standard error, after the game's own queued text so that the
// two appear in order.
void SystemConsole::reportError(std::string_view message) {
    flush();
    screen_.reportError(message);
}

}  // namespace torvak
