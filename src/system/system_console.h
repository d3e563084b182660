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

// The line that stands where the screen would clear in a plain run
// (--plain), so that a listener knows that a new screen began.
inline constexpr std::string_view plainScreenMark = "-- new screen --\n";

class SystemConsole : public virtual Console {
public:
    // The screen on outFd; the clock starts now. A plain console (--plain)
    // writes plainScreenMark, on a line of its own, instead of clearing.
    explicit SystemConsole(int outFd = 1, bool plain = false);
    ~SystemConsole() override;
    SystemConsole(const SystemConsole&) = delete;
    SystemConsole& operator=(const SystemConsole&) = delete;

    // Only a terminal that knows the sequence (TERM other than "dumb") is
    // cleared; a file or pipe gets nothing; a plain console gets its mark.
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
    bool plain() const { return plain_; }
    // Write plainScreenMark on a line of its own.
    void markScreen();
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
    bool plain_;
    bool clearsScreen_;
    bool atRowStart_ = true;  // the last byte on the screen ended a line, or none was written
    std::int64_t startNs_;  // the monotonic clock when the console was made
};

}  // namespace torvak
