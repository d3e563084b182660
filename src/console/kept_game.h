// The game kept for the player: one journal (journal.h) in a store
// (journal_store.h), written as the game goes, so that a new start, a
// reload, a closed window or a killed process finds the game as it was.
// This is the one policy of keeping a game, the same at a terminal, in a
// Windows console and on the page:
//
//  - a game whose journal is found goes on with it, read as it is played
//    back (a piece at a time, so that a long game is never held whole); a
//    journal with a last line cut short or unchecked goes on up to its last
//    whole record, and is cut back to it with the first record that
//    follows;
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
//  - a write that fails in the middle of a game (a full disk, a disk made
//    read-only, a fault of the disk) is said at once, and the game plays
//    on: its records are held, and at each record that follows the
//    journal is written whole anew, until it can be; then it is said that
//    the game is kept again, and nothing of it is lost;
//  - a journal removed or replaced in the middle of a game (its folder
//    removed, another file put in its place) is written whole anew at its
//    name at the next record, and that is said;
//  - the escape takes the journal away; the store holds the game's lock
//    until the journal is gone;
//  - a move taken back or put back, or a saved place gone to, cuts the
//    journal back and writes it whole as the game now stands (the kept
//    game is the journal that the game holds: HeldJournal); a game that
//    is not kept holds its records in memory.
//
// What becomes of the game is told as facts (KeepingNews), which each
// platform words in its own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/held_journal.h"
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
        failing,           // the game cannot be kept at where now (why): it plays on, and is tried again
        keptAgain,         // after failing, the game is kept at where again, whole
        writtenAnew,       // the journal at where was removed or replaced: it is written there anew
    };
    What what = What::kept;
    std::string where;
    std::string why;
    std::string aside;
    std::string fault;
};

using KeepingTeller = std::function<void(const KeepingNews&)>;

// The journal called name set aside in store, whole, under the first of
// the store's names for it (asideName) that no journal has: that name, or
// nothing when it cannot be (fault says why; empty when every name is
// taken). A kept game or a saved place that cannot be used goes there.
std::string setJournalAside(JournalStore& store, const std::string& name, std::string& fault);

class KeptGame : public JournalSink, public HeldJournal {
public:
    // How the game begins: going on with the kept game, if any; with a new
    // game that replaces it at its first answer (afresh); or with a journal
    // given, which replaces it at once.
    enum class Start { goOn, afresh, given };
    enum class State {
        fresh,       // a new game
        goesOn,      // a game is kept, or given (records()): it goes on
        busy,        // another game is played on it: refused
        refused,     // its journal is refused (fault() says why): to be set aside
        cannotKeep,  // the store cannot be used (fault()): the game plays, not kept
    };

    // Far beyond any game a person plays (an answer takes some 30 bytes): a
    // larger recording is none of this game's. A kept game is read as it is
    // played, and knows no limit.
    static constexpr std::size_t maxJournalBytes = 64 * 1024 * 1024;

    // The game kept under name in store: its lock taken and its journal
    // opened, its header read. A new journal begins with header; given is
    // the journal of Start::given. What becomes of the game goes to tell,
    // as it happens.
    KeptGame(JournalStore& store, std::string name, const journal::Header& header, Start how, std::string_view given,
             KeepingTeller tell);
    // The lock goes with it.
    ~KeptGame() override;
    KeptGame(const KeptGame&) = delete;
    KeptGame& operator=(const KeptGame&) = delete;

    State state() const { return state_; }
    // Where the journal is, for the player.
    std::string where() const { return store_.where(name_); }
    // The header of the game that goes on, or of a new game's journal.
    const journal::Header& header() const override { return header_; }
    // The records of the game that goes on, read as the session plays them
    // back (Session::playBack); a journal refused further on stops there.
    // After a cut, the journal as it now stands.
    journal::RecordSource& records() override;
    // Why the journal is refused, or the game cannot be kept.
    const std::string& fault() const { return fault_; }

    // Whether the store holds a game of this world now.
    bool holdsGame() const { return holds_; }
    // Whether the game is not kept now (fault() says why): keeping stopped,
    // or its last write failed and it is tried again at the next record.
    bool failed() const { return stopped_ || failing_; }

    // The journal that cannot be used (why) set aside, whole, as it was
    // found: true when it is, and the game begins anew as it was told to
    // (a refused journal gives way to a new game or to the journal given;
    // a game that did not fit, to a new game). False when it cannot be (the
    // journal stays, and the game is not kept).
    bool setAside(const std::string& why);
    // The game is over (the escape): the journal is taken away, and nothing
    // is kept any more.
    void remove();
    // The game goes on from another place (a saved place gone to):
    // journal, a header and whole records, is the kept game from now on,
    // written whole in place of the one before (cutTo(0, journal)).
    void goesOnFrom(std::string_view journal) { cutTo(0, journal); }
    // The journal as the game now stands, whole (a saved place written
    // from it).
    std::string text() { return heldWhole(*this); }

    void keep(std::string_view lines, bool answer) override;
    // The game as it stands: the journal's whole records in the store (as
    // the store holds them, wherever its name has gone), then those that
    // wait to be kept; a cut writes it whole where it can, and holds it
    // where it cannot.
    std::unique_ptr<journal::TextSource> heldText() override;
    void cutTo(std::uint64_t bytes, std::string_view more) override;

private:
    void open();
    bool takeLock();
    void begin(std::unique_ptr<journal::TextSource> found);
    void readFrom(std::unique_ptr<journal::TextSource> text);
    void readToTheEnd();
    void cannotKeep(std::string where, std::string why);
    void stop(std::string where, std::string why);
    void failing(std::string why);
    void nowHolds();
    void written();

    JournalStore& store_;
    std::string name_;
    journal::Header header_;    // the journal's: the game's that goes on, or the new one's
    journal::Header newHeader_;  // a new game's
    Start how_;
    std::string given_;
    KeepingTeller tell_;
    bool locked_ = false;

    State state_ = State::fresh;
    // The game that goes on, as it is read: its text and the records in it.
    std::unique_ptr<journal::TextSource> text_;
    std::unique_ptr<journal::Reader> reader_;
    std::string fault_;
    bool holds_ = false;
    bool stopped_ = false;    // nothing is kept any more (fault_ says why): the game is held in pending_
    bool over_ = false;       // the escape: nothing is held any more
    bool failing_ = false;    // the last write failed (fault_): the next record writes the journal whole
    // The game as it stands is the store's first kept_ bytes, then pending_.
    std::uint64_t kept_ = 0;  // the bytes of the journal kept for good in the store
    bool keptIsRead_ = false; // the journal kept is the one read: read to its end, it says kept_
    std::string pending_;     // the lines not yet kept: a new game's header and records before its
                              // journal is made, those since a write failed or keeping stopped
    bool anew_ = false;       // the next record makes a journal of its own
    bool replacing_ = false;  // ... at the new game's first answer, where it replaces a kept one
    bool cut_ = false;        // the journal holds more than its whole records: cut back with the next
};

}  // namespace torvak
