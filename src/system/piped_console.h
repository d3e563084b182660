// The console of a run whose standard input is not a terminal (a pipe or a
// file): every key press is one input line, as with the scripted console.
#pragma once

#include <cstddef>
#include <string>

#include "console/line_input.h"
#include "system/system_console.h"

namespace torvak {

// Whole lines read from a file descriptor. A line ends with a line feed;
// one carriage return just before it belongs to the line end. A line is cut
// to maxLineLength bytes, at the start of a character (see cutLine), and the
// rest of it is thrown away. A last line without a line end still counts.
// Every byte value is a plain character.
class DescriptorLines {
public:
    explicit DescriptorLines(int fd) : fd_(fd) {}
    // The next line; false once input has ended (end of file, a read error,
    // a terminal that went away).
    bool next(std::string& line);
    // Why the input ended, when a read error ended it (the system's words);
    // empty for the end of the input.
    const std::string& fault() const { return fault_; }

private:
    // Refill the buffer; false at the end of input.
    bool fill();

    int fd_;
    bool ended_ = false;
    std::string fault_;
    std::string buffer_;
    std::size_t pos_ = 0;
};

class PipedConsole : public SystemConsole {
public:
    // Keys and lines from inFd (see LineKeys), the screen on outFd; plain as
    // for SystemConsole.
    explicit PipedConsole(int inFd = 0, int outFd = 1, bool plain = false);

    bool keyPending() override { return keys_.pending(); }
    void flushKeys() override { keys_.flushKeys(*this); }
    void waitForKey() override { keys_.waitForKey(*this); }
    char readKey() override { return LineKeys::keyOf(keys_.takeLine(*this)); }
    std::string readLine(LineUse) override { return keys_.takeLine(*this); }
    using Console::readLine;

private:
    // The lines of inFd; a read error ends the program with exitInputFault.
    DescriptorLines lines_;
    LineKeys keys_;
};

}  // namespace torvak
