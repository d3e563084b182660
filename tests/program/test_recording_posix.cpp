// Recordings and transcripts on the real program: a recording cut at every
// byte is shown up to its last whole record or refused, a recording that
// does not fit is refused, --replay at a terminal reads no key and keeps
// nothing, --record of a kept game going on holds the whole game, and the
// files named that cannot be written stop the program before it starts.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "console/journal.h"
#include "support/moves.h"
#include "support/pty_child.h"
#include "support/run_program.h"
#include "support/world_lines.h"

namespace torvak {
namespace {

using testing::exitedWith;
using testing::ProgramCall;
using testing::ProgramRun;
using testing::ScratchFolder;

// The program's working folder in most tests here, so the world it plays is the one it finds
// there; a test that needs another world passes its own folder to runIn.
const std::string shipped = TORVAK_SOURCE_DATADIR;

// Both the arguments and the input are taken by value and moved into the call, so a caller can
// reuse its own copies. With no input given, the program gets empty input.
ProgramRun runIn(const std::string& folder, std::vector<std::string> args, std::string input = "") {
    ProgramCall call;
    call.folder = folder;
    call.args = std::move(args);
    call.input = std::move(input);
    return testing::runProgram(call);
}

// The success flag is dropped, so a failed read does not show here; the caller's comparison of the
// text has to catch it.
std::string fileText(const std::string& path) {
    bool ok = false;
    return testing::readWholeFile(path, ok);
}

// A recorded game with fights: its journal, and the game shown from it.
class Recorded : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so every test gets a fresh folder and its own
    // recording. Seed 1 makes the game repeatable for the moves in win.in. Status 1 is the
    // escape's, expected of both the game and its replay; if an assertion here fails, the test
    // body is not run.
    void SetUp() override {
        const testing::Moves moves = testing::readMoves(TORVAK_SOURCE_DIR "/tests/transcripts/win.in");
        ProgramRun played = runIn(shipped, {"--seed", "1", "--pace", "0", "--record", files / "win.journal"},
                                  moves.input());
        ASSERT_EQ(played.code(), 1);
        journal = fileText(files / "win.journal");
        shown = runIn(shipped, {"--replay", files / "win.journal", "--pace", "0"});
        ASSERT_EQ(shown.code(), 1) << shown.err;
        // A short or empty output would make the comparisons of beginnings below prove little.
        ASSERT_GT(shown.out.size(), 5000u);
    }
    ScratchFolder files;
    std::string journal;
    ProgramRun shown;
};

TEST_F(Recorded, CutAtEveryByteItIsShownUpToItsLastWholeRecordOrRefused) {
    // One past the header's newline. A cut at headerEnd - 1 has all the header's text but no
    // newline and still counts as damaged; a cut at headerEnd is a whole header without records
    // and is replayed.
    const std::size_t headerEnd = journal.find('\n') + 1;
    std::size_t lastShown = 0;
    // The whole journal is left out, since SetUp has already replayed it: that run ends with
    // status 1, while every cut past the header runs out of input and ends with 0.
    for (std::size_t cut = 0; cut < journal.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        testing::writeFile(files / "cut.journal", journal.substr(0, cut));
        ProgramRun r = runIn(shipped, {"--replay", files / "cut.journal", "--pace", "0"});
        if (cut < headerEnd) {
            EXPECT_EQ(r.code(), 2);
            EXPECT_EQ(r.err, "torvak: " + files / "cut.journal" + " cannot be replayed: " +
                                 (cut == 0 ? "it is empty" : "its header is damaged") + "\n");
            EXPECT_EQ(r.out, "");
            continue;
        }
        // The game as it was shown, up to the answer after the last whole
        // record, where the input ends.
        ASSERT_EQ(r.code(), 0) << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_TRUE(r.out.ends_with("\n"));
        // The last newline only finishes the line on which the input ran out. In the full game the
        // answer may stand there instead, as in a prompt followed by "d", so with the newline kept
        // the text would not be a beginning of it.
        const std::string part = r.out.substr(0, r.out.size() - 1);
        EXPECT_TRUE(shown.out.starts_with(part));
        EXPECT_GE(part.size(), lastShown) << "a longer recording shows no less";
        // Each answer shows more (a seed or a world shows what follows it
        // only with the answer after it).
        const std::vector<journal::Record> read = journal::read(journal.substr(0, cut)).records;
        // A newline just before the cut means that the last record is whole. With the header alone
        // there are no records, and back() must not be called.
        if (journal[cut - 1] == '\n' && !read.empty() && journal::isAnswer(read.back().kind)) {
            EXPECT_GT(part.size(), lastShown) << "each answer shows more";
        }
        // Holds the length for the cut one byte shorter, so a cut inside a record may equal it,
        // and the byte that completes an answer must exceed it.
        lastShown = part.size();
    }
}

TEST_F(Recorded, ARecordingThatDoesNotFitOrCannotBeReadIsRefused) {
    ScratchFolder other;
    auto lines = testing::shippedLines();
    lines[440] = "rusty sword";
    testing::writeFile(other / "zelkdata.txt", testing::joinLines(lines));
    // The first command record "d" becomes a key record for the same letter, leaving the other
    // records alone. The line number expected below depends on the moves before that command, so a
    // change to the start of win.in can shift it. If no such record exists, replace throws.
    std::string misfit = journal;
    const std::string firstLine = journal::recordLine(journal::Record::ofLine("d", LineUse::command));
    misfit.replace(misfit.find(firstLine), firstLine.size(), journal::recordLine(journal::Record::ofKey('d')));
    testing::writeFile(files / "misfit.journal", misfit);
    struct Case {
        const char* what;
        std::string folder;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"another world", other.path(), {"--replay", files / "win.journal"},
         "the world file zelkdata.txt is not the one the game was played on"},
        {"a record that does not fit", shipped, {"--replay", files / "misfit.journal"},
         "its line 5 holds a key where the game asks for a command line"},
        {"no such file", shipped, {"--replay", files / "none.journal"}, "no such file"},
        {"a folder", shipped, {"--replay", files.path()}, "is a directory"},
        {"not a journal", shipped, {"--replay", TORVAK_SOURCE_DIR "/tests/transcripts/win.in"},
         "its header is damaged"},
    };
    // The path must stay the second argument of each case, because the expected message is built
    // from c.args[1]; err holds only the reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun r = runIn(c.folder, c.args);
        EXPECT_EQ(r.code(), 2);
        EXPECT_EQ(r.err, "torvak: " + c.args[1] + " cannot be replayed: " + c.err + "\n");
    }
    EXPECT_EQ(fileText(files / "misfit.journal"), misfit) << "a recording refused stays as it is";
}

