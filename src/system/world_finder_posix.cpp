// Reading files and finding the program's folder on POSIX systems.
#include "system/world_finder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvak {

namespace {

// The fault of a failed stat or open, from its errno; a name that is not
// there may still be a link that points nowhere.
FileRead faultOf(int error, const std::string& path) {
    FileRead read;
    switch (error) {
        case ENOENT: {
            struct stat link {};
            bool dangling = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
            read.fault = dangling ? FileFault::danglingLink : FileFault::missing;
            return read;
        }
        case ENOTDIR:
            read.fault = FileFault::missing;
            return read;
        case EACCES:
        case EPERM:
            read.fault = FileFault::permissionDenied;
            return read;
        case ELOOP:
            read.fault = FileFault::linkLoop;
            return read;
        case EISDIR:
            read.fault = FileFault::isDirectory;
            return read;
        default:
            read.fault = FileFault::unreadable;
            read.detail = std::strerror(error);
            return read;
    }
}

// The fault of a file that is there but is not a regular file.
FileFault kindFault(mode_t mode) {
    if (S_ISDIR(mode)) return FileFault::isDirectory;
    if (!S_ISREG(mode)) return FileFault::notRegular;
    return FileFault::none;
}

}  // namespace

// stat first, so that a FIFO or a device is never opened; then open without
// blocking and look again at what was opened, in case the name changed
// between the two.
FileRead readRegularFile(const std::string& path, std::size_t limit) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return faultOf(errno, path);
    FileRead read;
    read.fault = kindFault(info.st_mode);
    if (read.fault != FileFault::none) return read;

    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return faultOf(errno, path);
    if (::fstat(fd, &info) != 0) {
        read = faultOf(errno, path);
    } else {
        read.fault = kindFault(info.st_mode);
    }
    if (read.fault != FileFault::none) {
        ::close(fd);
        return read;
    }
    char chunk[8192];
    while (read.contents.size() < limit) {
        std::size_t want = std::min(sizeof chunk, limit - read.contents.size());
        ssize_t got = ::read(fd, chunk, want);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            read = faultOf(errno, path);
            break;
        }
        if (got == 0) break;
        read.contents.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return read;
}

// Linux names the running executable in /proc/self/exe; elsewhere the
// folder is unknown and only the working directory is searched.
std::string programFolder() {
    std::string path(4096, '\0');
    ssize_t got = ::readlink("/proc/self/exe", path.data(), path.size());
    if (got <= 0 || static_cast<std::size_t>(got) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(got));
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace torvak
