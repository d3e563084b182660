// The game's journal (journal.h) as it stands, for taking moves back and
// playing them again. A move is a command: a command line that is not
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
// The journal is held where the game is kept (held_journal.h: the kept
// game's store, or memory for a game that keeps none); the move journal
// holds only where each command begins, a byte or two for each, and the
// groups taken back. A sink of the session's, with the records played back
// too (Session::recordTo with playedBack), it notes the commands as the
// journal grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/held_journal.h"
#include "console/session.h"

namespace torvak {

// A journal held in memory, for a game that keeps none; a sink of the
// session's with the records played back.
class MemoryJournal : public JournalSink, public HeldJournal {
public:
    // A journal's header and whole records.
    explicit MemoryJournal(std::string soFar);

    void keep(std::string_view lines, bool answer) override;
    const journal::Header& header() const override { return header_; }
    std::unique_ptr<journal::TextSource> heldText() override;
    void cutTo(std::uint64_t bytes, std::string_view more) override;
    journal::RecordSource& records() override;

private:
    std::string text_;
    journal::Header header_;
    std::unique_ptr<journal::TextSource> read_;  // for a playback, since the last cut
    std::unique_ptr<journal::Reader> reader_;
};

class MoveJournal : public JournalSink {
public:
    // The game whose journal held holds: its commands are noted as its
    // records come, those played back included.
    explicit MoveJournal(HeldJournal& held);
    // The game so far in memory: a journal's header and whole records (a
    // new game's header, a game that goes on, a journal given), held here.
    explicit MoveJournal(std::string_view soFar);
    MoveJournal(MoveJournal&&) = default;

    // Every record the game takes: a game that goes on from here has gone
    // another way than the commands taken back.
    void keep(std::string_view lines, bool answer) override;
    // The records of a playback: the game as it was.
    void playedBack(std::string_view lines) override;

    // The journal as the game now stands, whole.
    std::string text() const { return heldWhole(held_); }
    // The journal's text as the game now stands, a piece at a time.
    std::unique_ptr<journal::TextSource> pieces() const { return held_.heldText(); }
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
    // The journal as it now stands is about to be played back from its
    // start: its commands are noted anew as they come (those taken back
    // stay).
    void playsAgain();

    // Told the counts of commands and of commands taken back whenever
    // either changes, and once now (a page's Undo and Redo controls).
    void onChange(std::function<void(std::size_t commands, std::size_t takenBack)> changed);

private:
    // Where the commands begin, in the order they came: each as the bytes
    // from the one before, seven bits a byte, the last byte of each without
    // its high bit.
    class Places {
    public:
        void push(std::uint64_t at);
        std::uint64_t pop();
        std::size_t size() const { return count_; }
        void clear();

    private:
        std::vector<unsigned char> steps_;
        std::uint64_t last_ = 0;
        std::size_t count_ = 0;
    };

    // The commands that begin in lines, which begin at at.
    void noteCommands(std::string_view lines, std::uint64_t at);
    void tell();

    std::unique_ptr<MemoryJournal> own_;  // the game in memory, where it is held here
    HeldJournal& held_;
    std::uint64_t size_ = 0;              // the journal's bytes as it now stands
    Places commands_;
    std::vector<std::string> takenBack_;  // a group for each command; the next to put back last
    std::function<void(std::size_t, std::size_t)> changed_;
    std::size_t toldCommands_ = 0, toldTakenBack_ = 0;
};

}  // namespace torvak