TEST_F(Recorded, AtATerminalTheRecordingIsShownReadingNoKeyAndKeepingNothing) {
    ScratchFolder state;
    testing::PtyChild game =
        testing::programOnATerminal(shipped, {"--replay", files / "win.journal", "--pace", "0"}, "xterm", state.path());
    ASSERT_TRUE(game.started());
    // Were this taken as a command, the game would end by quitting; the BRAVO and the missing "be
    // a quitter" below show that the recording alone was followed.
    game.type("quit\r");  // read by nothing
    EXPECT_TRUE(exitedWith(game.finish(), 1)) << game.screen();
    EXPECT_NE(game.screen().find("           BRAVO!\r\n"), std::string::npos);
    EXPECT_EQ(game.screen().find("be a quitter"), std::string::npos);
    EXPECT_TRUE(testing::sameSettings(game.settings(), game.before()));
    EXPECT_FALSE(std::filesystem::exists(state / "torvak")) << "no kept game";
}

// The world with CR LF line ends, as the Windows packages ship it, is the
// same world: a recording made on it is shown on the LF one, and the other
// way round, with the same screens.
TEST_F(Recorded, IsShownOnTheSameWorldWithOtherLineEnds) {
    std::string crLf;
    for (char c : fileText(shipped + "/zelkdata.txt")) crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ScratchFolder windows;
    testing::writeFile(windows / "zelkdata.txt", crLf);
    ProgramRun there = runIn(windows.path(), {"--replay", files / "win.journal", "--pace", "0"});
    EXPECT_EQ(there.code(), 1) << there.err;
    EXPECT_TRUE(there.out == shown.out) << there.err;

    const testing::Moves moves = testing::readMoves(TORVAK_SOURCE_DIR "/tests/transcripts/win.in");
    ProgramRun played = runIn(windows.path(), {"--seed", "1", "--pace", "0", "--record", files / "crlf.journal"},
                              moves.input());
    ASSERT_EQ(played.code(), 1) << played.err;
    EXPECT_EQ(fileText(files / "crlf.journal"), journal) << "the same journal, byte for byte";
    ProgramRun back = runIn(shipped, {"--replay", files / "crlf.journal", "--pace", "0"});
    EXPECT_EQ(back.code(), 1) << back.err;
    EXPECT_TRUE(back.out == shown.out) << back.err;
}

