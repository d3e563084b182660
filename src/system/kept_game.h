// The game kept at the terminal: one journal (console/journal.h) for each
// world file, in the folder of kept games (journal_file.h: stateFolder),
// named after the world file's base name and a digest of its full path, so
// that a person can tell them apart and two files of the same name in two
// folders keep two games. A new start on the same world file goes on with
// its game; a second start while the first runs is refused; the escape
// takes the game away.
//
// The journal of a new game is made with its first record; one that
// replaces a kept game (--new) only once the new game takes its first
// answer, so that the kept game stays as it was until then.
#pragma once

#include <string>
#include <string_view>

#include "console/journal.h"
#include "console/session.h"
#include "system/journal_file.h"

namespace torvak {

// The file name of the kept game of the world file at fullPath (a full
// path): "NAME-DIGEST.journal", where NAME is the file's base name in
// letters, digits, '.', '-' and '_' (any other byte an '_', at most 40 of
// them) and DIGEST eight hexadecimal digits of the full path's digest.
std::string keptGameName(std::string_view fullPath);

// The name a refused journal at path is moved aside to when nothing has
// that name yet: path + ".damaged", then ".damaged-2" and so on.
std::string asideName(const std::string& path, int attempt);

class KeptGame : public JournalSink {
public:
    enum class State {
        fresh,       // a new game: none is kept, or --new replaces the kept one
        goesOn,      // a game is kept (reading()): it goes on
        busy,        // another game runs on it: refused
        refused,     // its journal is refused (fault() says why): to be moved aside
        cannotKeep,  // the folder or the journal cannot be used (fault()): the game plays, unkept
    };

    // The kept game of the world file at worldPath (a full path): the folder
    // is made, the lock taken and the journal read. afresh (--new): a kept
    // game is not played back, and is replaced at the new game's first
    // answer. A new journal begins with header.
    KeptGame(const std::string& worldPath, bool afresh, const journal::Header& header);

    State state() const { return state_; }
    // The journal's path (empty when no folder could be named).
    const std::string& path() const { return path_; }
    // What was read of a game that goes on, and its whole text.
    const journal::Reading& reading() const { return reading_; }
    std::string_view keptText() const { return std::string_view(text_).substr(0, reading_.wholeBytes); }
    // Why the journal is refused or the game cannot be kept.
    const std::string& fault() const { return fault_; }

    // Whether the file holds this game now.
    bool holdsGame() const { return holds_; }
    // Whether keeping stopped (fault() says why): the folder or the journal
    // could not be written.
    bool failed() const { return state_ == State::cannotKeep || failed_; }

    // The journal moved aside, for good: the name it has now, or empty (and
    // fault() says why).
    std::string moveAside();
    // The game is over (the escape): nothing is kept any more. False (and
    // fault() says why) when the journal could not be removed.
    bool remove();

    void keep(std::string_view lines, bool answer) override;

private:
    // The game cannot be kept from the start; keeping stops.
    void cannotKeep(std::string fault);
    void fail(std::string fault);

    State state_ = State::fresh;
    std::string path_;
    GameLock lock_;
    std::string header_;
    std::string text_;
    journal::Reading reading_;
    JournalFile file_;
    std::string pending_;     // a new game's records before its first answer
    bool replacing_ = false;  // a new game replaces the kept one at its first answer
    std::string fault_;
    bool holds_ = false;
    bool failed_ = false;
};

// The words for the player's shell when a game stops that is kept at path,
// and when a game could not be kept.
std::string keptNotice(const std::string& path);
std::string unkeptNotice(const std::string& fault);

}  // namespace torvak
