// A run of the game: what the game talks to. It stands between the game and
// its console (console.h), which is only the screen, the keys and the
// clock, and it holds what every run has whatever its console: the random
// source and the seed of each adventure, the world file read at each
// adventure, the pace of the pauses, and the messages for the player's
// shell. Every seed, world file, key and line the game takes passes here,
// so here a game is kept and played back:
//
//  - recorded: each seed and each answer goes to the journals (journal.h)
//    given as it is taken, before the game acts on it, and each world
//    file's identity with the record after it (a world file that the game
//    cannot use ends it before one);
//  - played back: a journal's records stand in for the seeds, the world
//    files' identities and the answers, until they run out. Going on with a
//    kept game, the playback is unseen and has no pauses; once its last
//    record is taken, the screen since its last clear is drawn and the game
//    goes on in the open, as it went on when it was played, with the
//    console's answers. A game that resumes where its journal ends (a move
//    taken back, a saved place gone to) stays unseen, without pauses, until
//    the game asks for the first answer beyond the records, and its screen
//    is drawn then: what it showed when that answer was asked for. A
//    recording shown is seen at the pace, and the first answer wanted after
//    its last record is the end of the input. A journal that does not fit
//    the game stops the program;
//  - transcribed: the plain text of what the game shows and the lines
//    typed go to a transcript, when one is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/journal.h"
#include "console/random.h"
#include "console/session_settings.h"
#include "console/world_file.h"

namespace torvak {

// Where a session finds its world file at each adventure: a search of the
// file system, the copy built into the page, the tests' text.
using WorldSource = std::function<WorldFile()>;

// Where the lines of a journal go: a kept game's file, a recording, the
// page's storage. The lines of one record or more, with their line ends,
// are to be kept for good when keep returns; answer says that they end
// with an answer (a key wait, a key, a line) rather than a seed or a world.
// A sink that cannot keep them says so in its own way and goes on.
class JournalSink {
public:
    virtual ~JournalSink() = default;
    virtual void keep(std::string_view lines, bool answer) = 0;
    // Lines of records played back, for a sink that joined to get them
    // (Session::recordTo with playedBack): the game before this run's
    // answers. Kept as any lines are, unless the sink tells them apart.
    virtual void playedBack(std::string_view lines) { keep(lines, true); }
};

// Where a session's transcript goes: plain text, in order.
class TranscriptSink {
public:
    virtual ~TranscriptSink() = default;
    virtual void append(std::string_view text) = 0;
};

// How a journal is played back (see above): a kept game that goes on, a
// recording shown, a game that resumes at the answer its journal stops
// before.
enum class Playback { goOn, show, resume };

// Why a playback stopped the program: the journal asks for something other
// than what the game asks for (misfit), the world file read for an
// adventure is not the one that the journal names (worldChanged), the
// journal is refused from a line on (damaged: met as it is read), or it
// cannot be read on (unreadable).
enum class PlaybackFault { none, misfit, worldChanged, damaged, unreadable };

class Session {
public:
    // The game on console, with the settings' seed and pace; the world
    // comes from world at every adventure. The settings' world file is for
    // whoever makes world; the session does not look at it. Until the first
    // adventure is seeded the random numbers are those of firstSeed.
    Session(Console& console, const SessionSettings& settings, WorldSource world, std::uint32_t firstSeed = 1);
    // What is left of the transcript goes to it, its last line finished.
    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Record every seed, world and answer to sink from now on; it outlives
    // the session. With playedBack, the records of a game that goes on or
    // resumes go to it too, as they are played back (JournalSink::
    // playedBack: a recording, which begins with the journal's header and
    // holds the whole game); their lines are passed on in large pieces,
    // each kept for good before the game goes on in the open.
    void recordTo(JournalSink& sink, bool playedBack = false) {
        journals_.push_back(&sink);
        if (playedBack) passedOn_.push_back(&sink);
    }
    // Transcribe to sink from now on; it outlives the session. A screen
    // clear is a form feed on a line of its own; a typed line is shown as
    // it was entered, with its line end. With playedBack, a kept game that
    // goes on is transcribed whole, its text played back unseen as it was
    // first shown, and not the screen drawn again once it has caught up
    // (the page's transcript, which the page saves whole; a playback that
    // does not fit may have passed pieces of its own to it); otherwise from
    // that screen on (a transcript file, which holds the rest).
    void transcribeTo(TranscriptSink& sink, bool playedBack = false) {
        transcript_ = &sink;
        transcribeHeld_ = playedBack;
    }
    // Play records back before the console's answers, pulled one at a time
    // as the game asks for them (a journal as it is read: they stop the
    // program where they are refused or cannot be read on); header's seeds
    // stand for the settings' seed. The session lets go of records once
    // they have stopped, before it records anything: they live until then.
    void playBack(const journal::Header& header, journal::RecordSource& records, Playback how);
    // The same with a reading's records (one with its header, not refused).
    void playBack(const journal::Reading& journal, Playback how);
    // Whether a playback has records left (or, for a recording shown, has
    // not yet ended the input).
    bool playingBack() const { return playing_; }
    // What stopped a playback, and the words for it.
    PlaybackFault playbackFault() const { return fault_; }
    const std::string& playbackFaultText() const { return faultText_; }