TEST(Recording, OfAKeptGameGoingOnHoldsTheWholeGame) {
    ScratchFolder state, files;
    {
        // SIGKILL cannot be caught, so the game gets no chance to write anything on its way out:
        // what the files hold afterwards was written by the time the prompt appeared.
        testing::PtyChild first = testing::programOnATerminal(shipped, {"--seed", "1", "--pace", "0", "--record",
                                                                        files / "first.journal"},
                                                              "xterm", state.path());
        ASSERT_TRUE(first.waitFor("(press any key)\r\n"));
        first.type("k");
        ASSERT_TRUE(first.waitFor("What do you want to do? "));
        ::kill(first.pid(), SIGKILL);
        first.finish();
    }
    std::string kept;
    // The file's name is not known here, so the folder is searched; with several entries the last
    // one read would win. A missing folder makes the iterator throw.
    for (const auto& entry : std::filesystem::directory_iterator(state / "torvak")) kept = fileText(entry.path());
    EXPECT_EQ(fileText(files / "first.journal"), kept) << "the recording is the journal";
    // The same state folder makes this run go on with the kept game, which is why no seed is given
    // and no key is typed before the prompt.
    testing::PtyChild next = testing::programOnATerminal(shipped, {"--pace", "0", "--record", files / "whole.journal"},
                                                         "xterm", state.path());
    ASSERT_TRUE(next.waitFor("What do you want to do? "));
    const std::size_t typed = next.screen().size();
    next.type("d\r");
    ASSERT_TRUE(next.waitFor("You stumble", typed));
    // Searching from the reply on skips earlier prompts, so Ctrl-D is typed only once the turn is
    // over and the game asks again.
    ASSERT_TRUE(next.waitFor("What do you want to do? ", next.screen().find("You stumble", typed)));
    next.type("\x04");
    EXPECT_TRUE(exitedWith(next.finish(), 0)) << next.screen();
    const std::string whole = fileText(files / "whole.journal");
    EXPECT_TRUE(whole.starts_with(kept));
    // The command is the last record: the end of the input adds none after it.
    EXPECT_TRUE(whole.ends_with(journal::recordLine(journal::Record::ofLine("d", LineUse::command))));
    ProgramRun shown = runIn(shipped, {"--replay", files / "whole.journal", "--pace", "0"});
    EXPECT_EQ(shown.code(), 0);
    EXPECT_NE(shown.out.find("What do you want to do? d\nYou stumble on the ladder"), std::string::npos) << shown.out;
}

TEST(Recording, AFileThatCannotBeWrittenStopsTheProgramBeforeItStarts) {
    ScratchFolder files;
    for (const char* option : {"--record", "--transcript"}) {
        // The folder in the path does not exist, so opening the file fails whichever option names
        // it.
        const std::string path = files / "no folder/game";
        ProgramRun r = runIn(shipped, {option, path}, "\n");
        EXPECT_EQ(r.code(), 2) << option;
        EXPECT_EQ(r.out, "") << option;
        // The third character tells the options apart: 'r' in --record, 't' in --transcript.
        EXPECT_EQ(r.err, std::string("torvak: cannot write the ") + (option[2] == 'r' ? "recording" : "transcript") +
                             " " + path + ": No such file or directory\n");
    }
}

