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

}  // namespace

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
        // its journal with its first record otherwise.
        state_ = State::fresh;
        replacing_ = how_ == Start::afresh && kept;
        anew_ = true;
        reader_.reset();
        text_.reset();
        header_ = newHeader_;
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
    stop(std::move(where), std::move(why));
}

void KeptGame::stop(std::string where, std::string why) {
    stopped_ = true;
    failing_ = false;
    fault_ = why;
    pending_.clear();
    tell_({What::unkept, std::move(where), std::move(why), {}, {}});
}

// Said once, when the writes begin to fail; the records wait in pending_.
void KeptGame::failing(std::string why) {
    fault_ = why;
    if (failing_) return;
    failing_ = true;
    tell_({What::failing, where(), std::move(why), {}, {}});
}

// A new game's journal is written whole with its first record, or with its
// first answer where it replaces a kept game; a journal that goes on is
// written whole once, cut back to its whole records, where it held more;
// every other record is added to its end. Where a write fails, the records
// wait, and the journal is written whole anew with each record that
// follows until it can be; and so it is where it was removed or replaced.
void KeptGame::keep(std::string_view lines, bool answer) {
    if (stopped_ || (state_ != State::fresh && state_ != State::goesOn)) return;
    pending_.append(lines);
    std::string why;
    if (anew_) {
        if (replacing_ && !answer) return;
        const std::string whole = journal::headerLine(header_) + pending_;
        if (!store_.write(name_, whole, why)) {
            failing(why);
            return;
        }
        kept_ = whole.size();
        pending_.clear();
        anew_ = false;
        replacing_ = false;
        if (failing_) {
            failing_ = false;
            holds_ = true;
            tell_({What::keptAgain, where(), {}, {}, {}});
        } else {
            nowHolds();
        }
        return;
    }
    readToTheEnd();
    if (stopped_) return;
    const Presence presence = store_.present(name_);
    if (presence == Presence::taken) {
        stop(where(), "another game is kept there now");
        return;
    }
    const bool whole = failing_ || cut_ || presence == Presence::moved;
    if (!(whole ? store_.rewrite(name_, kept_, pending_, why) : store_.append(name_, pending_, why))) {
        failing(why);
        return;
    }
    kept_ += pending_.size();
    pending_.clear();
    cut_ = false;
    if (failing_) {
        failing_ = false;
        fault_.clear();
        tell_({What::keptAgain, where(), {}, {}, {}});
    } else if (presence == Presence::moved) {
        tell_({What::writtenAnew, where(), {}, {}, {}});
    }
}

bool KeptGame::setAside(const std::string& told) {
    const std::string why = told;  // it may be the reader's words
    // What is read of the journal lets go of it first.
    reader_.reset();
    text_.reset();
    std::string fault;
    std::string aside;
    for (int attempt = 1; attempt <= 100 && aside.empty(); ++attempt) {
        const std::string name = store_.asideName(name_, attempt);
        const RenameOutcome outcome = store_.rename(name_, name, fault);
        if (outcome == RenameOutcome::failed) break;
        if (outcome == RenameOutcome::renamed) aside = name;
    }
    if (aside.empty()) {
        // An empty fault: every name for it is taken.
        state_ = State::cannotKeep;
        stopped_ = true;
        fault_ = fault;
        pending_.clear();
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
    stopped_ = true;  // the game is over
    failing_ = false;
    pending_.clear();
    reader_.reset();
    text_.reset();
    if (!holds_) return;
    holds_ = false;
    std::string why;
    if (!store_.remove(name_, why)) tell_({What::notRemoved, where(), {}, {}, why});
}

}  // namespace torvak
