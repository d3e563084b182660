// Journal files on POSIX systems: write(2) and fdatasync(2) for each
// append, rename(2) and an fsync(2) of the folder for a journal written
// whole, a set aside and a removal, and flock(2) on the journal as its
// lock. Every call that changes the file system goes through the table of
// file_calls.h.
#include "system/file_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/file_calls.h"
#include "system/journal_file.h"
#include "system/world_finder.h"

namespace torvak {

namespace {

std::string lastError() { return std::strerror(errno); }

int fdOf(long long handle) { return static_cast<int>(handle); }

const sys::FileCalls& calls() { return sys::fileCalls(); }

std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename, a new name or a removal in the folder of path, on the disk.
bool syncFolderOf(const std::string& path) {
    int fd = calls().open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    bool synced = calls().fsync(fd) == 0 || errno == EINVAL;  // a folder that cannot be synced has nothing to sync
    const int error = errno;
    calls().close(fd);
    errno = error;
    return synced;
}


bool writeAndSync(int fd, std::string_view text, std::string& why) {
    if (!sys::writeWhole(fd, text, why)) return false;
    if (calls().fdatasync(fd) == 0) return true;
    why = lastError();
    return false;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A journal's text read a piece at a time from a descriptor of its own, at
// offsets, whatever its name gives meanwhile.
class FilePieces : public journal::TextSource {
public:
    explicit FilePieces(int fd) : fd_(fd) {}
    ~FilePieces() override { calls().close(fd_); }
    FilePieces(const FilePieces&) = delete;
    FilePieces& operator=(const FilePieces&) = delete;

    Got more(std::string& to, std::string& why) override {
        constexpr std::size_t pieceBytes = 64 * 1024;
        const std::size_t had = to.size();
        to.resize(had + pieceBytes);
        for (;;) {
            const ssize_t got = ::pread(fd_, to.data() + had, pieceBytes, static_cast<off_t>(at_));
            if (got < 0 && errno == EINTR) continue;
            to.resize(had + (got > 0 ? static_cast<std::size_t>(got) : 0));
            if (got < 0) {
                why = lastError();
                return Got::unreadable;
            }
            at_ += static_cast<std::uint64_t>(got);
            return got == 0 ? Got::end : Got::more;
        }
    }

private:
    int fd_;
    std::uint64_t at_ = 0;
};

// Every byte of the first kept bytes of the file at from onto fd; why when
// they cannot be read or written.
bool copyStart(int from, std::uint64_t kept, int fd, std::string& why) {
    std::string piece;
    for (std::uint64_t at = 0; at < kept;) {
        piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kept - at, 64 * 1024)));
        const ssize_t got = ::pread(from, piece.data(), piece.size(), static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            why = got < 0 ? lastError() : "it lost a part of itself";
            return false;
        }
        piece.resize(static_cast<std::size_t>(got));
        if (!sys::writeWhole(fd, piece, why)) return false;
        at += static_cast<std::uint64_t>(got);
    }
    return true;
}

// The words for a journal that the system would not open.
std::string openFault() {
    return errno == ELOOP ? std::string("it is a symbolic link, which the game leaves alone") : lastError();
}

}  // namespace

void FileJournalStore::closeFile(Held& held) {
    if (held.file >= 0 && held.file != held.lock) calls().close(fdOf(held.file));
    held.file = -1;
}

// Open (or make) the journal and lock it; a journal that another process
// put in its place meanwhile (a new one, renamed over it) is opened afresh,
// so that the lock is always the one of the file at the journal's name.
LockOutcome FileJournalStore::lockFile(const std::string& name, std::string& why) {
    const std::string path = where(name);
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool made = true;
        int fd = calls().open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST) {
            made = false;
            fd = calls().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
            if (fd < 0 && errno == ENOENT) continue;
        }
        if (fd < 0) {
            why = openFault();
            return LockOutcome::failed;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            why = lastError();
            calls().close(fd);
            return LockOutcome::failed;
        }
        if (!S_ISREG(opened.st_mode)) {
            why = "it is not a regular file";
            calls().close(fd);
            return LockOutcome::failed;
        }
        if (calls().flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            calls().close(fd);
            if (error == EWOULDBLOCK) return LockOutcome::busy;
            why = std::strerror(error);
            return LockOutcome::failed;
        }
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && sameFile(named, opened)) {
            Held& held = held_[name];
            held.lock = fd;
            held.made = made;
            // What a write whole left behind when it stopped before its
            // rename (a crash, a disk that filled) goes now.
            const std::string temporary = path + ".new";
            struct stat left {};
            if (::lstat(temporary.c_str(), &left) == 0) calls().unlink(temporary.c_str());
            return LockOutcome::taken;
        }
        calls().close(fd);
    }
    why = "it keeps being replaced";
    return LockOutcome::failed;
}

// An empty journal that the lock made is taken away with it, while it is
// still the one at the name.
void FileJournalStore::release(const std::string& name) {
    auto at = held_.find(name);
    if (at == held_.end()) return;
    Held& held = at->second;
    closeFile(held);
    if (held.lock >= 0) {
        struct stat opened {};
        struct stat named {};
        const std::string path = where(name);
        if (held.made && ::fstat(fdOf(held.lock), &opened) == 0 && opened.st_size == 0 &&
            ::stat(path.c_str(), &named) == 0 && sameFile(named, opened)) {
            calls().unlink(path.c_str());
        }
        calls().close(fdOf(held.lock));
    }
    held_.erase(at);
}

