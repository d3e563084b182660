// The journals kept in a folder of files (a journal store:
// console/journal_store.h): the folder of kept games ($XDG_STATE_HOME/torvak,
// ~/.local/state/torvak, %LOCALAPPDATA%\torvak; journal_file.h:
// stateFolder), one journal for each world file, named after the world
// file's base name and a digest of its full path (keptGameName), so that a
// person can tell them apart and two files of the same name in two folders
// keep two games.
//
// The files are written as a database writes its log: an append is on the
// disk (fdatasync, FlushFileBuffers) before it returns; a journal written
// whole is made under a temporary name (the journal's with ".new"), on the
// disk, then renamed into place and the rename made durable with its
// folder, so that a crash at any moment leaves either the old journal or
// the whole new one. A journal set aside or removed is so on the disk.
//
// The lock of a journal is the system's, never a file whose being there
// counts, and dies with its process: on POSIX, flock on the journal itself
// (made empty when there is none), which goes with each new journal renamed
// into place, as it is locked before; on Windows, a named mutex. It is held
// from lock to release, through every write, rename and removal: a journal
// removed is gone before its lock is.
//
// Each platform has its own (file_store_posix.cpp, file_store_windows.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "console/journal_store.h"

namespace torvak {

// The file name of the kept game of the world file at fullPath (a full
// path): "NAME-DIGEST.journal", where NAME is the file's base name in
// letters, digits, '.', '-' and '_' (any other byte an '_', at most 40 of
// them) and DIGEST eight hexadecimal digits of the full path's digest.
std::string keptGameName(std::string_view fullPath);

// The name a journal called name is set aside under: name + ".damaged",
// then ".damaged-2" and so on.
std::string asideName(const std::string& name, int attempt);

class FileJournalStore : public JournalStore {
public:
    // The journals in folder; an empty folder keeps none, and every lock
    // fails with fault (why the folder could not be named or made).
    FileJournalStore(std::string folder, std::string fault);
    // Every lock released, every file closed.
    ~FileJournalStore() override;
    FileJournalStore(const FileJournalStore&) = delete;
    FileJournalStore& operator=(const FileJournalStore&) = delete;

    std::string where(const std::string& name) const override;
    LockOutcome lock(const std::string& name, std::string& why) override;
    void release(const std::string& name) override;
    StoredJournal open(const std::string& name) override;
    bool write(const std::string& name, std::string_view text, std::string& why) override;
    bool append(const std::string& name, std::string_view text, std::string& why) override;
    bool rewrite(const std::string& name, std::uint64_t kept, std::string_view text, std::string& why) override;
    Presence present(const std::string& name) override;
    std::string asideName(const std::string& name, int attempt) const override;
    RenameOutcome rename(const std::string& name, const std::string& to, std::string& why) override;
    bool remove(const std::string& name, std::string& why) override;
    // The regular files of the folder, each with its last write.
    bool list(const std::string& prefix, std::vector<ListedJournal>& found, std::string& why) override;

private:
    // What the store holds open of a journal: its lock (a descriptor or a
    // mutex's HANDLE) and the file it adds to (a descriptor or a file's
    // HANDLE), each closed (-1) or open; on POSIX they may be one
    // descriptor.
    struct Held {
        long long lock = -1;
        long long file = -1;
        bool made = false;  // the lock made the journal, empty
    };
    void closeFile(Held& held);
    // lock and write, each platform's own, in the store's folder; a write
    // begins with the first kept bytes of the journal as the store holds it
    // (rewrite).
    LockOutcome lockFile(const std::string& name, std::string& why);
    // Windows: the journal held open while the game runs.
    void holdOpen(const std::string& name);
    bool writeFile(const std::string& name, std::uint64_t kept, std::string_view text, std::string& why);

    std::string folder_;
    std::string fault_;
    std::map<std::string, Held> held_;
};

}  // namespace torvak
