// The console of a run whose standard input is not a terminal (a pipe or a
// file): every key press is one input line, as with the scripted console.
// It also holds what every real console shares: the screen output, the
// program's clock and pauses, the random source and the world file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_settings.h"
#include "console/line_input.h"

namespace citadel {

// Whole lines from a file descriptor. A line ends with a line feed; one
// carriage return just before it belongs to the line end. A line is cut to
// maxLineLength characters and the rest of it is thrown away. A last line
// without a line end still counts. Every byte value is a plain character.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // The next line; false once input has ended (end of file, a read error,
    // a terminal that went away).
    bool next(std::string& line);

private:
    // Refill the buffer; false at the end of input.
    bool fill();

    int fd_;
    bool ended_ = false;
    std::string buffer_;
    std::size_t pos_ = 0;
};

// Whether the TERM variable says the terminal knows no control sequences
// ("dumb"): no clearing, no cursor movement.
bool dumbTerminal();

class PipedConsole : public LineInputConsole {
public:
    // Keys and lines from inFd, the screen on outFd.
    PipedConsole(int inFd = 0, int outFd = 1);
    ~PipedConsole() override;
    // The world file, the seeds and the pace the command line chose.
    void applySettings(const ConsoleSettings& settings) { settings_ = settings; }
    PipedConsole(const PipedConsole&) = delete;
    PipedConsole& operator=(const PipedConsole&) = delete;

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
    bool fetchLine(std::string& line) override;
    int inFd() const { return inFd_; }
    int outFd() const { return outFd_; }

private:
    int inFd_;
    int outFd_;
    bool clearsScreen_;
    std::int64_t startNs_;  // the monotonic clock when the console was made
    RandomSource random_;
    LineReader reader_;
    ConsoleSettings settings_;
    AdventureSeeds seeds_;
};

}  // namespace citadel
