// What every real console shares: the screen on a file descriptor, the
// program's clock and its pauses, the random source of the adventures, the
// world file and the messages for the player's shell. The consoles built on
// it add the keys and the lines: piped input (piped_console.h), a terminal
// (terminal_console.h), a Windows console window (windows_console.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/console_settings.h"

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

    // The world file, the seeds and the pace the command line chose.
    void applySettings(const ConsoleSettings& settings) { settings_ = settings; }

    // Only a terminal that knows the sequence (TERM other than "dumb") is
    // cleared; a file or pipe gets nothing.
    void clearScreen() override;
    // Sleeps until the program's clock reaches its reading now plus ms,
    // scaled by the pace; at a pace of 0 it only sends the queued text.
    void pause(int ms) override;
    // From the calendar time, or from the given seed plus the number of
    // adventures seeded before.
    void seedRandom() override;
    int random() override;
    WorldFile loadWorld() override;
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
    AdventureRandom random_;
    ConsoleSettings settings_;
};

}  // namespace torvak