    // The screen: text queued, sent, cleared (see Console).
    void write(std::string_view text);
    void write(std::initializer_list<std::string_view> pieces);
    void flush();
    void clearScreen();
    // Hold the game for ms milliseconds, scaled by the pace.
    void pause(int ms);

    // The keys and lines (see Console).
    void flushKeys();
    void waitForKey();
    char readKey();
    std::string readLine(LineUse use);
    std::string readLine() { return readLine(LineUse::command); }

    // Seed the random source for the next adventure: with the settings'
    // seed plus the number of adventures seeded before when there is one,
    // otherwise with the console's calendar time in seconds.
    void seedRandom();
    // The next random number, 0 to 32767.
    virtual int random();

    // Find and read the world file for an adventure.
    WorldFile loadWorld();
    // A message for the player's shell, after the screen's queued text.
    void reportError(std::string_view message);
    // A message for the player's shell that comes while the game is
    // played (keeping that fails), given where it breaks into no screen: as
    // the next screen begins, just after its clear. One that no screen
    // follows is not given (the program's last words say what became of
    // the game).
    void reportBetweenScreens(std::string_view message) { betweenScreens_.append(message); }

    // End the program with this exit status (a screen held back by a
    // playback is drawn first).
    [[noreturn]] void endProgram(int status);

private:
    // The next record of the playback, when the game wants one of kind (and
    // use) and the playback has one; the playback stops the program when
    // its record is of another kind, and a recording shown ends the input
    // at the first answer wanted once its records have run out.
    const journal::Record* replayed(journal::Kind kind, LineUse use = LineUse::command);
    // Going on: the screen held back is drawn, and the game is seen from now on.
    void finishPlayback();
    // The records played back so far, to the sinks that want them.
    void passOn();
    // The playback's next record, read one ahead.
    void takeNext();
    // The playback's records have stopped: the program too, where they
    // were refused or could not be read on.
    void stopWhereUnread();
    [[noreturn]] void stopPlayback(PlaybackFault fault, std::string text);
    // The record to every journal.
    void keep(const journal::Record& record);
    // Text and clears that reach the console, and the transcript.
    void show(std::string_view text);
    void showClear();
    void transcribe(std::string_view text);
    void transcribeClear();
    // The transcript gathered so far, to its sink.
    void passTranscript();

    Console& console_;
    SessionSettings settings_;
    WorldSource world_;
    AdventureRandom random_;

    std::vector<JournalSink*> journals_;
    std::string keptWorld_;  // the world's record, kept with the next one
    TranscriptSink* transcript_ = nullptr;
    bool transcribeHeld_ = false;  // what a playback holds back is transcribed
    std::string transcribed_;     // for the transcript, not yet passed on
    bool transcriptRowOpen_ = false;  // its last line has no line end yet
    std::string betweenScreens_;      // for the player's shell, at the next clear

    std::vector<JournalSink*> passedOn_;  // the journals that get the records played back
    std::string passing_;                 // their lines, not yet passed on

    journal::RecordSource* playback_ = nullptr;  // until its records have stopped
    journal::RecordSource::Stop stopped_ = journal::RecordSource::Stop::end;  // why they did
    std::string stoppedWhy_;
    std::unique_ptr<journal::RecordsOf> ownPlayback_;  // a reading's records
    journal::Record* next_ = nullptr;  // the record that the game takes next: read one ahead, so that
                                       // the last one is known when it is taken
    journal::Record taken_;            // the record taken last
    std::size_t played_ = 0;
    Playback how_ = Playback::goOn;
    bool playing_ = false;
    bool holding_ = false;  // the screen is held back: held_ is what it shows since its last clear
    std::string held_;
    PlaybackFault fault_ = PlaybackFault::none;
    std::string faultText_;
};

}  // namespace torvak
