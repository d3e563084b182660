#include "console/session.h"

#include <utility>

#include "console/shown_text.h"

namespace torvak {

namespace {

// What a playback's transcript gathers before it is passed on.
constexpr std::size_t heldTranscriptBytes = 64 * 1024;
// What the records played back gather before they are passed on.
constexpr std::size_t passedOnBytes = 256 * 1024;

}  // namespace

using journal::Kind;
using journal::Record;

Session::Session(Console& console, const SessionSettings& settings, WorldSource world, std::uint32_t firstSeed)
    : console_(console), settings_(settings), world_(std::move(world)), random_(firstSeed) {}

// The transcript ends with a whole line, whatever the console wrote last.
Session::~Session() {
    if (transcriptRowOpen_) transcribed_ += '\n';
    passTranscript();
}

void Session::playBack(const journal::Header& header, journal::RecordSource& records, Playback how) {
    playback_ = &records;
    stopped_ = journal::RecordSource::Stop::end;
    stoppedWhy_.clear();
    next_ = nullptr;
    takeNext();
    played_ = 0;
    how_ = how;
    // Records that stop at once (refused at their first line) stop the game
    // where it asks for its first one; a game that resumes is unseen until
    // it asks for an answer beyond its records, however many it has.
    playing_ = how != Playback::goOn || next_ != nullptr || stopped_ != journal::RecordSource::Stop::end;
    holding_ = how != Playback::show && playing_;
    held_.clear();
    settings_.seed = header.firstSeed;
}

void Session::playBack(const journal::Reading& journal, Playback how) {
    ownPlayback_ = std::make_unique<journal::RecordsOf>(journal.records);
    playBack(journal.header.value_or(journal::Header{settings_.seed}), *ownPlayback_, how);
}

// --- the screen --------------------------------------------------------------

void Session::write(std::string_view text) {
    if (holding_) {
        held_.append(text);
        if (transcribeHeld_) transcribe(text);
    } else {
        show(text);
    }
}

void Session::write(std::initializer_list<std::string_view> pieces) {
    for (std::string_view p : pieces) write(p);
}

void Session::flush() {
    if (!holding_) console_.flush();
}

void Session::clearScreen() {
    if (holding_) {
        held_.clear();
        if (transcribeHeld_) transcribeClear();
    } else {
        showClear();
    }
}

void Session::show(std::string_view text) {
    console_.write(text);
    transcribe(text);
}

void Session::showClear() {
    console_.clearScreen();
    transcribeClear();
    if (!betweenScreens_.empty()) console_.reportError(std::exchange(betweenScreens_, std::string()));
}

// A long game played back is passed on in pieces, not held whole.
void Session::transcribe(std::string_view text) {
    if (transcript_ == nullptr || text.empty()) return;
    transcribed_.append(text);
    transcriptRowOpen_ = text.back() != '\n';
    if (holding_ && transcribed_.size() >= heldTranscriptBytes) passTranscript();
}

void Session::transcribeClear() {
    if (transcript_ == nullptr) return;
    if (transcriptRowOpen_) transcribed_ += '\n';
    transcribed_ += "\f\n";
    transcriptRowOpen_ = false;
}

void Session::passTranscript() {
    if (transcript_ == nullptr || transcribed_.empty()) return;
    transcript_->append(transcribed_);
    transcribed_.clear();
}

// A playback goes on without pauses; a recording shown keeps them.
void Session::pause(int ms) {
    if (holding_) return;
    passTranscript();
    console_.pause(pacedMs(settings_, ms));
}

// --- the keys and lines ----------------------------------------------------

// Keys thrown away are no answers: a playback has none to throw away.
void Session::flushKeys() {
    if (!holding_) console_.flushKeys();
}

void Session::waitForKey() {
    if (replayed(Kind::wait) != nullptr) return;
    passTranscript();
    console_.waitForKey();
    keep(Record::ofWait());
}

char Session::readKey() {
    if (const Record* r = replayed(Kind::key)) return r->text[0];
    passTranscript();
    const char key = console_.readKey();
    keep(Record::ofKey(key));
    return key;
}

// A line played back is shown as the console echoed it when it was typed;
// a line typed now the console has echoed itself. A game that resumes
// gives the console's history nothing: it holds this run's lines already.
std::string Session::readLine(LineUse use) {
    if (const Record* r = replayed(Kind::line, use)) {
        write({shownText(r->text), "\n"});
        if (use == LineUse::command && how_ != Playback::resume) console_.remember(r->text);
        return r->text;
    }
    passTranscript();
    std::string line = console_.readLine(use);
    keep(Record::ofLine(line, use));
    if (transcript_ != nullptr) {
        transcribed_ += shownText(line);
        transcribed_ += '\n';
        transcriptRowOpen_ = false;
    }
    return line;
}

// --- the seeds and the world -----------------------------------------------

void Session::seedRandom() {
    if (const Record* r = replayed(Kind::seed)) {
        random_.seedWith(r->seed);
        return;
    }
    keep(Record::ofSeed(random_.seedAdventure(settings_.seed, [this] { return console_.calendarSeconds(); })));
}

int Session::random() { return random_.next(); }

// A world file that cannot be read is not kept: the game ends with it.
WorldFile Session::loadWorld() {
    WorldFile file = world_();
    if (const Record* r = replayed(Kind::world)) {
        if (!file.found) {
            stopPlayback(PlaybackFault::worldChanged,
                         "the world file " + shownName(r->text) + " cannot be read" +
                             (file.fault.empty() ? std::string() : " (" + file.fault + ")"));
        }
        if (!journal::sameWorld(r->digest, file.contents)) {
            stopPlayback(PlaybackFault::worldChanged,
                         "the world file " + shownName(file.name) + " is not the one the game was played on");
        }
        return file;
    }
    if (file.found) keep(Record::ofWorld(journal::worldLinesDigest(file.contents), file.name));
    return file;
}

// --- the playback ----------------------------------------------------------

const Record* Session::replayed(Kind kind, LineUse use) {
    if (!playing_) return nullptr;
    if (next_ == nullptr) {
        stopWhereUnread();
        // A game that resumes has caught up with its journal: it is seen
        // from this answer on. A recording shown has run out (what follows
        // its last answer is shown); the first answer wanted now ends the
        // input.
        if (journal::isAnswer(kind)) {
            if (how_ == Playback::resume) {
                finishPlayback();
                return nullptr;
            }
            // The input ends there as it ended when the game was played:
            // the console finishes the screen's line, and the transcript
            // is the game's own.
            passTranscript();
            console_.inputEnded();
        }
        return nullptr;
    }
    if (next_->kind != kind || (kind == Kind::line && next_->use != use)) {
        // The header is the journal's first line.
        stopPlayback(PlaybackFault::misfit, "its line " + std::to_string(played_ + 2) + " holds " +
                                                std::string(journal::wanted(next_->kind, next_->use)) +
                                                " where the game asks for " + std::string(journal::wanted(kind, use)));
    }
    taken_ = std::move(*next_);
    ++played_;
    if (!passedOn_.empty() && how_ != Playback::show) {
        passing_ += journal::recordLine(taken_);
        if (passing_.size() >= passedOnBytes) passOn();
    }
    // The next one is read now: a journal refused or unreadable from there
    // on stops the game before it acts on this one.
    takeNext();
    if (next_ == nullptr) {
        // What was played back reaches the sinks that want it before any
        // record that follows.
        passOn();
        stopWhereUnread();
        if (how_ == Playback::goOn) finishPlayback();
    }
    return &taken_;
}

// The next record, or none: then the records are let go of, with why they
// stopped.
void Session::takeNext() {
    if (playback_ == nullptr) return;
    next_ = playback_->next();
    if (next_ != nullptr) return;
    stopped_ = playback_->stop();
    stoppedWhy_ = playback_->fault();
    playback_ = nullptr;
}

void Session::stopWhereUnread() {
    switch (stopped_) {
        case journal::RecordSource::Stop::end: return;
        case journal::RecordSource::Stop::refused: stopPlayback(PlaybackFault::damaged, stoppedWhy_);
        case journal::RecordSource::Stop::unreadable:
            stopPlayback(PlaybackFault::unreadable, "the journal cannot be read to its end: " + stoppedWhy_);
    }
}

void Session::passOn() {
    if (passing_.empty()) return;
    for (JournalSink* sink : passedOn_) sink->playedBack(passing_);
    passing_.clear();
}

// The game has caught up with the kept one: the screen since its last
// clear is drawn, and the game goes on from there in the open, as it went
// on when it was played.
void Session::finishPlayback() {
    playing_ = false;
    holding_ = false;
    passOn();
    if (transcribeHeld_) {
        // The transcript has this screen already.
        console_.clearScreen();
        console_.write(held_);
    } else {
        showClear();
        show(held_);
    }
    held_.clear();
}

void Session::stopPlayback(PlaybackFault fault, std::string text) {
    fault_ = fault;
    faultText_ = std::move(text);
    passOn();
    playing_ = false;
    holding_ = false;
    held_.clear();
    if (transcribeHeld_) {
        // A playback that does not fit was never the game (the sink is
        // told by whoever made the session; it may have had pieces of it).
        transcribed_.clear();
        transcriptRowOpen_ = false;
    }
    console_.endProgram(exitInputFault);
}

// A world is kept with the record that follows it: a world file that the
// game cannot use ends the program before any, and a kept game does not
// hold on to it.
void Session::keep(const Record& record) {
    if (journals_.empty()) return;
    if (record.kind == Kind::world) {
        keptWorld_ = journal::recordLine(record);
        return;
    }
    const std::string lines = std::exchange(keptWorld_, std::string()) + journal::recordLine(record);
    for (JournalSink* sink : journals_) sink->keep(lines, journal::isAnswer(record.kind));
}

// --- messages and the end ----------------------------------------------------

void Session::reportError(std::string_view message) {
    flush();
    console_.reportError(message);
}

void Session::endProgram(int status) {
    if (holding_) finishPlayback();
    passTranscript();
    console_.endProgram(status);
}

}  // namespace torvak
