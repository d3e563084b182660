// The operating system's calls under the real consoles, in one small set:
// reading and writing a file descriptor, the monotonic clock and sleeping on
// it, and whether a descriptor is a terminal. The consoles hold the rules;
// these only carry bytes and time.
//
// POSIX systems and Windows provide them (sys_calls_posix.cpp,
// sys_calls_windows.cpp). The web page does not: its program runs on the
// browser console, which reaches the page through web_page.h, and links
// nothing that makes these calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace torvak::sys {

// Read at most size bytes from fd into buf, waiting as long as it takes
// (through interruptions, and for a descriptor left non-blocking). The count
// read; 0 once input has ended: end of file, a terminal or console that
// went away, or a read error. For a read error, fault (when given) receives
// the system's words for it ("Is a directory"); it is left empty otherwise.
std::size_t readSome(int fd, char* buf, std::size_t size, std::string* fault = nullptr);

// Write every byte of text to fd, through partial writes and interruptions.
// Empty when every byte went out; otherwise the system's words for why not
// ("No space left on device", "Broken pipe").
std::string writeAll(int fd, std::string_view text);

// Write size bytes at data to fd as far as it takes them, and nothing
// more: safe in a signal handler.
void writeFromHandler(int fd, const char* data, std::size_t size);

// Nanoseconds on a monotonic clock, from an arbitrary start.
std::int64_t monotonicNs();

// Sleep until the monotonic clock reads at least deadlineNs; an
// interruption only sends the sleep back to bed.
void sleepUntilNs(std::int64_t deadlineNs);

// Whether fd is a terminal (a console window on Windows).
bool isTerminal(int fd);

// How many columns the terminal (console screen buffer) on fd has; 0 when
// it says nothing.
std::size_t screenColumns(int fd);

// Whether fd is a terminal that has gone away (hung up): its reads and
// writes fail, which is the end of the game rather than a fault.
bool terminalGone(int fd);

}  // namespace torvak::sys
