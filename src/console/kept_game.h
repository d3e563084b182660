// The game kept for the player: one journal (journal.h) in a store
// (journal_store.h), written as the game goes, so that a new start, a
// reload, a closed window or a killed process finds the game as it was.
// This is the one policy of keeping a game, the same at a terminal, in a
// Windows console and on the page:
//
//  - a game whose journal is found and read goes on with it; a journal
//    with a last line cut short or unchecked goes on up to its last whole
//    record, and is cut back to it with the first record that follows;
//  - a new game makes its journal with its first record, whole; one that
//    replaces a kept game (--new, the page's New game) holds its records
//    until its first answer, so that the kept game stays as it was until
//    then, and is then written whole in its place;
//  - a journal given (a recording loaded into the page) replaces the kept
//    game at once and goes on;
//  - a journal that is refused, or whose game does not fit, is set aside
//    whole under a name that says so, never over another and never
//    deleted; a game that goes on with a world file that changed stays as
//    it was;
//  - a store that cannot be used lets the game play on, not kept, and says
//    so once;
//  - the escape takes the journal away; the store holds the game's lock
//    until the journal is gone.
//
// What becomes of the game is told as facts (KeepingNews), which each
// platform words in its own way.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "console/journal.h"
#include "console/journal_store.h"
#include "console/session.h"

namespace torvak {

// What became of a kept game, for the player.
struct KeepingNews {
    enum class What {
        kept,              // the game is kept at where from now on
        unkept,            // the game cannot be kept (why; where, when the fault is its journal's): it plays on
        busy,              // another game is played on it now (where)
        setAside,          // the kept game at where cannot be used (why): it is set aside, at aside
        notSetAside,       // the kept game at where cannot be used (why), nor set aside (fault): it stays
        stays,             // the world file is not the one the game at where was played on (why): it stays
        gone,              // the escape: nothing is kept any more
        notRemoved,        // the escape, but the journal at where could not be taken away (fault)
        recordingRefused,  // a recording given cannot be played (why): nothing of it is kept
    };
    What what = What::kept;
    std::string where;
    std::string why;
    std::string aside;
    std::string fault;
};

using KeepingTeller = std::function<void(const KeepingNews&)>;

class KeptGame : public JournalSink {
public:
    // How the game begins: going on with the kept game, if any; with a new
    // game that replaces it at its first answer (afresh); or with a journal
    // given, which replaces it at once.
    enum class Start { goOn, afresh, given };
    enum class State {
        fresh,       // a new game
        goesOn,      // a game is kept, or given (reading()): it goes on
        busy,        // another game is played on it: refused
        refused,     // its journal is refused (fault() says why): to be set aside
        cannotKeep,  // the store cannot be used (fault()): the game plays, not kept
    };

    // Far beyond any game a person plays (an answer takes some 30 bytes); a
    // larger journal is none of this game's.
    static constexpr std::size_t maxJournalBytes = 64 * 1024 * 1024;

    // The game kept under name in store: its lock taken and its journal
    // read. A new journal begins with header; given is the journal of
    // Start::given. What becomes of the game goes to tell, as it happens.
    KeptGame(JournalStore& store, std::string name, const journal::Header& header, Start how, std::string_view given,
             KeepingTeller tell);
    // The lock goes with it.
    ~KeptGame() override;
    KeptGame(const KeptGame&) = delete;
    KeptGame& operator=(const KeptGame&) = delete;

    State state() const { return state_; }
    // Where the journal is, for the player.
    std::string where() const { return store_.where(name_); }
    // What was read of the game that goes on.
    const journal::Reading& reading() const { return reading_; }
    // The journal so far: the whole records of the game that goes on, or a
    // new game's header.
    std::string_view text() const;
    // Why the journal is refused, or the game cannot be kept.
    const std::string& fault() const { return fault_; }

    // Whether the store holds a game of this world now.
    bool holdsGame() const { return holds_; }
    // Whether keeping stopped (fault() says why).
    bool failed() const { return failed_; }

    // The journal that cannot be used (why) set aside, whole, as it was
    // found: true when it is, and the game begins anew as it was told to
    // (a refused journal gives way to a new game or to the journal given;
    // a game that did not fit, to a new game). False when it cannot be (the
    // journal stays, and the game is not kept).
    bool setAside(const std::string& why);
    // The game is over (the escape): the journal is taken away, and nothing
    // is kept any more.
    void remove();

    void keep(std::string_view lines, bool answer) override;

private:
    void open();
    bool takeLock();
    void begin();
    void cannotKeep(std::string where, std::string why);
    void fail(std::string where, std::string why);
    void nowHolds();

    JournalStore& store_;
    std::string name_;
    std::string header_;
    Start how_;
    std::string given_;
    KeepingTeller tell_;
    bool locked_ = false;

    State state_ = State::fresh;
    std::string text_;  // what was read or given
    journal::Reading reading_;
    std::string fault_;
    bool holds_ = false;
    bool failed_ = false;
    std::string pending_;     // a new game's records before its journal is made
    bool anew_ = false;       // the next record makes a journal of its own
    bool replacing_ = false;  // ... at the new game's first answer, where it replaces a kept one
    bool cut_ = false;        // the journal holds more than its whole records: cut back with the next
};

}  // namespace torvak
