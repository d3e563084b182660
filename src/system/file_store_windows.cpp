// Journal files on Windows: WriteFile and FlushFileBuffers for each append,
// MoveFileExW with MOVEFILE_WRITE_THROUGH for a journal written whole and
// one set aside, and a named mutex as a journal's lock (the system takes it
// away with the last handle, when the process ends). A file that the game
// writes is shared for reading alone, so it is closed before it is
// replaced, renamed or removed.
#include "system/file_store.h"

#include <windows.h>

#include <cstdint>
#include <memory>

#include "console/journal.h"
#include "system/journal_file.h"
#include "system/windows_file_calls.h"
#include "system/windows_text.h"
#include "system/world_finder.h"

namespace torvak {

namespace {

const sys::WindowsFileCalls& calls() { return sys::windowsFileCalls(); }

// A file opened for reading, shared with the game's own writes.
HANDLE openForReading(const std::string& path) {
    return calls().createFile(sys::widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
}

// A journal's text read a piece at a time from a handle of its own.
class FilePieces : public journal::TextSource {
public:
    explicit FilePieces(HANDLE h) : h_(h) {}
    ~FilePieces() override { calls().closeHandle(h_); }
    FilePieces(const FilePieces&) = delete;
    FilePieces& operator=(const FilePieces&) = delete;

    Got more(std::string& to, std::string& why) override {
        constexpr DWORD pieceBytes = 64 * 1024;
        const std::size_t had = to.size();
        to.resize(had + pieceBytes);
        DWORD got = 0;
        const bool read = ::ReadFile(h_, to.data() + had, pieceBytes, &got, nullptr);
        to.resize(had + got);
        if (!read) {
            why = sys::lastErrorText();
            return Got::unreadable;
        }
        return got == 0 ? Got::end : Got::more;
    }

private:
    HANDLE h_;
};

// The first kept bytes of the file at path onto h.
bool copyStart(const std::string& path, std::uint64_t kept, HANDLE h, std::string& why) {
    HANDLE from = openForReading(path);
    if (from == INVALID_HANDLE_VALUE) {
        why = sys::lastErrorText();
        return false;
    }
    std::string piece;
    bool copied = true;
    for (std::uint64_t at = 0; copied && at < kept;) {
        piece.resize(static_cast<std::size_t>(kept - at < 64 * 1024 ? kept - at : 64 * 1024));
        DWORD got = 0;
        if (!::ReadFile(from, piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr) || got == 0) {
            why = got == 0 ? std::string("it lost a part of itself") : sys::lastErrorText();
            copied = false;
            break;
        }
        piece.resize(got);
        copied = sys::appendToFile(h, piece, why, false);
        at += got;
    }
    calls().closeHandle(from);
    return copied;
}

}  // namespace

StoredJournal FileJournalStore::open(const std::string& name) {
    StoredJournal stored;
    const std::string path = where(name);
    const DWORD attributes = ::GetFileAttributesW(sys::widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return stored;
        stored.status = StoredJournal::Status::unreadable;
        stored.why = sys::errorText(error);
        return stored;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        stored.status = StoredJournal::Status::unreadable;
        stored.why = "it is not a regular file";
        return stored;
    }
    HANDLE h = openForReading(path);
    if (h == INVALID_HANDLE_VALUE) {
        stored.status = StoredJournal::Status::unreadable;
        stored.why = sys::lastErrorText();
        return stored;
    }
    stored.status = StoredJournal::Status::found;
    stored.pieces = std::make_unique<FilePieces>(h);
    return stored;
}

void FileJournalStore::closeFile(Held& held) {
    if (held.file >= 0) calls().closeHandle(sys::handleOfValue(held.file));
    held.file = -1;
}

// The mutex is named after the journal's path, in the namespace of the
// player's session.
LockOutcome FileJournalStore::lockFile(const std::string& name, std::string& why) {
    const std::uint64_t digest = journal::worldDigest(where(name));
    std::wstring mutexName = L"Local\\torvak-game-";
    for (int shift = 60; shift >= 0; shift -= 4) mutexName += L"0123456789abcdef"[(digest >> shift) & 0xf];
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutexName.c_str());
    if (mutex == nullptr) {
        why = sys::lastErrorText();
        return LockOutcome::failed;
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        calls().closeHandle(mutex);
        return LockOutcome::busy;
    }
    Held& held = held_[name];
    held.lock = sys::valueOfHandle(mutex);
    // What a write whole left behind when it stopped before its rename (a
    // closed window, a power cut) goes now.
    calls().deleteFile(sys::widen(where(name) + ".new").c_str());
    holdOpen(name);
    return LockOutcome::taken;
}

// The journal that the game plays is held open while it runs, shared for
// reading alone: neither it nor its folder can be removed or replaced by
// another program meanwhile. It is closed before it is replaced, renamed
// or removed, and opened again after.
void FileJournalStore::holdOpen(const std::string& name) {
    Held& held = held_[name];
    if (held.file >= 0) return;
    HANDLE h = sys::openForWriting(where(name), OPEN_EXISTING);
    if (h != INVALID_HANDLE_VALUE) held.file = sys::valueOfHandle(h);
}

// A journal held open is the one at its name; one that the game does not
// hold open (it could not be opened) is, as long as its name gives a file.
Presence FileJournalStore::present(const std::string& name) {
    auto at = held_.find(name);
    if (at == held_.end() || at->second.file >= 0) return Presence::there;
    return ::GetFileAttributesW(sys::widen(where(name)).c_str()) == INVALID_FILE_ATTRIBUTES ? Presence::moved
                                                                                            : Presence::there;
}

void FileJournalStore::release(const std::string& name) {
    auto at = held_.find(name);
    if (at == held_.end()) return;
    closeFile(at->second);
    if (at->second.lock >= 0) calls().closeHandle(sys::handleOfValue(at->second.lock));
    held_.erase(at);
}

// The new journal is whole on the disk before it takes the journal's
// place; the rename goes through to the disk before MoveFileExW returns.
bool FileJournalStore::writeFile(const std::string& name, std::uint64_t kept, std::string_view text,
                                 std::string& why) {
    const std::string path = where(name);
    const std::string temporary = path + ".new";
    calls().deleteFile(sys::widen(temporary).c_str());  // a leftover of a run that stopped before its rename
    HANDLE h = sys::openForWriting(temporary, CREATE_NEW);
    if (h == INVALID_HANDLE_VALUE) {
        why = sys::lastErrorText();
        return false;
    }
    const bool written = (kept == 0 || copyStart(path, kept, h, why)) && sys::appendToFile(h, text, why);
    calls().closeHandle(h);
    // The journal held open is let go for its replacing, and held again.
    closeFile(held_[name]);
    const bool moved = written && calls().moveFileEx(sys::widen(temporary).c_str(), sys::widen(path).c_str(),
                                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (written && !moved) why = sys::lastErrorText();
    if (!moved) calls().deleteFile(sys::widen(temporary).c_str());
    holdOpen(name);
    return moved;
}

bool FileJournalStore::append(const std::string& name, std::string_view text, std::string& why) {
    Held& held = held_[name];
    if (held.file < 0) {
        HANDLE h = sys::openForWriting(where(name), OPEN_EXISTING);
        if (h == INVALID_HANDLE_VALUE) {
            why = sys::lastErrorText();
            return false;
        }
        held.file = sys::valueOfHandle(h);
    }
    return sys::appendToFile(sys::handleOfValue(held.file), text, why);
}

RenameOutcome FileJournalStore::rename(const std::string& name, const std::string& to, std::string& why) {
    const std::string target = where(to);
    if (::GetFileAttributesW(sys::widen(target).c_str()) != INVALID_FILE_ATTRIBUTES) return RenameOutcome::taken;
    if (auto at = held_.find(name); at != held_.end()) closeFile(at->second);
    if (calls().moveFileEx(sys::widen(where(name)).c_str(), sys::widen(target).c_str(), MOVEFILE_WRITE_THROUGH)) {
        return RenameOutcome::renamed;
    }
    why = sys::lastErrorText();
    return RenameOutcome::failed;
}

bool FileJournalStore::remove(const std::string& name, std::string& why) {
    if (auto at = held_.find(name); at != held_.end()) closeFile(at->second);
    if (calls().deleteFile(sys::widen(where(name)).c_str())) {
        syncFolderOfFile(where(name));  // a won game never comes back after a power cut
        return true;
    }
    why = sys::lastErrorText();
    return false;
}

// The files of the folder whose names begin with prefix, each with its
// last write (a FILETIME counts 100 ns from 1601).
bool FileJournalStore::list(const std::string& prefix, std::vector<ListedJournal>& found, std::string& why) {
    found.clear();
    if (folder_.empty()) {
        why = fault_;
        return false;
    }
    WIN32_FIND_DATAW entry{};
    HANDLE search = ::FindFirstFileW(sys::widen(joinPath(folder_, prefix) + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;  // nothing kept yet
        why = sys::errorText(error);
        return false;
    }
    constexpr std::uint64_t ticksTo1970 = 116444736000000000ull;
    do {
        if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
        const std::uint64_t ticks = (static_cast<std::uint64_t>(entry.ftLastWriteTime.dwHighDateTime) << 32) |
                                    entry.ftLastWriteTime.dwLowDateTime;
        const std::uint64_t since = ticks > ticksTo1970 ? ticks - ticksTo1970 : 0;
        found.push_back({sys::narrow(entry.cFileName), static_cast<std::int64_t>(since / 10000000),
                         static_cast<std::int64_t>(since % 10000000) * 100});
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return true;
}

}  // namespace torvak
