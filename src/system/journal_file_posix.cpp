// The files the player names on POSIX systems: write(2), and fdatasync(2)
// for each append of a recording; and the folder of kept games, made with
// mkdir(2). Every call that changes the file system goes through the table
// of file_calls.h.
#include "system/journal_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/shown_text.h"
#include "system/file_calls.h"
#include "system/world_finder.h"

namespace torvak {

namespace {

std::string lastError() { return std::strerror(errno); }

int fdOf(long long handle) { return static_cast<int>(handle); }

const sys::FileCalls& calls() { return sys::fileCalls(); }


// The data on the disk (its size with it, not its times) unless durable
// is false.
bool writeAndSync(int fd, std::string_view text, std::string& fault, bool durable = true) {
    if (!sys::writeWhole(fd, text, fault)) return false;
    if (!durable || calls().fdatasync(fd) == 0) return true;
    fault = lastError();
    return false;
}

// A new file at path holding text, on the disk; -1 with fault otherwise.
int made(const std::string& path, int flags, mode_t mode, std::string_view text, std::string& fault) {
    int fd = calls().open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        fault = lastError();
        return -1;
    }
    if (writeAndSync(fd, text, fault)) return fd;
    calls().close(fd);
    return -1;
}

}  // namespace

void JournalFile::close() {
    if (handle_ == closed) return;
    calls().close(fdOf(handle_));
    handle_ = closed;
}

// A file made anew is on the disk in its folder, as a journal is.
JournalFile JournalFile::create(const std::string& path, std::string_view text, std::string& fault) {
    int fd = made(path, O_TRUNC | O_APPEND, 0666, text, fault);
    if (fd < 0) return JournalFile();
    syncFolderOfFile(path);
    return JournalFile(fd);
}

JournalFile JournalFile::extend(const std::string& path, std::string& fault) {
    int fd = made(path, O_APPEND, 0666, {}, fault);
    if (fd < 0) return JournalFile();
    syncFolderOfFile(path);
    return JournalFile(fd);
}

bool JournalFile::append(std::string_view text, std::string& fault, bool durable) {
    if (handle_ == closed) return false;
    return writeAndSync(fdOf(handle_), text, fault, durable);
}

namespace {

// The folder that holds path.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name made, renamed or removed in the folder at path, on the disk.
bool syncFolder(const std::string& path) {
    const sys::FileCalls& calls = sys::fileCalls();
    const int fd = calls.open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool synced = calls.fsync(fd) == 0 || errno == EINVAL;  // a folder that cannot be synced has nothing to
    const int error = errno;                                       // sync
    calls.close(fd);
    errno = error;
    return synced;
}

}  // namespace

// Each folder made is on the disk in the folder above it before the next
// is made in it, as the files of a game are in theirs: a power cut after
// the first answers of a first game never loses the folder, and with it
// the journal.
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
        if (sys::fileCalls().mkdir(step.c_str(), 0700) != 0) {
            if (errno == EEXIST) continue;
            fault = "cannot make " + shownName(step) + ": " + lastError();
            return false;
        }
        if (!syncFolder(parentOf(step))) {
            fault = "cannot make " + shownName(step) + ": " + lastError();
            return false;
        }
    }
    return true;
}

void syncFolderOfFile(const std::string& path) { syncFolder(parentOf(path)); }

// XDG_STATE_HOME counts only when it is an absolute path, as the XDG base
// directory rules say.
std::string stateFolderPath(std::string& fault) {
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
    return withoutDotSteps(joinPath(base, "torvak"));
}

std::string stateFolder(std::string& fault) {
    std::string folder = stateFolderPath(fault);
    if (folder.empty() || !makeFolders(folder, fault)) return {};
    return folder;
}

bool isInFolder(const std::string& path, const std::string& folder) {
    return fileIdentity(parentOf(fullPath(path))) == fileIdentity(folder);
}

std::string resolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return fullPath(path);
    return resolved;
}

std::string fileIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return "file " + std::to_string(info.st_dev) + " " + std::to_string(info.st_ino);
    }
    // The folder as it is written, resolved by the system: a link in it and
    // a ".." after the link go where the system goes.
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved) == nullptr) return "path " + fullPath(path);
    return "path " + joinPath(resolved, path.substr(slash == std::string::npos ? 0 : slash + 1));
}

std::string fullPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return withoutDotSteps(path);
    std::string here(4096, '\0');
    if (::getcwd(here.data(), here.size()) == nullptr) return withoutDotSteps(path);
    here.resize(std::strlen(here.c_str()));
    return withoutDotSteps(joinPath(here, path));
}

}  // namespace torvak
