#include "console/kept_game.h"

#include <utility>

namespace torvak {

using What = KeepingNews::What;

namespace {

// The records of a game that does not go on, or that has been played back.
class NoRecords : public journal::RecordSource {
public:
    journal::Record* next() override { return nullptr; }
    Stop stop() const override { return Stop::end; }
    const std::string& fault() const override { return none_; }

private:
    std::string none_;
};

NoRecords noRecords;

// The game as a kept game holds it: the first bytes of the store's journal,
// then the lines that wait in memory.
class HeldText : public journal::TextSource {
public:
    HeldText(std::unique_ptr<journal::TextSource> stored, std::uint64_t bytes, std::string_view waiting)
        : stored_(std::move(stored)), left_(bytes), waiting_(waiting) {}

    Got more(std::string& to, std::string& why) override {
        if (left_ > 0) {
            if (!stored_) {
                why = "it is gone";
                return Got::unreadable;
            }
            const std::size_t had = to.size();
            const Got got = stored_->more(to, why);
            if (got == Got::end) {
                why = "it lost a part of itself";
                return Got::unreadable;
            }
            if (got != Got::more) return got;
            const std::uint64_t added = to.size() - had;
            if (added > left_) to.resize(had + static_cast<std::size_t>(left_));
            left_ -= added < left_ ? added : left_;
            return Got::more;
        }
        stored_.reset();
        return waiting_.more(to, why);
    }

private:
    std::unique_ptr<journal::TextSource> stored_;
    std::uint64_t left_;
    journal::TextInMemory waiting_;
};

}  // namespace

std::string setJournalAside(JournalStore& store, const std::string& name, std::string& fault) {
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string aside = store.asideName(name, attempt);
        const RenameOutcome outcome = store.rename(name, aside, fault);
        if (outcome == RenameOutcome::failed) break;
        if (outcome == RenameOutcome::renamed) return aside;
    }
    return {};
}

KeptGame::KeptGame(JournalStore& store, std::string name, const journal::Header& header, Start how,
                   std::string_view given, KeepingTeller tell)
    : store_(store), name_(std::move(name)), header_(header), newHeader_(header), how_(how), given_(given),
      tell_(std::move(tell)) {
    open();
}

// What is read of the journal goes before its lock.
KeptGame::~KeptGame() {
    reader_.reset();
    text_.reset();
    if (locked_) store_.release(name_);
}

// The lock, then the journal: no game is read that another one plays.
void KeptGame::open() {
    if (!takeLock()) return;
    StoredJournal stored = store_.open(name_);
    switch (stored.status) {
        case StoredJournal::Status::unreadable: cannotKeep(where(), stored.why); return;
        case StoredJournal::Status::damaged:
            state_ = State::refused;
            fault_ = std::move(stored.why);
            return;
        case StoredJournal::Status::missing: break;  // no game, as an empty journal
        case StoredJournal::Status::found: break;
    }
    begin(std::move(stored.pieces));
}

// Whether the lock is taken; busy, or unkept, when it is not.
bool KeptGame::takeLock() {
    std::string why;
    switch (store_.lock(name_, why)) {
        case LockOutcome::taken: locked_ = true; return true;
        case LockOutcome::busy:
            state_ = State::busy;
            tell_({What::busy, where(), {}, {}, {}});
            return false;
        case LockOutcome::failed: cannotKeep(where(), why); return false;
    }
    return false;
}

void KeptGame::readFrom(std::unique_ptr<journal::TextSource> text) {
    text_ = std::move(text);
    reader_ = std::make_unique<journal::Reader>(*text_);
}

