/*
 * Holds the table of file calls that journal writing goes through, as a constant original and a
 * changeable copy, and the loop that writes a whole text by way of the copy.
 */
#include "system/file_calls.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvak::sys {

namespace {

// The data of fd on the disk, its size with it (not its times); macOS has
// no fdatasync.
int syncData(int fd) {
#if defined(__APPLE__)
    return ::fsync(fd);
#else
    return ::fdatasync(fd);
#endif
}

// The entries are matched to FileCalls by position, so their order must follow its fields. The
// lambdas give each call the exact pointer type; open, for one, is variadic and would not convert.
const FileCalls system = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
    syncData,
    [](int fd) { return ::fsync(fd); },
    [](int fd, off_t length) { return ::ftruncate(fd, length); },
    [](const char* from, const char* to) { return ::rename(from, to); },
    [](const char* path) { return ::unlink(path); },
    [](const char* path, mode_t mode) { return ::mkdir(path, mode); },
    [](int fd, int operation) { return ::flock(fd, operation); },
    [](int fd) { return ::close(fd); },
};

// A copy, so replacing its entries leaves system intact to restore them from.
FileCalls inUse = system;

}  // namespace

const FileCalls& systemFileCalls() { return system; }

FileCalls& fileCalls() { return inUse; }

bool writeWhole(int fd, std::string_view text, std::string& why) {
    while (!text.empty()) {
        // If 10 bytes are asked for and 4 go out, the next round offers the remaining 6.
        const ssize_t put = inUse.write(fd, text.data(), text.size());
        if (put > 0) {
            text.remove_prefix(static_cast<std::size_t>(put));
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        // A write of 0 sets no errno and might repeat for ever, so it ends the loop with words of
        // its own.
        why = put < 0 ? std::strerror(errno) : "nothing could be written";
        return false;
    }
    return true;
}

}  // namespace torvak::sys
