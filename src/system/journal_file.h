// The files that the player names (recordings, transcripts: recording.h),
// written as the journals of kept games are (file_store.h): each append of
// a recording is on the disk (fdatasync, FlushFileBuffers) before it
// returns. And where the kept games are: the folder of kept games, and a
// file's full path, by which its kept game is named.
//
// Each platform has its own (journal_file_posix.cpp,
// journal_file_windows.cpp).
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

// The folder of kept games ($XDG_STATE_HOME/torvak, ~/.local/state/torvak,
// %LOCALAPPDATA%\torvak), made with its missing parents (mode 0700) when it
// is not there; empty, with the words for why, when it cannot be named or
// made.
std::string stateFolder(std::string& fault);
// The folder of kept games that stateFolder makes, named only: nothing is
// made; empty, with the words for why, where no folder is named.
std::string stateFolderPath(std::string& fault);
// Whether the file at path is in the folder at folder, or would be made
// there (its own folder the same folder, links followed).
bool isInFolder(const std::string& path, const std::string& folder);

// path from the working directory, when it is relative, without its "."
// and ".." steps.
std::string fullPath(const std::string& path);

// The path that the system resolves for the file at path, by which its
// kept game is named: links followed, and a ".." after a link where the
// link goes (POSIX realpath); Windows resolves ".." as written. fullPath
// where it cannot be resolved.
std::string resolvedPath(const std::string& path);

// What makes the file at path the one it is, to tell whether two names
// name one file: its device and its number where it is there (a link
// followed), else the path that the system resolves for it (its folder's,
// links and ".." steps followed, and its name).
std::string fileIdentity(const std::string& path);

// The folder at path made, with every missing folder above it (mode 0700),
// each on the disk in the folder that holds it; false, with the words for
// why, when one cannot be made.
bool makeFolders(const std::string& path, std::string& fault);

// The name of the file at path on the disk in its folder: a file the
// player named, made anew.
void syncFolderOfFile(const std::string& path);

}  // namespace torvak