// The journal found (none: there is none) has a header that can be used,
// or it has none: the game begins as it was told.
void KeptGame::begin(std::unique_ptr<journal::TextSource> found) {
    if (found) {
        readFrom(std::move(found));
        if (reader_->stop() != journal::RecordSource::Stop::end) {
            const bool refused = reader_->refused();
            std::string fault = reader_->fault();
            reader_.reset();
            text_.reset();
            if (!refused) {
                cannotKeep(where(), std::move(fault));
                return;
            }
            state_ = State::refused;
            fault_ = std::move(fault);
            return;
        }
    }
    const bool kept = reader_ && reader_->header();
    if (how_ == Start::given) {
        // The journal given replaces the kept game at once, up to its last
        // whole record, and is played back from memory.
        journal::TextInMemory text(given_);
        journal::Reader whole(text);
        while (whole.next() != nullptr) {
        }
        if (whole.header() && whole.stop() == journal::RecordSource::Stop::end) {
            reader_.reset();
            text_.reset();
            given_.resize(static_cast<std::size_t>(whole.wholeBytes()));
            state_ = State::goesOn;
            header_ = *whole.header();
            std::string why;
            if (store_.write(name_, given_, why)) {
                kept_ = given_.size();
                nowHolds();
            } else {
                // Kept with the next record that can be.
                pending_ = given_;
                failing(why);
            }
            readFrom(std::make_unique<journal::TextInMemory>(given_));
            return;
        }
    }
    if (how_ != Start::goOn || !kept) {
        // A new game: it replaces a kept one at its first answer, and makes
        // its journal with its first record otherwise; its header waits with
        // its records.
        state_ = State::fresh;
        replacing_ = how_ == Start::afresh && kept;
        anew_ = true;
        reader_.reset();
        text_.reset();
        header_ = newHeader_;
        pending_ = journal::headerLine(header_);
        if (replacing_) nowHolds();  // the kept game, until then
        return;
    }
    state_ = State::goesOn;
    header_ = *reader_->header();
    keptIsRead_ = true;
    nowHolds();
}

journal::RecordSource& KeptGame::records() {
    if (reader_) return *reader_;
    return noRecords;
}

// The game has caught up with the journal (the session read it to its
// end): its whole records are the journal kept; a last line cut short or
// unchecked is cut back with the record that follows.
void KeptGame::readToTheEnd() {
    if (!reader_) return;
    while (reader_->next() != nullptr) {
    }
    if (reader_->stop() != journal::RecordSource::Stop::end) {
        // Only a game that keeps records before its playback has ended
        // meets this: nothing is added to a journal that is not whole.
        stop(where(), reader_->fault());
    } else if (keptIsRead_) {
        kept_ = reader_->wholeBytes();
        cut_ = reader_->cutShort();
    }
    keptIsRead_ = false;
    reader_.reset();
    text_.reset();
    std::string().swap(given_);
}

void KeptGame::nowHolds() {
    holds_ = true;
    tell_({What::kept, where(), {}, {}, {}});
}

void KeptGame::cannotKeep(std::string where, std::string why) {
    state_ = State::cannotKeep;
    // The game is held in memory: a new game's header, then its records.
    pending_ = journal::headerLine(header_);
    stop(std::move(where), std::move(why));
}

// Nothing more is written; the game is held in memory from here on, for
// the moves taken back.
void KeptGame::stop(std::string where, std::string why) {
    stopped_ = true;
    failing_ = false;
    fault_ = why;
    tell_({What::unkept, std::move(where), std::move(why), {}, {}});
}

// Said once, when the writes begin to fail; the records wait in pending_.
void KeptGame::failing(std::string why) {
    fault_ = why;
    if (failing_) return;
    failing_ = true;
    tell_({What::failing, where(), std::move(why), {}, {}});
}

// What waited is kept: after a fault, that is said.
void KeptGame::written() {
    kept_ += pending_.size();
    pending_.clear();
    anew_ = false;
    replacing_ = false;
    cut_ = false;
    if (failing_) {
        failing_ = false;
        fault_.clear();
        holds_ = true;
        tell_({What::keptAgain, where(), {}, {}, {}});
    } else if (!holds_) {
        nowHolds();
    }
}

