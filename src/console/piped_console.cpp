#include "console/piped_console.h"

#include "console/world_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace citadel {

namespace {

// Block until fd can be read or written (events), for a descriptor that was
// left in non-blocking mode by whoever handed it to us.
void awaitFd(int fd, short events) {
    pollfd p{fd, events, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

// Now on the monotonic clock.
timespec monotonicNow() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

// The time ms milliseconds after start.
timespec addMs(timespec start, long long ms) {
    timespec t = start;
    t.tv_sec += static_cast<time_t>(ms / 1000);
    t.tv_nsec += static_cast<long>((ms % 1000) * 1000000);
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    } else if (t.tv_nsec < 0) {
        t.tv_sec -= 1;
        t.tv_nsec += 1000000000L;
    }
    return t;
}

// Whether the screen on fd understands the clearing sequence: a terminal,
// and not one that says it is dumb.
bool screenClears(int fd) { return ::isatty(fd) == 1 && !dumbTerminal(); }

}  // namespace

// An unset TERM says nothing: the terminal is taken to be like any other.
bool dumbTerminal() {
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") == 0;
}

// Read more input into the buffer, dropping what was used; false once input
// has ended: end of file, or a read error (EIO from a terminal that hung up).
// Interrupted reads are retried.
bool LineReader::fill() {
    if (ended_) return false;
    buffer_.erase(0, pos_);
    pos_ = 0;
    char chunk[4096];
    for (;;) {
        ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            awaitFd(fd_, POLLIN);
            continue;
        }
        ended_ = true;
        return false;
    }
}

// Gather bytes up to the next line feed, keeping one more than a line may
// hold; what lies past that is skipped up to the line's end.
bool LineReader::next(std::string& line) {
    line.clear();
    // One character more than is kept shows whether a carriage return
    // before the line feed is the line's own or part of its end.
    const std::size_t keep = maxLineLength + 1;
    bool any = false;
    for (;;) {
        if (pos_ == buffer_.size() && !fill()) {
            if (!any) return false;
            break;  // a last line without its line end
        }
        any = true;
        std::size_t end = buffer_.find('\n', pos_);
        std::size_t stop = end == std::string::npos ? buffer_.size() : end;
        if (line.size() < keep) line.append(buffer_, pos_, std::min(stop - pos_, keep - line.size()));
        if (end != std::string::npos) {
            pos_ = end + 1;
            if (line.size() < keep && !line.empty() && line.back() == '\r') line.pop_back();
            break;
        }
        pos_ = buffer_.size();
    }
    cutLine(line);
    return true;
}

// Write every byte of text to fd: partial writes go on where they stopped,
// interrupted ones are retried, a non-blocking output is waited for; any
// other error (EPIPE included) gives up silently.
void writeAll(int fd, std::string_view text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t put = ::write(fd, p, left);
        if (put > 0) {
            p += put;
            left -= static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            awaitFd(fd, POLLOUT);
            continue;
        }
        return;
    }
}

// The clock starts now; whether the screen can be cleared is settled now.
PipedConsole::PipedConsole(int inFd, int outFd)
    : inFd_(inFd), outFd_(outFd), clearsScreen_(screenClears(outFd)), start_(monotonicNow()), reader_(inFd) {}

// What is still queued reaches the screen.
PipedConsole::~PipedConsole() { flush(); }

// Milliseconds on CLOCK_MONOTONIC since the console was made, rounded down.
long long PipedConsole::elapsedMs() const {
    timespec now = monotonicNow();
    return static_cast<long long>(now.tv_sec - start_.tv_sec) * 1000 + (now.tv_nsec - start_.tv_nsec) / 1000000;
}

// One write of everything queued.
void PipedConsole::emit(std::string_view text) { writeAll(outFd_, text); }

// Home the cursor and clear the screen; the sequence leaves with the text
// queued before it, in the same write.
void PipedConsole::clearScreen() {
    if (clearsScreen_) write("\x1b[H\x1b[2J");
}

// Flush, then sleep with clock_nanosleep until the absolute time of the
// program's clock reading now plus ms; a signal that wakes the sleep early
// only sends it back to sleep.
void PipedConsole::pause(int ms) {
    flush();
    long long scaled = static_cast<long long>(ms) * settings_.pacePercent / 100;
    if (scaled <= 0) return;
    timespec deadline = addMs(start_, elapsedMs() + scaled);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

// Seed with the calendar time in seconds, or with the given seed, one more
// for each adventure.
void PipedConsole::seedRandom() {
    if (settings_.seed) {
        random_.seed(*settings_.seed + seedings_++);
    } else {
        random_.seed(static_cast<std::uint32_t>(::time(nullptr)));
    }
}

// The next number of the seeded sequence, 0 to 32767.
int PipedConsole::random() { return random_.next(); }

// The chosen world file, or zelkdata.txt where it is looked for.
WorldFile PipedConsole::loadWorld() { return findWorldFile(settings_.world); }

// Straight to standard error, after the game's own queued text so that the
// two appear in order.
void PipedConsole::reportError(std::string_view message) {
    flush();
    writeAll(2, message);
}

// Every key press is a line of the input.
bool PipedConsole::fetchLine(std::string& line) { return reader_.next(line); }

}  // namespace citadel
