// The journal held for taking moves back: where a command's place is (an
// empty line and a fight's answer are no commands), what goes with a
// command taken back (everything after it, across an adventure's end),
// putting back in order, and a new answer that makes putting back
// impossible.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/journal.h"
#include "console/move_journal.h"

namespace torvak {
namespace {

using journal::Record;

std::string lineOf(const Record& record) { return journal::recordLine(record); }
std::string command(const std::string& text) { return lineOf(Record::ofLine(text, LineUse::command)); }

// Two adventures: the welcome, an empty line, three commands (a fight's
// answer after the second), the replay question, the next adventure's
// welcome and one command.
struct Game {
    std::string header = journal::headerLine({7u});
    std::string start = lineOf(Record::ofSeed(7)) + lineOf(Record::ofWorld(0x1234, "zelkdata.txt")) +
                        lineOf(Record::ofWait()) + command("");
    std::string d = command("d");
    std::string e = command("e") + lineOf(Record::ofLine("1 6", LineUse::answer));
    std::string quit = command("quit") + lineOf(Record::ofWait()) + lineOf(Record::ofKey('n')) +
                       lineOf(Record::ofWait()) + lineOf(Record::ofKey('y')) + lineOf(Record::ofSeed(8)) +
                       lineOf(Record::ofWorld(0x1234, "zelkdata.txt")) + lineOf(Record::ofWait());
    std::string n = command("n") + command("");

