// What every console of a real run shares: the screen on a file
// descriptor, the program's clock and its pauses, the calendar and the
// messages for the player's shell. SystemScreen holds them; the piped
// console is a SystemConsole on it (piped_console.h), and the ports of the
// interactive consoles are SystemPorts on it: a terminal
// (terminal_console.h), a Windows console window (windows_console.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/console_port.h"

namespace torvak {

// Whether the TERM variable says the terminal knows no control sequences
// ("dumb"): no clearing, no cursor movement.
bool dumbTerminal();

// Whether the screen on fd understands the clearing sequence: a terminal,
// and not one that says it is dumb.
bool screenClears(int fd);

class SystemScreen {
public:
    // The screen on outFd; the clock starts now.
    explicit SystemScreen(int outFd);

    // Write to the screen at once. A write that fails says why on standard
    // error and ends the program with exitWriteFault (a terminal that hung
    // up ends it with 0: nobody is left to tell); nothing more reaches the
    // screen after it.
    void send(std::string_view text);
    // Sleep until the program's clock reaches its reading now plus ms;
    // nothing for 0 or less.
    void sleep(long long ms) const;
    // Milliseconds on the monotonic clock since the screen was made.
    long long elapsedMs() const;
    std::int64_t calendarSeconds() const;
    // Straight to standard error.
    void reportError(std::string_view message) const;
    int outFd() const { return outFd_; }

private:
    int outFd_;
    bool writeFailed_ = false;
    std::int64_t startNs_;  // the monotonic clock when the screen was made
};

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
    std::int64_t calendarSeconds() override { return screen_.calendarSeconds(); }
    void reportError(std::string_view message) override;

    // Milliseconds on the monotonic clock since the console was made.
    long long elapsedMs() const { return screen_.elapsedMs(); }

protected:
    void emit(std::string_view text) override;
    int outFd() const { return screen_.outFd(); }
    bool plain() const { return plain_; }
    // Write plainScreenMark on a line of its own.
    void markScreen();
    // The input cannot be read: the screen's last line is finished, the
    // reason goes to standard error, and the program ends with
    // exitInputFault.
    [[noreturn]] void inputFailed(const std::string& reason);
    // Send what is queued, for a console's destructor: a failed write is told
    // on standard error, and ends nothing.
    void flushAtEnd();

private:
    SystemScreen screen_;
    bool plain_;
    bool clearsScreen_;
    bool atRowStart_ = true;  // the last byte on the screen ended a line, or none was written
};

// The part of an interactive console's port that every real one shares:
// the screen, the clock, the calendar and standard error of SystemScreen.
class SystemPort : public ConsolePort {
public:
    explicit SystemPort(int outFd) : screen_(outFd) {}

    void send(std::string_view bytes) override { screen_.send(bytes); }
    void sleep(long long ms) override { screen_.sleep(ms); }
    std::int64_t calendarSeconds() override { return screen_.calendarSeconds(); }
    void reportError(std::string_view message) override { screen_.reportError(message); }

    long long elapsedMs() const { return screen_.elapsedMs(); }
    int outFd() const { return screen_.outFd(); }

private:
    SystemScreen screen_;
};

}  // namespace torvak