// The journal read from the descriptor that holds its lock, or, where
// none is held, opened afresh; a descriptor of its own either way.
StoredJournal FileJournalStore::open(const std::string& name) {
    StoredJournal stored;
    int fd = -1;
    if (auto at = held_.find(name); at != held_.end() && at->second.lock >= 0) {
        fd = ::fcntl(fdOf(at->second.lock), F_DUPFD_CLOEXEC, 0);
    } else {
        fd = ::open(where(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0 && errno == ENOENT) return stored;
    }
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
        calls().close(fd);
        stored.status = StoredJournal::Status::unreadable;
        stored.why = "it is not a regular file";
        return stored;
    }
    if (fd < 0) {
        stored.status = StoredJournal::Status::unreadable;
        stored.why = openFault();
        return stored;
    }
    stored.status = StoredJournal::Status::found;
    stored.pieces = std::make_unique<FilePieces>(fd);
    return stored;
}

// The journal is the file at its name while the name gives the file that
// the store holds open, and that file has a name (a link count of 0 is a
// file removed, whatever took its name since).
Presence FileJournalStore::present(const std::string& name) {
    auto at = held_.find(name);
    if (at == held_.end()) return Presence::there;
    const long long held = at->second.file >= 0 ? at->second.file : at->second.lock;
    struct stat opened {};
    if (held < 0 || ::fstat(fdOf(held), &opened) != 0) return Presence::there;
    const std::string path = where(name);
    struct stat named {};
    if (opened.st_nlink > 0 && ::stat(path.c_str(), &named) == 0 && sameFile(named, opened)) return Presence::there;
    // Another game's journal holds its own lock.
    const int other = calls().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
    if (other < 0) return Presence::moved;
    const bool locked = calls().flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    calls().close(other);
    return locked ? Presence::taken : Presence::moved;
}

// The new journal is whole on the disk, and locked where the journal is
// locked, before it takes the journal's place; from then on it holds the
// lock and takes what is added. It begins with the first kept bytes of the
// journal that the store holds open, read from its descriptor: the file
// that the game wrote, wherever its name has gone. A folder that was
// removed meanwhile is made again.
bool FileJournalStore::writeFile(const std::string& name, std::uint64_t kept, std::string_view text,
                                 std::string& why) {
    const std::string path = where(name);
    const std::string temporary = path + ".new";
    Held& held = held_[name];
    // The lock's descriptor reads the journal (the one that adds to a
    // journal found may only write).
    const long long from = held.lock >= 0 ? held.lock : held.file;
    if (kept > 0 && from < 0) {
        why = "it is not open";
        return false;
    }
    calls().unlink(temporary.c_str());  // a leftover of a run that stopped before its rename
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW;
    int fd = calls().open(temporary.c_str(), flags, 0600);
    if (fd < 0 && errno == ENOENT && makeFolders(folder_, why)) fd = calls().open(temporary.c_str(), flags, 0600);
    if (fd < 0) {
        if (why.empty()) why = lastError();
        return false;
    }
    const bool locked = held.lock >= 0;
    bool ready = (kept == 0 || copyStart(fdOf(from), kept, fd, why)) && writeAndSync(fd, text, why);
    if (ready && locked && calls().flock(fd, LOCK_EX | LOCK_NB) != 0) {
        why = lastError();
        ready = false;
    }
    if (ready && calls().rename(temporary.c_str(), path.c_str()) != 0) {
        why = lastError();
        ready = false;
    }
    if (!ready) {
        calls().close(fd);
        calls().unlink(temporary.c_str());
        return false;
    }
    closeFile(held);
    if (locked) {
        calls().close(fdOf(held.lock));  // the journal it replaced
        held.lock = fd;
        held.made = false;
    }
    held.file = fd;
    if (syncFolderOf(path)) return true;
    why = lastError();
    return false;
}

bool FileJournalStore::append(const std::string& name, std::string_view text, std::string& why) {
    Held& held = held_[name];
    if (held.file < 0) {
        const int fd = calls().open(where(name).c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0);
        if (fd < 0) {
            why = lastError();
            return false;
        }
        held.file = fd;
    }
    return writeAndSync(fdOf(held.file), text, why);
}

// The lock stays with the journal renamed, until it is released; what is
// added to the name from now on goes to a file of its own.
RenameOutcome FileJournalStore::rename(const std::string& name, const std::string& to, std::string& why) {
    const std::string target = where(to);
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) return RenameOutcome::taken;
    if (calls().rename(where(name).c_str(), target.c_str()) != 0) {
        why = lastError();
        return RenameOutcome::failed;
    }
    if (auto at = held_.find(name); at != held_.end()) closeFile(at->second);
    if (syncFolderOf(target)) return RenameOutcome::renamed;
    why = lastError();
    return RenameOutcome::failed;
}

// The journal goes before its lock: a second game that comes meanwhile
// finds it locked, then gone.
bool FileJournalStore::remove(const std::string& name, std::string& why) {
    if (auto at = held_.find(name); at != held_.end()) closeFile(at->second);
    const std::string path = where(name);
    if (calls().unlink(path.c_str()) == 0 && syncFolderOf(path)) return true;
    why = lastError();
    return false;
}

}  // namespace torvak

namespace torvak {

bool FileJournalStore::list(const std::string& prefix, std::vector<ListedJournal>& found, std::string& why) {
    found.clear();
    if (folder_.empty()) {
        why = fault_;
        return false;
    }
    DIR* folder = ::opendir(folder_.c_str());
    if (folder == nullptr) {
        if (errno == ENOENT) return true;  // nothing kept yet
        why = lastError();
        return false;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        struct stat info {};
        if (!name.starts_with(prefix) || ::lstat(where(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        found.push_back({name, static_cast<std::int64_t>(info.st_mtim.tv_sec), static_cast<std::int64_t>(info.st_mtim.tv_nsec)});
    }
    ::closedir(folder);
    return true;
}

}  // namespace torvak
