// The game's journal (journal.h) as it stands, held for taking moves back
// and playing them again. A move is a command: a command line that is not
// empty (an empty line only gives the prompt again, and goes with the
// command before it). The place before a command is the journal up to that
// command's record, not including it; taking the command back cuts the
// journal there, and everything the game asked for after it goes with it
// (a fight's answers, the replay question's keys, the next adventure's
// seed and world and its welcome's key). Played back, the journal so cut
// is the game at that command's prompt, its random source included.
//
// What is taken back stays, one group of records for each command, until
// the game takes an answer of its own: it can be put back (redo) as long
// as the journal has not gone another way.
//
// The journal is held here once, as its lines: a sink of the session's, it
// grows with every record that the game takes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/session.h"

namespace torvak {

class MoveJournal : public JournalSink {
public:
    // The game so far: a journal's header and whole records (a new game's
    // header, the kept game that goes on, a journal given).
    explicit MoveJournal(std::string_view soFar) { replace(std::string(soFar)); }

    // Every record the game takes: a game that goes on from here has gone
    // another way than the commands taken back.
    void keep(std::string_view lines, bool answer) override;

    // The journal as the game now stands.
    const std::string& text() const { return text_; }
    // The commands that can be taken back, and put back.
    std::size_t commands() const { return commands_.size(); }
    std::size_t takenBack() const { return takenBack_.size(); }

    // The last n commands (n from 1) taken back, with all that followed
    // them; nothing when there are fewer than n.
    bool undo(std::size_t n);
    // The first n commands of those taken back put back, in their order;
    // nothing when fewer than n are taken back.
    bool redo(std::size_t n);
    // The game is another one from now on (a saved place gone to): journal
    // in place of this one, nothing taken back.
    void replace(std::string journal);

    // Told the counts of commands and of commands taken back whenever
    // either changes, and once now (a page's Undo and Redo controls).
    void onChange(std::function<void(std::size_t commands, std::size_t takenBack)> changed);

private:
    // The commands that begin in the lines of the journal from at on.
    void noteCommands(std::size_t at);
    void tell();

    std::string text_;
    std::vector<std::size_t> commands_;   // where the record of each command begins
    std::vector<std::string> takenBack_;  // a group for each command; the next to put back last
    std::function<void(std::size_t, std::size_t)> changed_;
    std::size_t toldCommands_ = 0, toldTakenBack_ = 0;
};

}  // namespace torvak
