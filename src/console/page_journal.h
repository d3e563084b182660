// The journals kept in a web page's storage (a journal store:
// journal_store.h), so that a reload, a closed tab or a phone that discards
// a tab in the background finds the game as it was. What is kept and when
// is the keeping policy's (kept_game.h); this is how the page holds it.
//
// The storage holds named values of text, each set whole or not at all,
// and keeps one game for each copy of the site. A long game's journal is
// kept in pieces of at most pieceBytes, so that an answer sets its last
// piece and, now and then, starts a new one, never the whole journal
// again. Under a journal's name (its key) KEY:
//
//   KEY              the index: "G N", the journal is the N pieces of
//                    generation G
//   KEY G.k          piece k of generation G (0 to N-1)
//   KEY set aside A  a journal that the game could not use, whole (A from 1)
//
// A saved place (program/saved_places.h: KEPT@NAME, an '@' after the last
// '/' of the kept game's name, which ends with the site's path) has the
// calendar's time of its writing in its index too, "G N T",
// for the listing of the places; a kept game's index stays "G N", as every
// version of the page reads it.
//
// The index is set last: a piece that it does not count is no part of the
// journal, so a record is kept once the value that holds it is set, and is
// no part of the journal before. A journal written whole is a generation
// of its own, and the index is set to it, so that the journal is either
// the one before or the new one, never pieces of both.
//
// The page holds its game's lock itself (Web Locks, index.html): a page
// that does not hold it keeps no game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/journal_store.h"

namespace torvak {

// The page's storage, as the game keeps its journal there.
class PageStorage {
public:
    virtual ~PageStorage() = default;
    // The value kept under key, or none; false (and why) when the storage
    // cannot be read.
    virtual bool get(const std::string& key, std::optional<std::string>& value, std::string& why) = 0;
    // Keep value under key, whole; false (and why: full, refused) when it
    // is not kept, and the key holds what it held before.
    virtual bool set(const std::string& key, std::string_view value, std::string& why) = 0;
    // Take the value under key away (there is none afterwards, or there was
    // none); false (and why) when it stays.
    virtual bool remove(const std::string& key, std::string& why) = 0;
    // The keys that begin with prefix, in no order; false (and why) when
    // the storage cannot be read. A storage that cannot say lists none.
    virtual bool keys(const std::string& prefix, std::vector<std::string>& found, std::string& why) {
        (void)prefix;
        (void)why;
        found.clear();
        return true;
    }
};

class PageJournalStore : public JournalStore {
public:
    static constexpr std::size_t pieceBytes = 16 * 1024;

    // The journals in storage; clock, the calendar's seconds, stamps the
    // saved places.
    explicit PageJournalStore(PageStorage& storage, std::function<std::int64_t()> clock = nullptr)
        : storage_(storage), clock_(std::move(clock)) {}

    std::string where(const std::string& name) const override { return name; }
    LockOutcome lock(const std::string&, std::string&) override { return LockOutcome::taken; }
    void release(const std::string&) override {}
    StoredJournal open(const std::string& name) override;
    bool write(const std::string& name, std::string_view text, std::string& why) override;
    bool append(const std::string& name, std::string_view text, std::string& why) override;
    std::string asideName(const std::string& name, int attempt) const override;
    RenameOutcome rename(const std::string& name, const std::string& to, std::string& why) override;
    bool remove(const std::string& name, std::string& why) override;
    // The journals (the keys whose value is an index) that begin with prefix.
    bool list(const std::string& prefix, std::vector<ListedJournal>& found, std::string& why) override;

private:
    struct Index {
        std::uint64_t generation = 0;
        std::size_t pieces = 0;
        std::int64_t written = 0;  // a saved place's: when it was written; 0: not said
    };
    // A journal of the store as it was last read or written: its index
    // (none for one that has none the page writes) and its last piece,
    // once it is known.
    struct Known {
        std::optional<Index> index;
        std::optional<std::string> lastPiece;
    };
    class Pieces;
    std::string pieceKey(const std::string& name, std::uint64_t generation, std::size_t k) const;
    static std::string indexText(const Index& index);
    static std::optional<Index> indexOf(std::string_view text);
    Known& known(const std::string& name);
    // The pieces of a generation that are there taken away: from the first
    // on, up to the first that is not (an index may count more than there
    // are, and the storage holds so many at most).
    void removeGeneration(const std::string& name, const Index& index);

    PageStorage& storage_;
    std::function<std::int64_t()> clock_;
    std::map<std::string, Known> known_;
};

}  // namespace torvak