// A file named twice, so that one would be written over the other, is
// refused before anything is written, as cat refuses "input file is output
// file": by the same file (a link to it, another way to its name), or by
// one name that the system resolves the same where no file is there yet.
TEST(Recording, AFileNamedTwiceIsRefusedBeforeAnythingIsWritten) {
    ScratchFolder files;
    testing::writeFile(files / "zelkdata.txt", fileText(shipped + "/zelkdata.txt"));
    ASSERT_EQ(::symlink((files / "zelkdata.txt").c_str(), (files / "link.txt").c_str()), 0);
    std::filesystem::create_directories(files / "sub/deeper");
    ASSERT_EQ(::symlink((files / "sub/deeper").c_str(), (files / "here").c_str()), 0);
    testing::writeFile(files / "old.journal", "a recording\n");
    struct Case {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--record", "zelkdata.txt"}, "--record names the world file: zelkdata.txt"},
        {{"--transcript", "./zelkdata.txt"}, "--transcript names the world file: ./zelkdata.txt"},
        {{"--record", "link.txt"}, "--record names the world file: link.txt"},
        {{"--world", "sub/../zelkdata.txt", "--transcript", "zelkdata.txt"},
         "--transcript names the world file: zelkdata.txt"},
        {{"--record", "game.journal", "--transcript", "game.journal"},
         "--record and --transcript name one file: game.journal"},
        {{"--record", "here/../game.journal", "--transcript", "sub/game.journal"},
         "--record and --transcript name one file: here/../game.journal"},
        {{"--replay", "old.journal", "--transcript", "old.journal"},
         "--transcript names the recording that --replay plays: old.journal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        ProgramRun r = runIn(files.path(), c.args, "x\nhelp\n");
        EXPECT_EQ(r.code(), 2);
        EXPECT_EQ(r.err, "torvak: " + c.said + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(fileText(files / "zelkdata.txt"), fileText(shipped + "/zelkdata.txt")) << "the castle is there";
        EXPECT_EQ(fileText(files / "old.journal"), "a recording\n");
        EXPECT_FALSE(std::filesystem::exists(files / "game.journal"));
        EXPECT_FALSE(std::filesystem::exists(files / "sub/game.journal"));
    }
    // Two files of one name in two folders are two files.
    ProgramRun two = runIn(files.path(), {"--seed", "1", "--record", "sub/zelkdata.txt", "--pace", "0"}, "x\n");
    EXPECT_EQ(two.code(), 0) << two.err;
}

// A kept game in the folder of kept games under state: the welcome's key
// at a terminal, then each of the lines, each answered with the prompt
// (and the words before it), then a kill.
void keptGameIn(const std::string& state, const std::vector<std::pair<std::string, std::string>>& lines = {}) {
    testing::PtyChild first = testing::programOnATerminal(shipped, {"--seed", "1", "--pace", "0"}, "xterm", state);
    ASSERT_TRUE(first.waitFor("(press any key)\r\n"));
    first.type("k");
    ASSERT_TRUE(first.waitFor("What do you want to do? "));
    for (const auto& [line, answer] : lines) {
        first.type(line + "\r");
        ASSERT_TRUE(first.waitFor(answer + "What do you want to do? ")) << line;
    }
    ::kill(first.pid(), SIGKILL);
    first.finish();
}

// --record naming the kept game's own journal would write every record
// into it twice: refused, and the kept game stays as it was.
TEST(Recording, OfTheKeptGamesOwnJournalIsRefused) {
    ScratchFolder state;
    ASSERT_NO_FATAL_FAILURE(keptGameIn(state.path()));
    std::string journal;
    for (const auto& entry : std::filesystem::directory_iterator(state / "torvak")) journal = entry.path().string();
    const std::string kept = fileText(journal);
    testing::PtyChild twice =
        testing::programOnATerminal(shipped, {"--pace", "0", "--record", journal}, "xterm", state.path());
    EXPECT_TRUE(exitedWith(twice.finish(), 2));
    EXPECT_NE(twice.screen().find("torvak: --record names the kept game's journal: " + journal + "\r\n"),
              std::string::npos)
        << twice.screen();
    EXPECT_EQ(fileText(journal), kept);
}

// The kept game's journal and its saved places are the player's whatever
// this run's input: a run with piped input keeps no game of its own, yet a
// --record or --transcript that names one of them would write into the
// game that another start goes on with (a transcript added to its end
// damages it, and the next start sets it aside). Refused, and both stay as
// they were.
TEST(Recording, IntoAKeptGameOrASavedPlaceIsRefusedWhateverTheInput) {
    ScratchFolder state;
    ASSERT_NO_FATAL_FAILURE(keptGameIn(state.path(), {{"/save spot", "Saved as spot.\r\n"}}));
    std::string journal, place;
    for (const auto& entry : std::filesystem::directory_iterator(state / "torvak")) {
        (entry.path().string().ends_with("@spot") ? place : journal) = entry.path().string();
    }
    ASSERT_FALSE(journal.empty());
    ASSERT_FALSE(place.empty());
    const std::string kept = fileText(journal);
    const std::string saved = fileText(place);
    const std::vector<std::string> cases[] = {
        {"--transcript", journal},
        {"--record", journal},
        {"--restore", "spot", "--transcript", place},
        {"--transcript", place},
    };
    for (const std::vector<std::string>& named : cases) {
        SCOPED_TRACE(named[0] + " " + named[1]);
        ProgramCall call;
        call.folder = shipped;
        call.args = {"--pace", "0"};
        call.args.insert(call.args.end(), named.begin(), named.end());
        call.input = "x\nlook\n";
        call.env = {{"XDG_STATE_HOME", state.path()}};
        ProgramRun r = testing::runProgram(call);
        EXPECT_EQ(r.code(), 2) << r.err;
        EXPECT_TRUE(r.out.empty()) << "no game is played";
        EXPECT_EQ(fileText(journal), kept) << "the kept game as it was";
        EXPECT_EQ(fileText(place), saved) << "the saved place as it was";
        testing::writeFile(journal, kept);
        testing::writeFile(place, saved);
    }
}

// The transcript of a recording shown is the transcript of the game as it
// was played, byte for byte, whatever answer its input ended at: a key
// wait (the welcome's, the replay question's), a key, a command.
TEST(Transcript, OfARecordingShownIsTheGamesOwnWhereverItsInputEnded) {
    const char* inputs[] = {"", "x\n", "x\nd\n", "x\nd\nquit\n", "x\nd\nquit\nn\n", "x\nd\nquit\nn\ny\n"};
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        ScratchFolder files;
        ProgramRun played = runIn(shipped,
                                  {"--seed", "1", "--pace", "0", "--record", files / "game.journal", "--transcript",
                                   files / "played.txt"},
                                  input);
        EXPECT_EQ(played.code(), 0) << played.err;
        ProgramRun shown = runIn(shipped, {"--replay", files / "game.journal", "--pace", "0", "--transcript",
                                           files / "shown.txt"});
        EXPECT_EQ(shown.code(), 0) << shown.err;
        ASSERT_FALSE(fileText(files / "played.txt").empty());
        EXPECT_EQ(fileText(files / "shown.txt"), fileText(files / "played.txt"));
    }
}

TEST(Transcript, IsAddedToTheEndOfTheFile) {
    ScratchFolder files;
    testing::writeFile(files / "log.txt", "before\n");
    for (int run = 0; run < 2; ++run) {
        // The first line answers the welcome's key wait and the second is the command; then the
        // input ends, hence status 0. The fixed seed makes both runs print the same.
        ProgramRun r = runIn(shipped, {"--seed", "1", "--pace", "0", "--transcript", files / "log.txt"}, "x\nhelp\n");
        EXPECT_EQ(r.code(), 0);
    }
    const std::string log = fileText(files / "log.txt");
    EXPECT_TRUE(log.starts_with("before\n\f\n\nPlease stand by...\n"));
    // Skips the 7 characters of "before\n". What remains is both runs, so its two halves must be
    // equal; a second run that overwrote the first would fail here or at the check above.
    const std::string once = log.substr(7);
    EXPECT_EQ(once.substr(0, once.size() / 2), once.substr(once.size() / 2));
    EXPECT_NE(once.find("What do you want to do? help\nNO HELP FOR MORTALS"), std::string::npos);
}

}  // namespace
}  // namespace torvak
