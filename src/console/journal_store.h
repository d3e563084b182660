// Where journals (journal.h) are kept, each under a name: the folder of
// kept games on a disk (system/file_store.h), the page's storage
// (page_journal.h), a test's memory. A store provides the mechanics alone:
// a journal read, written whole, added to, renamed, removed, and the lock
// that keeps a second game off one. What a kept game is, when its journal
// is written and what becomes of it is the keeping policy's (kept_game.h),
// the same over every store.
//
// A store names more than one journal: the kept game of each world file,
// the ones set aside beside it, and whatever else is kept there as a
// journal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/journal.h"

namespace torvak {

// A journal as a store found it.
struct StoredJournal {
    enum class Status {
        found,       // text holds it (read), or pieces hands it on (open)
        missing,     // nothing has that name: no game
        damaged,     // the store's own form of it does not hold (a piece of it missing): text
                     // holds what there is of it (read), why says what is wrong
        unreadable,  // the store cannot be read: why
    };
    Status status = Status::missing;
    std::string text;
    std::string why;
    // open: the journal's text, read a piece at a time as it is wanted;
    // a piece missing further on, or a fault of the disk, is met there.
    std::unique_ptr<journal::TextSource> pieces = nullptr;
};

// Whether the journal that a store read or wrote last under a name is still
// the one that the name gives: moved away when it was removed or replaced
// meanwhile (by the player, another program), taken when another game
// holds the one at its name now.
enum class Presence { there, moved, taken };

// A journal that a store holds, as a listing names it: its name, and when
// it was last written, in the calendar's seconds (0 where the store cannot
// tell) and the nanoseconds within that second (where it can).
struct ListedJournal {
    std::string name;
    std::int64_t written = 0;
    std::int64_t writtenNanos = 0;
};

// What taking a journal's lock came to.
enum class LockOutcome { taken, busy, failed };

// What renaming a journal came to: taken when a journal has the new name
// already, which is never replaced.
enum class RenameOutcome { renamed, taken, failed };

class JournalStore {
public:
    virtual ~JournalStore() = default;

    // Where the journal called name is, for the player: a file's path, or
    // the store's key. Empty when the store has no place at all (a folder
    // that could not be made).
    virtual std::string where(const std::string& name) const = 0;

    // The lock of the journal called name, for a game played on it: busy
    // while another game holds it. The store holds it until release, or
    // its own end, or the end of the process however it ends, through
    // every write, rename and removal of the journal: a second game never
    // finds the journal between two of them unlocked. failed, with the
    // words for why, when it cannot be taken.
    virtual LockOutcome lock(const std::string& name, std::string& why) = 0;
    virtual void release(const std::string& name) = 0;

    // The journal called name, to be read in pieces (found: pieces), as the
    // game plays it back. The store holds its own part of it meanwhile
    // (its first piece, a file); the source outlives no write, rename or
    // removal of the journal. A store provides this or read, or both: each
    // is the other's unless it is provided (a store of the tests' that reads
    // its journals whole).
    virtual StoredJournal open(const std::string& name);
    // The journal called name read whole, up to limit bytes and one more,
    // so that a longer one shows as longer.
    virtual StoredJournal read(const std::string& name, std::size_t limit);
    // text as the whole journal called name, in place of what it held: all
    // of it or, whatever fails or stops the program on the way, what the
    // journal held before (never a part, never neither); kept for good
    // when it returns true. False, with the words for why, when it is not.
    virtual bool write(const std::string& name, std::string_view text, std::string& why) = 0;
    // text added to the end of the journal called name, which a read or a
    // write of this store has found or made; kept for good when it returns
    // true.
    virtual bool append(const std::string& name, std::string_view text, std::string& why) = 0;
    // The journal called name written whole anew at its name, as write
    // does: its first kept bytes, as this store holds them now (through
    // what it holds open of it, where its name is gone or gives another
    // journal), then text. For a journal whose last append failed part way,
    // or that was removed or replaced meanwhile, and a move taken back. A
    // store that provides none reads the journal and writes it whole.
    virtual bool rewrite(const std::string& name, std::uint64_t kept, std::string_view text, std::string& why);
    // Whether the journal called name that this store read or wrote last is
    // still the one at its name. A store whose journals nothing else can
    // touch says there.
    virtual Presence present(const std::string& name) {
        (void)name;
        return Presence::there;
    }

    // The name of the attempt'th place (from 1) where a journal called
    // name is set aside.
    virtual std::string asideName(const std::string& name, int attempt) const = 0;
    // The journal called name under the name to from now on, never over
    // one that has that name, for good.
    virtual RenameOutcome rename(const std::string& name, const std::string& to, std::string& why) = 0;
    // The journal called name taken away, for good; its lock, when held,
    // stays held until release.
    virtual bool remove(const std::string& name, std::string& why) = 0;

    // The journals whose names begin with prefix (saved places beside a
    // kept game), in no order; false, with the words for why, when the
    // store cannot be listed. A store that names no journals but its kept
    // games lists none.
    virtual bool list(const std::string& prefix, std::vector<ListedJournal>& found, std::string& why) {
        (void)prefix;
        (void)why;
        found.clear();
        return true;
    }
};

}  // namespace torvak