// A new game's journal is written whole with its first record, or with its
// first answer where it replaces a kept game; a journal that goes on is
// written whole once, cut back to its whole records, where it held more;
// every other record is added to its end. Where a write fails, the records
// wait, and the journal is written whole anew with each record that
// follows until it can be; and so it is where it was removed or replaced.
void KeptGame::keep(std::string_view lines, bool answer) {
    if (over_ || (state_ != State::fresh && state_ != State::goesOn && state_ != State::cannotKeep)) return;
    readToTheEnd();
    pending_.append(lines);
    if (stopped_) return;
    std::string why;
    if (anew_) {
        if (replacing_ && !answer) return;
        if (!store_.write(name_, pending_, why)) {
            failing(why);
            return;
        }
        kept_ = 0;
        written();
        return;
    }
    const Presence presence = store_.present(name_);
    if (presence == Presence::taken) {
        stop(where(), "another game is kept there now");
        return;
    }
    const bool moved = presence == Presence::moved;
    const bool whole = failing_ || cut_ || moved;
    if (!(whole ? store_.rewrite(name_, kept_, pending_, why) : store_.append(name_, pending_, why))) {
        failing(why);
        return;
    }
    const bool wasFailing = failing_;
    written();
    if (moved && !wasFailing) tell_({What::writtenAnew, where(), {}, {}, {}});
}

// A journal read as the game went on says what is kept once it is read to
// its end; one read for a playback after a cut is left to it.
std::unique_ptr<journal::TextSource> KeptGame::heldText() {
    if (keptIsRead_) readToTheEnd();
    std::unique_ptr<journal::TextSource> stored;
    if (kept_ > 0) stored = std::move(store_.open(name_).pieces);
    return std::make_unique<HeldText>(std::move(stored), kept_, pending_);
}

// The store's journal keeps what it holds of the first bytes; the rest of
// them wait with more, and the whole is written now where it can be.
void KeptGame::cutTo(std::uint64_t bytes, std::string_view more) {
    if (over_) return;
    readToTheEnd();
    if (bytes <= kept_) {
        kept_ = bytes;
        pending_.assign(more);
    } else {
        pending_.resize(static_cast<std::size_t>(bytes - kept_));
        pending_.append(more);
    }
    if (bytes == 0) {
        // A whole journal: its header says how its adventures are seeded.
        journal::TextInMemory text(pending_);
        journal::Reader reader(text);
        if (reader.header()) header_ = *reader.header();
    }
    if (state_ == State::fresh) state_ = State::goesOn;
    if (!stopped_) {
        std::string why;
        if (store_.rewrite(name_, kept_, pending_, why)) {
            written();
        } else {
            anew_ = false;
            replacing_ = false;
            failing(why);
        }
    }
    readFrom(heldText());
}

bool KeptGame::setAside(const std::string& told) {
    const std::string why = told;  // it may be the reader's words
    // What is read of the journal lets go of it first.
    reader_.reset();
    text_.reset();
    std::string fault;
    const std::string aside = setJournalAside(store_, name_, fault);
    if (aside.empty()) {
        // An empty fault: every name for it is taken.
        state_ = State::cannotKeep;
        stopped_ = true;
        fault_ = fault;
        pending_ = journal::headerLine(header_ = newHeader_);
        tell_({What::notSetAside, where(), why, {}, fault});
        return false;
    }
    tell_({What::setAside, where(), why, store_.where(aside), {}});
    holds_ = false;
    // A refused journal gives way to what the game was told to begin with,
    // a game that did not fit its playback to a new game; the name is
    // locked anew, as the lock stayed with the journal set aside.
    if (state_ != State::refused) how_ = Start::goOn;
    fault_.clear();
    cut_ = false;
    keptIsRead_ = false;
    failing_ = false;
    kept_ = 0;
    pending_.clear();
    if (locked_) store_.release(name_);
    locked_ = false;
    open();
    return true;
}

void KeptGame::remove() {
    tell_({What::gone, {}, {}, {}, {}});
    over_ = true;  // the game is over
    stopped_ = true;
    failing_ = false;
    std::string().swap(pending_);
    reader_.reset();
    text_.reset();
    if (!holds_) return;
    holds_ = false;
    std::string why;
    if (!store_.remove(name_, why)) tell_({What::notRemoved, where(), {}, {}, why});
}

}  // namespace torvak
