#include "system/sys_calls.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace torvak::sys {

namespace {

// Block until fd can be read or written (events), for a descriptor that was
// left in non-blocking mode by whoever handed it to us.
void awaitFd(int fd, short events) {
    pollfd p{fd, events, 0};
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace

// Interrupted reads are retried, a non-blocking input is waited for; end of
// file ends the input, and so does any other error (a directory, EIO), with
// its words. A terminal that hung up is the end of its input: EIO there is
// no fault of the input.
std::size_t readSome(int fd, char* buf, std::size_t size, std::string* fault) {
    for (;;) {
        ssize_t got = ::read(fd, buf, size);
        if (got > 0) return static_cast<std::size_t>(got);
        if (got == 0) return 0;
        int error = errno;
        if (error == EINTR) continue;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            awaitFd(fd, POLLIN);
            continue;
        }
        if (fault != nullptr && !(error == EIO && terminalGone(fd))) *fault = std::strerror(error);
        return 0;
    }
}

// Partial writes go on where they stopped, interrupted ones are retried, a
// non-blocking output is waited for; any other error (EPIPE included, when
// SIGPIPE is ignored) stops the write with its words.
std::string writeAll(int fd, std::string_view text) {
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
        return put < 0 ? std::strerror(errno) : "nothing could be written";
    }
    return {};
}

// write(2) alone, which a signal handler may call; errno is left as it was.
void writeFromHandler(int fd, const char* data, std::size_t size) {
    const int saved = errno;
    while (size > 0) {
        ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    errno = saved;
}

// CLOCK_MONOTONIC.
std::int64_t monotonicNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// clock_nanosleep to the absolute deadline, so that a signal that wakes the
// sleep early costs nothing.
void sleepUntilNs(std::int64_t deadlineNs) {
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(deadlineNs / 1000000000);
    deadline.tv_nsec = static_cast<long>(deadlineNs % 1000000000);
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

std::size_t screenColumns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

// A terminal that hung up answers every call with EIO, its settings too.
bool terminalGone(int fd) {
    termios settings{};
    return ::tcgetattr(fd, &settings) != 0 && errno == EIO;
}

}  // namespace torvak::sys
