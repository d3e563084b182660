// Journal files on POSIX systems: write(2) and fdatasync(2) for each
// append, rename(2) and an fsync(2) of the folder for a new file, and
// flock(2) on the journal as the kept game's lock.
#include "system/journal_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/shown_text.h"
#include "system/sys_calls.h"
#include "system/world_finder.h"

namespace torvak {

namespace {

std::string lastError() { return std::strerror(errno); }

int fdOf(long long handle) { return static_cast<int>(handle); }

// The data of fd on the disk (its size with it, not its times).
bool syncData(int fd) {
#if defined(__APPLE__)
    return ::fsync(fd) == 0;
#else
    return ::fdatasync(fd) == 0;
#endif
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename, a new name or a removal in the folder of path, on the disk.
bool syncFolderOf(const std::string& path) {
    int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0 || errno == EINVAL;  // a folder that cannot be synced has nothing to sync
    ::close(fd);
    return synced;
}

bool writeAndSync(int fd, std::string_view text, std::string& fault, bool durable = true) {
    fault = sys::writeAll(fd, text);
    if (!fault.empty()) return false;
    if (!durable || syncData(fd)) return true;
    fault = lastError();
    return false;
}

// A new file at path holding text, on the disk; -1 with fault otherwise.
int made(const std::string& path, int flags, mode_t mode, std::string_view text, std::string& fault) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        fault = lastError();
        return -1;
    }
    if (writeAndSync(fd, text, fault)) return fd;
    ::close(fd);
    return -1;
}

}  // namespace

void JournalFile::close() {
    if (handle_ == closed) return;
    ::close(fdOf(handle_));
    handle_ = closed;
}

JournalFile JournalFile::appendTo(const std::string& path, std::size_t length, std::string& fault) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        fault = lastError();
        return {};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || (static_cast<std::size_t>(info.st_size) != length &&
                                    (::ftruncate(fd, static_cast<off_t>(length)) != 0 || !syncData(fd)))) {
        fault = lastError();
        ::close(fd);
        return {};
    }
    return JournalFile(fd);
}

JournalFile JournalFile::replace(const std::string& path, std::string_view text, std::string& fault) {
    const std::string temporary = path + ".new";
    ::unlink(temporary.c_str());  // a leftover of a run that stopped before its rename
    int fd = made(temporary, O_EXCL | O_APPEND, 0600, text, fault);
    if (fd < 0) return {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0 || !syncFolderOf(path)) {
        fault = lastError();
        ::close(fd);
        ::unlink(temporary.c_str());
        return {};
    }
    return JournalFile(fd);
}

JournalFile JournalFile::create(const std::string& path, std::string_view text, std::string& fault) {
    int fd = made(path, O_TRUNC | O_APPEND, 0666, text, fault);
    return fd < 0 ? JournalFile() : JournalFile(fd);
}

JournalFile JournalFile::extend(const std::string& path, std::string& fault) {
    int fd = made(path, O_APPEND, 0666, {}, fault);
    return fd < 0 ? JournalFile() : JournalFile(fd);
}

bool JournalFile::append(std::string_view text, std::string& fault, bool durable) {
    if (handle_ == closed) return false;
    return writeAndSync(fdOf(handle_), text, fault, durable);
}

// Open (or make) the journal and lock it; a journal that another process
// put in its place meanwhile (a new game's, renamed over it) is opened
// afresh, so that the lock is always the one of the file at path.
LockOutcome GameLock::take(const std::string& path, std::string& fault) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool made = true;
        int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST) {
            made = false;
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd < 0 && errno == ENOENT) continue;
        }
        if (fd < 0) {
            fault = lastError();
            return LockOutcome::failed;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            fault = lastError();
            ::close(fd);
            return LockOutcome::failed;
        }
        if (!S_ISREG(opened.st_mode)) {
            fault = "it is not a regular file";
            ::close(fd);
            return LockOutcome::failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return LockOutcome::busy;
            fault = std::strerror(error);
            return LockOutcome::failed;
        }
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            handle_ = fd;
            path_ = path;
            made_ = made;
            return LockOutcome::taken;
        }
        ::close(fd);
    }
    fault = "it keeps being replaced";
    return LockOutcome::failed;
}

GameLock::~GameLock() {
    if (handle_ < 0) return;
    struct stat opened {};
    struct stat named {};
    if (made_ && ::fstat(fdOf(handle_), &opened) == 0 && opened.st_size == 0 && ::stat(path_.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        ::unlink(path_.c_str());
    }
    ::close(fdOf(handle_));
}

bool removeFile(const std::string& path, std::string& fault) {
    if (::unlink(path.c_str()) == 0 && syncFolderOf(path)) return true;
    fault = lastError();
    return false;
}

bool renameFile(const std::string& path, const std::string& to, std::string& fault) {
    if (fileExists(to)) {
        fault = std::strerror(EEXIST);
        return false;
    }
    if (::rename(path.c_str(), to.c_str()) == 0 && syncFolderOf(to)) return true;
    fault = lastError();
    return false;
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

namespace {

// Make the folder at path and every missing one above it, mode 0700.
bool makeFolders(const std::string& path, std::string& fault) {
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string step = path.substr(0, at);
        struct stat info {};
        if (::stat(step.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) continue;
            fault = shownName(step) + " is not a folder";
            return false;
        }
        if (::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) {
            fault = "cannot make " + shownName(step) + ": " + lastError();
            return false;
        }
    }
    return true;
}

}  // namespace

// XDG_STATE_HOME counts only when it is an absolute path, as the XDG base
// directory rules say.
std::string stateFolder(std::string& fault) {
    std::string base;
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else if (home != nullptr && home[0] == '/') {
        base = joinPath(home, ".local/state");
    } else {
        fault = "neither XDG_STATE_HOME nor HOME names a folder";
        return {};
    }
    std::string folder = withoutDotSteps(joinPath(base, "torvak"));
    if (!makeFolders(folder, fault)) return {};
    return folder;
}

std::string fullPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return withoutDotSteps(path);
    std::string here(4096, '\0');
    if (::getcwd(here.data(), here.size()) == nullptr) return withoutDotSteps(path);
    here.resize(std::strlen(here.c_str()));
    return withoutDotSteps(joinPath(here, path));
}

}  // namespace torvak
