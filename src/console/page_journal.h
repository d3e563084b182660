// The game kept in a web page's storage: its journal (journal.h) after
// every record, so that a reload, a closed tab or a phone that discards a
// tab in the background finds the game as it was.
//
// The storage holds named values of text, each set whole or not at all
// (the browser's local storage), and keeps one game for each copy of the
// site. A long game's journal is kept in pieces of at most pieceBytes, so
// that an answer sets its last piece and, now and then, starts a new one,
// never the whole journal again. Under the game's key KEY:
//
//   KEY              the index: "G N", the journal is the N pieces of
//                    generation G
//   KEY G.k          piece k of generation G (0 to N-1)
//   KEY set aside A  a journal that the game could not use, whole (A from 1)
//
// The index is set last: a piece that it does not count is no part of the
// journal, so a record is kept once keep returns and is no part of it
// before. A new game that replaces a kept one writes a generation of its
// own and sets the index to it, so that the journal is either the kept
// game or the new one, never pieces of both.
//
// As in the terminal's kept game (system/kept_game.h), a new game's
// journal is made with its first record, and one that replaces the kept
// game only once the new game takes its first answer. A storage that
// cannot be read or written is said once; the game plays on, not kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/journal.h"
#include "console/session.h"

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
    virtual void remove(const std::string& key) = 0;
};

class PageJournal : public JournalSink {
public:
    // How the page begins: going on with the kept game, if any (a load);
    // with a new game that replaces the kept one at its first answer (New
    // game); or with a journal given (a recording loaded), which replaces
    // the kept game at once.
    enum class Start { goOn, afresh, given };
    enum class State {
        fresh,       // a new game
        goesOn,      // a game is kept, or given (reading()): it goes on
        refused,     // the kept journal is refused (fault() says why): to be moved aside
        cannotKeep,  // the storage cannot be used (fault()): the game plays, not kept
    };

    static constexpr std::size_t pieceBytes = 16 * 1024;

    // The game kept under key in storage; a new journal begins with header.
    // A fault of the storage, then or later, goes to unkept once, in words
    // for the player.
    PageJournal(PageStorage& storage, std::string key, const journal::Header& header, Start how,
                std::string_view given, std::function<void(const std::string&)> unkept);

    State state() const { return state_; }
    const journal::Reading& reading() const { return reading_; }
    // The whole text of the game that goes on (or of a refused journal),
    // or the new game's header.
    std::string_view text() const;
    const std::string& fault() const { return fault_; }

    // The kept journal moved aside, whole, under a key that says so: that
    // key. A refused journal gives way to what the page was told to begin
    // with, one that did not fit its playback to a new game. Empty when it cannot be
    // (fault() says why): the journal stays, and the game is not kept.
    std::string moveAside();
    // The game is over (the escape): nothing is kept any more.
    void remove();

    void keep(std::string_view lines, bool answer) override;

private:
    struct Index {
        std::uint64_t generation = 0;
        std::size_t pieces = 0;
    };
    std::string pieceKey(std::uint64_t generation, std::size_t k) const;
    bool readKept(std::string& why);
    void begin();
    // Write text as a generation of its own and make it the journal.
    bool replaceWith(std::string_view text, std::string& why);
    void removeGeneration(const Index& index);
    void fail(const std::string& why);

    PageStorage& storage_;
    std::string key_;
    std::string header_;
    std::function<void(const std::string&)> unkept_;
    Start how_;
    std::string given_;
    State state_ = State::fresh;
    std::string text_;  // what was read or given
    journal::Reading reading_;
    std::string fault_;
    std::optional<Index> index_;  // the journal kept now, if any
    std::string lastPiece_;       // its last piece
    std::string pending_;         // a new game's records before its journal is made
    bool anew_ = false;           // the next record makes a journal of its own
    bool replacing_ = false;      // ... at the new game's first answer, when it replaces a kept one
    bool failed_ = false;
};

}  // namespace torvak
