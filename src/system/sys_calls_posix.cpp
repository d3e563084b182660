#include "system/sys_calls.h"

#include <cerrno>
#include <ctime>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace citadel::sys {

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
// file and any other error (EIO from a terminal that hung up) end the input.
std::size_t readSome(int fd, char* buf, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(fd, buf, size);
        if (got > 0) return static_cast<std::size_t>(got);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            awaitFd(fd, POLLIN);
            continue;
        }
        return 0;
    }
}

// Partial writes go on where they stopped, interrupted ones are retried, a
// non-blocking output is waited for; any other error (EPIPE included) gives
// up silently.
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

}  // namespace citadel::sys
