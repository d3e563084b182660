// The files of kept games, recordings and transcripts. The journals are
// written as a database writes its
// log: each append is on the disk (fdatasync, FlushFileBuffers) before it
// returns, a new file is made under a temporary name and renamed into place
// (and the rename made durable with its folder), so that a crash at any
// moment leaves either the old file or the whole new one, and a lock keeps
// a second game off a kept one while the first runs. The lock dies with
// its process: it is the system's, never a file whose being there counts.
//
// Each platform has its own (journal_file_posix.cpp: flock on the journal,
// journal_file_windows.cpp: a named mutex); the folder of kept games and
// the names in it are shared (kept_game.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvak {

// A file open for appending, each append made durable.
class JournalFile {
public:
    JournalFile() = default;
    ~JournalFile() { close(); }
    JournalFile(JournalFile&& other) noexcept : handle_(other.handle_) { other.handle_ = closed; }
    JournalFile& operator=(JournalFile&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = other.handle_;
            other.handle_ = closed;
        }
        return *this;
    }
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // The file at path, which exists, for appending after its first length
    // bytes: what follows them is cut away first, durably.
    static JournalFile appendTo(const std::string& path, std::size_t length, std::string& fault);
    // A new file at path holding text (mode 0600 where modes are), made
    // under the name path + ".new" and renamed over whatever path was. On
    // POSIX it is locked (flock) before it takes path's place, so that the
    // lock of a kept game goes with it.
    static JournalFile replace(const std::string& path, std::string_view text, std::string& fault);
    // The file at path made anew (emptied when it is there) with text, for a
    // recording that the player named (mode 0666 less the umask).
    static JournalFile create(const std::string& path, std::string_view text, std::string& fault);
    // The file at path, made when it is not there (as create does), to add
    // to: a transcript.
    static JournalFile extend(const std::string& path, std::string& fault);

    bool isOpen() const { return handle_ != closed; }
    // text at the end, on the disk when it returns true unless durable is
    // false (a transcript's text need not be); false with the system's
    // words for why not.
    bool append(std::string_view text, std::string& fault, bool durable = true);
    void close();

private:
    static constexpr long long closed = -1;
    explicit JournalFile(long long handle) : handle_(handle) {}
    long long handle_ = closed;  // a descriptor, or a HANDLE's value
};

// What taking a kept game's lock came to.
enum class LockOutcome { taken, busy, failed };

// The lock of the kept game whose journal is at path, held until it is
// destroyed or the process ends, however it ends.
class GameLock {
public:
    GameLock() = default;
    ~GameLock();
    GameLock(const GameLock&) = delete;
    GameLock& operator=(const GameLock&) = delete;

    // busy when another process holds it; failed, with the system's words,
    // when it cannot be taken. On POSIX the lock is on the journal itself,
    // which is made empty when there is none; an empty file made so is
    // taken away again when the lock goes and it is still empty.
    LockOutcome take(const std::string& path, std::string& fault);

private:
    long long handle_ = -1;
    std::string path_;
    bool made_ = false;
};

// Remove the file at path, durably; false with the system's words.
bool removeFile(const std::string& path, std::string& fault);
// Rename the file at path to to (never over a file that is there), durably;
// false with the system's words.
bool renameFile(const std::string& path, const std::string& to, std::string& fault);
// Whether anything is at path.
bool fileExists(const std::string& path);

// The folder of kept games ($XDG_STATE_HOME/torvak, ~/.local/state/torvak,
// %LOCALAPPDATA%\torvak), made with its missing parents (mode 0700) when it
// is not there; empty, with the words for why, when it cannot be named or
// made.
std::string stateFolder(std::string& fault);

// path from the working directory, when it is relative, without its "."
// and ".." steps.
std::string fullPath(const std::string& path);

}  // namespace torvak
