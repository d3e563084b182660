// The files the player names on POSIX systems: write(2), and fdatasync(2)
// for each append of a recording; and the folder of kept games, made with
// mkdir(2) through the table of file_calls.h.
#include "system/journal_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/shown_text.h"
#include "system/file_calls.h"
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
        if (sys::fileCalls().mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) {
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
