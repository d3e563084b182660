// What every real console shares: the screen on a file descriptor, the
// program's clock and its pauses, the calendar and the messages for the
// player's shell. The consoles built on it add the keys and the lines:
// piped input (piped_console.h), a terminal (terminal_console.h), a Windows
// console window (windows_console.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace torvak {

// Whether the TERM variable says the terminal knows no control sequences
// ("dumb"): no clearing, no cursor movement.
bool dumbTerminal();

class SystemConsole : public virtual Console {
public:
    // The screen on outFd; the clock starts now.
    explicit SystemConsole(int outFd = 1);
    ~SystemConsole() override;
    SystemConsole(const SystemConsole&) = delete;
    SystemConsole& operator=(const SystemConsole&) = delete;

    // Only a terminal that knows the sequence (TERM other than "dumb") is
    // cleared; a file or pipe gets nothing.
    void clearScreen() override;
    // Sleeps until the program's clock reaches its reading now plus ms; for
    // 0 or less it only sends the queued text.
    void pause(long long ms) override;
    std::int64_t calendarSeconds() override;
    void reportError(std::string_view message) override;

    // Milliseconds on the monotonic clock since the console was made.
    long long elapsedMs() const;

protected:
    void emit(std::string_view text) override;
    int outFd() const { return outFd_; }
    // Write to the screen at once, past the queue (the echo of a line being
    // edited). A write that fails says why on standard error and ends the
    // program with exitWriteFault; nothing more reaches the screen after it.
    void send(std::string_view text);
    // The input cannot be read: the screen's last line is finished, the
    // reason goes to standard error, and the program ends with
    // exitInputFault.
    [[noreturn]] void inputFailed(const std::string& reason);
    // Send what is queued, for a console's destructor: a failed write is told
    // on standard error, and ends nothing.
    void flushAtEnd();

private:
    int outFd_;
    bool writeFailed_ = false;
    bool clearsScreen_;
    std::int64_t startNs_;  // the monotonic clock when the console was made
};

}  // namespace torvak