    // The journal up to the place before the k-th command (from 0), and all of it.
    std::string upTo(std::size_t k) const {
        const std::vector<std::string> commands = {d, e, quit, n};
        std::string text = header + start;
        for (std::size_t i = 0; i < k; ++i) text += commands[i];
        return text;
    }
    std::string whole() const { return upTo(4); }
};

// The game played into a move journal record by record, as a session keeps it.
MoveJournal played(const Game& game) {
    MoveJournal moves(game.header);
    const journal::Reading reading = journal::read(game.whole());
    EXPECT_FALSE(reading.refused()) << reading.fault;
    for (const Record& r : reading.records) moves.keep(journal::recordLine(r), journal::isAnswer(r.kind));
    return moves;
}

TEST(MoveJournal, TakesBackToThePlaceBeforeACommandWithAllThatFollowedIt) {
    const Game game;
    for (std::size_t k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        MoveJournal moves = played(game);
        EXPECT_EQ(moves.commands(), 4u) << "an empty line, an answer, a key are no commands";
        ASSERT_TRUE(moves.undo(k));
        EXPECT_EQ(moves.text(), game.upTo(4 - k));
        EXPECT_EQ(moves.commands(), 4 - k);
        EXPECT_EQ(moves.takenBack(), k);
    }
}

TEST(MoveJournal, PutsBackWhatWasTakenBackInItsOrder) {
    const Game game;
    MoveJournal moves = played(game);
    ASSERT_TRUE(moves.undo(1));
    ASSERT_TRUE(moves.undo(2));
    EXPECT_EQ(moves.text(), game.upTo(1));
    ASSERT_TRUE(moves.redo(1));
    EXPECT_EQ(moves.text(), game.upTo(2));
    EXPECT_EQ(moves.takenBack(), 2u);
    ASSERT_TRUE(moves.redo(2));
    EXPECT_EQ(moves.text(), game.whole());
    EXPECT_EQ(moves.commands(), 4u);
    EXPECT_EQ(moves.takenBack(), 0u);
    // Taken back again after it was put back: the same places.
    ASSERT_TRUE(moves.undo(3));
    EXPECT_EQ(moves.text(), game.upTo(1));
}

TEST(MoveJournal, MoreThanThereIsIsRefusedAndChangesNothing) {
    const Game game;
    MoveJournal moves = played(game);
    EXPECT_FALSE(moves.undo(5));
    EXPECT_FALSE(moves.undo(0));
    EXPECT_FALSE(moves.redo(1));
    ASSERT_TRUE(moves.undo(2));
    EXPECT_FALSE(moves.redo(3));
    EXPECT_FALSE(moves.redo(0));
    EXPECT_EQ(moves.text(), game.upTo(2));
    EXPECT_EQ(moves.takenBack(), 2u);
    MoveJournal fresh(game.header + game.start);
    EXPECT_EQ(fresh.commands(), 0u) << "the welcome and an empty line";
    EXPECT_FALSE(fresh.undo(1));
}

TEST(MoveJournal, AnAnswerAfterATakingBackMakesPuttingBackImpossible) {
    const Game game;
    for (const Record& answer :
         {Record::ofLine("s", LineUse::command), Record::ofLine("", LineUse::command), Record::ofWait()}) {
        SCOPED_TRACE(lineOf(answer));
        MoveJournal moves = played(game);
        ASSERT_TRUE(moves.undo(2));
        moves.keep(lineOf(answer), true);
        EXPECT_EQ(moves.takenBack(), 0u);
        EXPECT_FALSE(moves.redo(1));
        EXPECT_EQ(moves.text(), game.upTo(2) + lineOf(answer));
    }
}

TEST(MoveJournal, AGameThatGoesOnOrIsReplacedCountsTheCommandsItHolds) {
    const Game game;
    MoveJournal moves(game.upTo(3));
    EXPECT_EQ(moves.commands(), 3u);
    ASSERT_TRUE(moves.undo(3));
    EXPECT_EQ(moves.text(), game.upTo(0));
    moves.replace(game.whole());
    EXPECT_EQ(moves.takenBack(), 0u) << "a saved place gone to: nothing to put back";
    EXPECT_EQ(moves.commands(), 4u);
    ASSERT_TRUE(moves.undo(1));
    EXPECT_EQ(moves.text(), game.upTo(3));
}

// What a page's Undo and Redo controls hear: the counts once, then each
// time one of them changes, and not for a record that changes neither.
TEST(MoveJournal, TellsTheCountsWhenTheyChange) {
    const Game game;
    MoveJournal moves(game.upTo(2));
    std::vector<std::pair<std::size_t, std::size_t>> told;
    moves.onChange([&](std::size_t made, std::size_t takenBack) { told.emplace_back(made, takenBack); });
    moves.keep(lineOf(Record::ofLine("1 6", LineUse::answer)), true);
    moves.keep(command("look"), true);
    moves.undo(2);
    moves.redo(1);
    moves.keep(lineOf(Record::ofWait()), true);
    moves.replace(game.upTo(1));
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{2, 0}, {3, 0}, {1, 2}, {2, 1}, {2, 0}, {1, 0}};
    EXPECT_EQ(told, expected);
}

// Where a command begins is found again whatever the bytes between two
// commands: a line of 199 bytes that escapes to four times as many, a long
// world's name, commands side by side.
TEST(MoveJournal, CommandsFarApartAndSideBySideAreFoundAgain) {
    const std::string header = journal::headerLine({7u});
    const std::vector<std::string> groups = {
        command(std::string(199, '\x01')),
        command("d") + lineOf(Record::ofWorld(1, std::string(4000, '\xff'))) + lineOf(Record::ofWait()),
        command("e"),
        command("w"),
        command(std::string(199, 'x')),
    };
    MoveJournal moves(header);
    for (const std::string& group : groups) {
        const journal::Reading reading = journal::read(header + group);
        for (const Record& r : reading.records) moves.keep(journal::recordLine(r), true);
    }
    ASSERT_EQ(moves.commands(), groups.size());
    std::string whole = header;
    for (const std::string& group : groups) whole += group;
    EXPECT_EQ(moves.text(), whole);
    for (std::size_t k = groups.size(); k-- > 0;) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(moves.undo(1));
        whole.resize(whole.size() - groups[k].size());
        EXPECT_EQ(moves.text(), whole);
    }
    ASSERT_TRUE(moves.redo(groups.size()));
    EXPECT_EQ(moves.commands(), groups.size());
    ASSERT_TRUE(moves.undo(groups.size()));
    EXPECT_EQ(moves.text(), header);
}

}  // namespace
}  // namespace torvak
