#include "console/kept_game.h"

#include <utility>

namespace torvak {

using What = KeepingNews::What;

KeptGame::KeptGame(JournalStore& store, std::string name, const journal::Header& header, Start how,
                   std::string_view given, KeepingTeller tell)
    : store_(store), name_(std::move(name)), header_(journal::headerLine(header)), how_(how), given_(given),
      tell_(std::move(tell)) {
    open();
}

KeptGame::~KeptGame() {
    if (locked_) store_.release(name_);
}

// The lock, then the journal: no game is read that another one plays.
void KeptGame::open() {
    if (!takeLock()) return;
    StoredJournal stored = store_.read(name_, maxJournalBytes);
    switch (stored.status) {
        case StoredJournal::Status::unreadable: cannotKeep(where(), stored.why); return;
        case StoredJournal::Status::damaged:
            state_ = State::refused;
            fault_ = std::move(stored.why);
            text_ = std::move(stored.text);
            return;
        case StoredJournal::Status::missing: break;  // no game, as an empty journal
        case StoredJournal::Status::found: text_ = std::move(stored.text); break;
    }
    if (text_.size() > maxJournalBytes) {
        reading_.fault = "it is too large to be a journal";
    } else {
        reading_ = journal::read(text_);
    }
    if (reading_.refused()) {
        state_ = State::refused;
        fault_ = reading_.fault;
        return;
    }
    begin();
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

// The journal kept can be used, or there is none: the game begins as it
// was told.
void KeptGame::begin() {
    if (how_ == Start::given) {
        reading_ = journal::read(given_);
        if (reading_.header) {
            state_ = State::goesOn;
            text_ = given_.substr(0, reading_.wholeBytes);
            std::string().swap(given_);  // it is the kept game now
            std::string why;
            if (store_.write(name_, text_, why)) {
                nowHolds();
            } else {
                fail(where(), why);
            }
            return;
        }
    }
    if (how_ != Start::goOn || !reading_.header) {
        // A new game: it replaces a kept one at its first answer, and makes
        // its journal with its first record otherwise.
        state_ = State::fresh;
        replacing_ = how_ == Start::afresh && reading_.header.has_value();
        anew_ = true;
        reading_ = {};
        text_.clear();
        if (replacing_) nowHolds();  // the kept game, until then
        return;
    }
    state_ = State::goesOn;
    // A last line cut short or unchecked is no record: the journal is cut
    // back to its last whole one once the game has caught up with it.
    cut_ = reading_.wholeBytes < text_.size();
    nowHolds();
}

std::string_view KeptGame::text() const {
    if (state_ != State::goesOn) return header_;
    return std::string_view(text_).substr(0, reading_.wholeBytes);
}

void KeptGame::nowHolds() {
    holds_ = true;
    tell_({What::kept, where(), {}, {}, {}});
}

void KeptGame::cannotKeep(std::string where, std::string why) {
    state_ = State::cannotKeep;
    fail(std::move(where), std::move(why));
}

void KeptGame::fail(std::string where, std::string why) {
    failed_ = true;
    fault_ = why;
    pending_.clear();
    tell_({What::unkept, std::move(where), std::move(why), {}, {}});
}

// A new game's journal is written whole with its first record, or with its
// first answer where it replaces a kept game; a journal that goes on is
// written whole once, cut back to its whole records, where it held more;
// every other record is added to its end.
void KeptGame::keep(std::string_view lines, bool answer) {
    if (failed_ || (state_ != State::fresh && state_ != State::goesOn)) return;
    std::string why;
    if (anew_) {
        pending_.append(lines);
        if (replacing_ && !answer) return;
        if (!store_.write(name_, header_ + pending_, why)) {
            fail(where(), why);
            return;
        }
        pending_.clear();
        anew_ = false;
        replacing_ = false;
        nowHolds();
        return;
    }
    if (cut_) {
        std::string whole = text_.substr(0, reading_.wholeBytes);
        whole.append(lines);
        if (!store_.write(name_, whole, why)) {
            fail(where(), why);
            return;
        }
        cut_ = false;
        return;
    }
    if (!store_.append(name_, lines, why)) fail(where(), why);
}

bool KeptGame::setAside(const std::string& why) {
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
        failed_ = true;
        fault_ = fault;
        tell_({What::notSetAside, where(), why, {}, fault});
        return false;
    }
    tell_({What::setAside, where(), why, store_.where(aside), {}});
    holds_ = false;
    // A refused journal gives way to what the game was told to begin with,
    // a game that did not fit its playback to a new game; the name is
    // locked anew, as the lock stayed with the journal set aside.
    if (state_ != State::refused) how_ = Start::goOn;
    reading_ = {};
    text_.clear();
    fault_.clear();
    cut_ = false;
    if (locked_) store_.release(name_);
    locked_ = false;
    if (takeLock()) begin();
    return true;
}

void KeptGame::remove() {
    tell_({What::gone, {}, {}, {}, {}});
    failed_ = true;  // the game is over
    pending_.clear();
    if (!holds_) return;
    holds_ = false;
    std::string why;
    if (!store_.remove(name_, why)) tell_({What::notRemoved, where(), {}, {}, why});
}

}  // namespace torvak
