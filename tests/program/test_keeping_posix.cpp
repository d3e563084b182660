// Every game kept, on the real program at a terminal: each way out (a
// SIGKILL, a hangup, SIGTERM, Ctrl-C, Ctrl-D) in each state the game waits
// in (the welcome's key, a command prompt with a line half typed, a fight's
// question, the replay question, a pause); after a new start the screen is
// the one the game showed, and the answers that follow give, byte for byte,
// what an uninterrupted game of the same seed gives. Then the faults: a
// world file changed or gone, a damaged or unknown journal, one that does
// not fit the game, a folder that cannot be written, a second game; --new,
// --no-save, the escape, and a kept journal cut at every byte.
#include <gtest/gtest.h>

#include <csignal>

#include <sched.h>
#include <sys/mount.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/journal.h"
#include "support/model_screen.h"
#include "support/pty_child.h"
#include "support/run_program.h"
#include "support/world_lines.h"
#include "system/file_store.h"

namespace torvak {
namespace {

using testing::exitedWith;
using testing::killedBy;
using testing::PtyChild;
using testing::ScratchFolder;

const std::string shipped = TORVAK_SOURCE_DATADIR;
const std::string prompt = "What do you want to do? ";

// Where the game waits for an answer: the ends of its prompts, and of the
// replay question's "n".
const std::vector<std::string> waits = {prompt, "with (2)? ", "play again?(y/n)", "(press any key)\r\n",
                                        "please?\r\n"};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The screen that the program's output shows: its rows since the last
// clear, as a terminal of 80 columns draws them.
std::string screenOf(std::string_view output) {
    testing::ModelScreen screen(80);
    if (!screen.play(output)) return "(the model fails: " + screen.why() + ")";
    return screen.text();
}

// The game at a terminal, on the shipped world, with its own folder of kept
// games (shared by the runs of one test).
struct Play {
    Play(const std::string& state, std::vector<std::string> args, const std::string& folder = shipped)
        : child(testing::programOnATerminal(folder, std::move(args), "xterm", state)) {}

    // Type keys, then read until the game waits again (one of waits after
    // what was there before): the output's length then, or npos.
    std::size_t answer(const std::string& keys) {
        const std::size_t from = child.screen().size();
        child.type(keys);
        return settle(from);
    }
    // The game waits once its output ends with a prompt and nothing more
    // comes.
    std::size_t settle(std::size_t from = 0) {
        const long long end = testing::nowMs() + testing::timeoutMs;
        while (testing::nowMs() < end) {
            const std::string_view out = std::string_view(child.screen()).substr(from);
            bool waiting = false;
            for (const std::string& w : waits) waiting = waiting || out.ends_with(w);
            if (child.readMore(waiting ? 50 : 100)) continue;
            if (waiting) return child.screen().size();
        }
        return std::string::npos;
    }

    PtyChild child;
};

// Where the game is when it is interrupted: the answers that bring it
// there, keys typed after them that are no answer yet, its pace, and the
// answers that follow once it goes on.
struct State {
    const char* name;
    std::vector<std::string> before;
    std::string halfTyped;
    bool inAPause;  // at the real pace, in the pause after the last answer's reply
    std::vector<std::string> after;
};

const State states[] = {
    {"WelcomesKey", {}, "", false, {"k", "d\r", "e\r", "1 6\r", "e\r"}},
    {"PromptWithAHalfTypedLine", {"k"}, "go no", false, {"d\r", "e\r", "1 6\r", "quit\r", "n", "y"}},
    {"FightsQuestion", {"k", "d\r", "e\r"}, "", false, {"1 6\r", "e\r", "fight goblin\r", "1 5\r"}},
    {"ReplayQuestion", {"k", "quit\r"}, "", false, {"n", "y", "k", "d\r", "e\r"}},
    {"Pause", {"k", "zap rat\r"}, "", true, {"d\r", "e\r", "1 6\r"}},
};

enum class Way { kill, hangUp, term, ctrlC, ctrlD };

struct WayOut {
    Way way;
    const char* name;
    bool notice;  // standard error says that the game is kept
};

const WayOut waysOut[] = {
    {Way::kill, "SIGKILL", false}, {Way::hangUp, "Hangup", false}, {Way::term, "SIGTERM", true},
    {Way::ctrlC, "CtrlC", true},   {Way::ctrlD, "CtrlD", true},
};

struct Case {
    State state;
    WayOut wayOut;
};

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const State& s : states)
        for (const WayOut& w : waysOut)
            // Keys pressed in a pause are thrown away at the next prompt:
            // Ctrl-D there is no way out.
            if (!(w.way == Way::ctrlD && s.inAPause)) cases.push_back({s, w});
    return cases;
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.state.name << ", " << c.wayOut.name; }

class EveryWayOut : public ::testing::TestWithParam<Case> {};

TEST_P(EveryWayOut, KeepsTheGameAndANewStartGoesOnWithTheSameGame) {
    const Case& c = GetParam();
    const std::vector<std::string> seeded = {"--seed", "1", "--pace", c.state.inAPause ? "100" : "0"};
    ScratchFolder state;

    // The game uninterrupted, to the same point and on.
    Play whole(testing::freshStateFolder(), {"--seed", "1", "--pace", "0"});
    ASSERT_NE(whole.settle(), std::string::npos) << whole.child.screen();
    for (const std::string& keys : c.state.before) ASSERT_NE(whole.answer(keys), std::string::npos) << keys;
    const std::size_t there = whole.child.screen().size();
    const std::string screenThere = screenOf(whole.child.screen());
    for (const std::string& keys : c.state.after) ASSERT_NE(whole.answer(keys), std::string::npos) << keys;
    const std::string onFromThere = whole.child.screen().substr(there);
    ASSERT_GT(onFromThere.size(), 200u) << "a game follows";

    // The game interrupted there.
    {
        Play first(state.path(), seeded);
        ASSERT_NE(first.settle(), std::string::npos) << first.child.screen();
        for (std::size_t i = 0; i < c.state.before.size(); ++i) {
            if (i + 1 < c.state.before.size() || !c.state.inAPause) {
                ASSERT_NE(first.answer(c.state.before[i]), std::string::npos) << c.state.before[i];
                continue;
            }
            // The echo, then the reply: its pause has begun.
            const std::size_t from = first.child.screen().size();
            first.child.type(c.state.before[i]);
            ASSERT_TRUE(first.child.waitFor("zap rat\r\n", from)) << first.child.screen();
            const std::size_t echo = first.child.screen().find("zap rat\r\n", from);
            ASSERT_TRUE(first.child.waitFor(" zap rat\r\n", echo + 1)) << first.child.screen();
        }
        if (!c.state.inAPause) {
            EXPECT_EQ(screenOf(first.child.screen()), screenThere);
        }
        if (!c.state.halfTyped.empty()) {
            first.child.type(c.state.halfTyped);
            ASSERT_TRUE(first.child.waitFor(prompt + c.state.halfTyped)) << first.child.screen();
        }
        const std::size_t before = first.child.screen().size();
        int status = -1;
        switch (c.wayOut.way) {
            case Way::kill:
                ::kill(first.child.pid(), SIGKILL);
                EXPECT_TRUE(killedBy(status = first.child.finish(), SIGKILL));
                break;
            case Way::hangUp:
                first.child.hangUp();
                EXPECT_TRUE(killedBy(status = first.child.finish(), SIGHUP));
                break;
            case Way::term:
                ::kill(first.child.pid(), SIGTERM);
                EXPECT_TRUE(killedBy(status = first.child.finish(), SIGTERM));
                break;
            case Way::ctrlC:
                first.child.type("\x03");
                EXPECT_TRUE(killedBy(status = first.child.finish(), SIGINT));
                break;
            case Way::ctrlD:
                first.child.type(c.state.halfTyped.empty() ? "\x04" : "\x15\x04");
                EXPECT_TRUE(exitedWith(status = first.child.finish(), 0));
                break;
        }
        const bool noticed = first.child.screen().find("torvak: the game is kept in " + state.path(), before) !=
                             std::string::npos;
        EXPECT_EQ(noticed, c.wayOut.notice) << first.child.screen().substr(before);
    }

    // A new start on the same world file, with no seed of its own: the
    // screen as it was, then the game from there.
    Play next(state.path(), {"--pace", "0"});
    ASSERT_NE(next.settle(), std::string::npos) << next.child.screen();
    EXPECT_EQ(screenOf(next.child.screen()), screenThere) << next.child.screen();
    const std::size_t resumed = next.child.screen().size();
    for (const std::string& keys : c.state.after) ASSERT_NE(next.answer(keys), std::string::npos) << keys;
    EXPECT_EQ(next.child.screen().substr(resumed), onFromThere);
}

INSTANTIATE_TEST_SUITE_P(StatesAndWays, EveryWayOut, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string("At") + info.param.state.name + "_" + info.param.wayOut.name;
                         });

// The journal of the one game kept in the state folder.
std::string keptJournalIn(const std::string& state) {
    for (const auto& entry : std::filesystem::directory_iterator(state + "/torvak"))
        if (entry.path().extension() == ".journal") return entry.path().string();
    return {};
}
std::string keptJournalIn(const ScratchFolder& state) { return keptJournalIn(state.path()); }

// A game played to its first prompt and a command, then killed.
std::string keptGame(const std::string& state, const std::string& folder = shipped,
                     std::vector<std::string> args = {"--pace", "0"}) {
    Play game(state, std::move(args), folder);
    game.settle();
    game.answer("k");
    game.answer("help\r");
    ::kill(game.child.pid(), SIGKILL);
    game.child.finish();
    return game.child.screen();
}

TEST(KeptGame, GoingOnTheCommandsTypedBeforeAreInTheHistory) {
    ScratchFolder state;
    keptGame(state.path());
    Play next(state.path(), {"--pace", "0"});
    ASSERT_NE(next.settle(), std::string::npos);
    next.child.type("\x1b[A");
    EXPECT_TRUE(next.child.waitFor(prompt + "help")) << next.child.screen();
}

TEST(KeptGame, AWorldFileThatChangedOrWentAwayLeavesTheKeptGameAsItWas) {
    ScratchFolder folder, state;
    testing::writeFile(folder / "castle.txt", testing::joinLines(testing::shippedLines()));
    keptGame(state.path(), folder.path(), {"--pace", "0", "--world", "castle.txt"});
    const std::string journal = keptJournalIn(state);
    const std::string kept = fileText(journal);
    ASSERT_FALSE(kept.empty());

    auto lines = testing::shippedLines();
    lines[440] = "rusty sword";  // the first object's name
    testing::writeFile(folder / "castle.txt", testing::joinLines(lines));
    Play changed(state.path(), {"--world", "castle.txt"}, folder.path());
    EXPECT_TRUE(exitedWith(changed.child.finish(), 2));
    EXPECT_NE(changed.child.screen().find("torvak: the world file castle.txt is not the one the game was played on; "
                                          "the game kept in " +
                                          journal + " stays as it was (--new starts a new game)\r\n"),
              std::string::npos)
        << changed.child.screen();
    EXPECT_EQ(changed.child.screen().find("\x1b[2J"), std::string::npos) << "nothing was drawn";
    EXPECT_EQ(fileText(journal), kept);

    std::filesystem::remove(folder / "castle.txt");
    Play gone(state.path(), {"--world", "castle.txt"}, folder.path());
    EXPECT_TRUE(exitedWith(gone.child.finish(), 2));
    EXPECT_NE(gone.child.screen().find("torvak: castle.txt: no such file"), std::string::npos) << gone.child.screen();
    EXPECT_EQ(fileText(journal), kept);

    testing::writeFile(folder / "castle.txt", testing::joinLines(testing::shippedLines()));
    Play back(state.path(), {"--world", "castle.txt", "--pace", "0"}, folder.path());
    ASSERT_NE(back.settle(), std::string::npos);
    EXPECT_NE(screenOf(back.child.screen()).find("NO HELP FOR MORTALS"), std::string::npos) << "it goes on";
}

TEST(KeptGame, AJournalThatCannotBeUsedIsMovedAsideAndTheNextStartBeginsANewGame) {
    struct Case {
        const char* what;
        std::string (*spoil)(const std::string& kept);
        std::string why;
    } cases[] = {
        {"a damaged line",
         [](const std::string& kept) {
             std::string spoilt = kept;
             spoilt[kept.find('\n') + 3] ^= 0x20;
             return spoilt;
         },
         "line 2 is damaged"},
        {"an unknown version",
         [](const std::string& kept) {
             std::string body = "torvak-journal 2 seeds clock";
             char check[9];
             std::snprintf(check, sizeof check, "%08x", journal::crc32(body));
             return body + " " + check + "\n" + kept.substr(kept.find('\n') + 1);
         },
         "it is of version 2, and this torvak reads version 1"},
        {"a record that does not fit the game",
         [](const std::string& kept) {
             const std::string wait = journal::recordLine(journal::Record::ofWait());
             return kept.substr(0, kept.find(wait)) + journal::recordLine(journal::Record::ofKey('k')) +
                    kept.substr(kept.find(wait) + wait.size());
         },
         "its line 4 holds a key where the game asks for a key wait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder state;
        keptGame(state.path());
        const std::string journal = keptJournalIn(state);
        const std::string spoilt = c.spoil(fileText(journal));
        testing::writeFile(journal, spoilt);
        Play refused(state.path(), {"--pace", "0"});
        EXPECT_TRUE(exitedWith(refused.child.finish(), 2));
        EXPECT_NE(refused.child.screen().find("torvak: the kept game " + journal + " cannot be used: " + c.why +
                                              "; it is moved aside to " + journal +
                                              ".damaged, and the next start begins a new game\r\n"),
                  std::string::npos)
            << refused.child.screen();
        EXPECT_EQ(fileText(journal + ".damaged"), spoilt) << "never deleted";
        Play next(state.path(), {"--pace", "0"});
        ASSERT_NE(next.settle(), std::string::npos);
        EXPECT_NE(screenOf(next.child.screen()).find("(press any key)"), std::string::npos) << "a new game";
    }
}

TEST(KeptGame, AFolderThatCannotBeWrittenLetsTheGamePlayAndSaysSoOnce) {
    ScratchFolder scratch;
    testing::writeFile(scratch / "state", "a file where the folder should be");
    Play game(scratch / "state", {"--pace", "0"});
    ASSERT_NE(game.settle(), std::string::npos);
    ASSERT_NE(game.answer("k"), std::string::npos);
    const std::size_t before = game.child.screen().size();
    game.child.type("\x04");
    EXPECT_TRUE(exitedWith(game.child.finish(), 0));
    const std::string said = "torvak: the game could not be kept: " + scratch.path() + "/state is not a folder\r\n";
    EXPECT_EQ(game.child.screen().substr(before), "\r\n" + said);
    EXPECT_EQ(game.child.screen().find("could not be kept"), game.child.screen().rfind("could not be kept"));
}

TEST(KeptGame, ASecondGameOnTheKeptOneIsRefusedWhileTheFirstRuns) {
    ScratchFolder state;
    Play first(state.path(), {"--pace", "0"});
    ASSERT_NE(first.settle(), std::string::npos);
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--new"}}) {
        Play second(state.path(), args);
        EXPECT_TRUE(exitedWith(second.child.finish(), 2));
        EXPECT_NE(second.child.screen().find("torvak: the game kept for zelkdata.txt is being played already"),
                  std::string::npos)
            << second.child.screen();
    }
    EXPECT_NE(first.answer("k"), std::string::npos) << "the first goes on";
    Play other(state.path(), {"--no-save", "--pace", "0"});
    EXPECT_NE(other.settle(), std::string::npos) << "a game that keeps nothing takes no lock";
}

TEST(KeptGame, NewReplacesTheKeptGameOnlyAtItsFirstAnswerAndNoSaveKeepsNothing) {
    ScratchFolder state;
    keptGame(state.path(), shipped, {"--pace", "0", "--seed", "3"});
    const std::string journal = keptJournalIn(state);
    const std::string kept = fileText(journal);
    {
        Play unanswered(state.path(), {"--new", "--seed", "4", "--pace", "0"});
        ASSERT_NE(unanswered.settle(), std::string::npos);
        unanswered.child.type("\x03");
        EXPECT_TRUE(killedBy(unanswered.child.finish(), SIGINT));
        EXPECT_EQ(fileText(journal), kept);
    }
    {
        Play unkept(state.path(), {"--no-save", "--pace", "0"});
        ASSERT_NE(unkept.settle(), std::string::npos);
        EXPECT_NE(screenOf(unkept.child.screen()).find("(press any key)"), std::string::npos) << "a new game";
        ASSERT_NE(unkept.answer("k"), std::string::npos);
        const std::size_t before = unkept.child.screen().size();
        unkept.child.type("\x04");
        EXPECT_TRUE(exitedWith(unkept.child.finish(), 0));
        EXPECT_EQ(unkept.child.screen().substr(before), "\r\n") << "nothing said of a kept game";
        EXPECT_EQ(fileText(journal), kept);
    }
    Play fresh(state.path(), {"--new", "--seed", "4", "--pace", "0"});
    ASSERT_NE(fresh.settle(), std::string::npos);
    ASSERT_NE(fresh.answer("k"), std::string::npos);
    EXPECT_TRUE(fileText(journal).starts_with(journal::headerLine({4u}) + journal::recordLine(journal::Record::ofSeed(4))))
        << fileText(journal);
}

TEST(KeptGame, TheEscapeTakesTheKeptGameAway) {
    ScratchFolder folder, state;
    testing::writeFile(folder / "zelkdata.txt", testing::worldWithTheWayOutFromTheStart(6));
    Play game(state.path(), {"--pace", "0"}, folder.path());
    ASSERT_NE(game.settle(), std::string::npos);
    ASSERT_NE(game.answer("k"), std::string::npos);
    ASSERT_FALSE(keptJournalIn(state).empty());
    game.child.type("d\r");
    EXPECT_TRUE(exitedWith(game.child.finish(), 1));
    EXPECT_EQ(game.child.screen().find("torvak:"), std::string::npos) << game.child.screen();
    EXPECT_TRUE(keptJournalIn(state).empty());
}

// A world file named through a link and a ".." after it is the file that
// the system finds there: its game is kept under that file's name, never
// under the name of the file that the path's words alone would give.
TEST(KeptGame, AWorldFileReachedThroughALinkKeepsItsGameUnderItsOwnName) {
    ScratchFolder folder, state;
    testing::writeFile(folder / "zelkdata.txt", testing::joinLines(testing::shippedLines()));
    std::filesystem::create_directories(folder / "sub/deeper");
    testing::writeFile(folder / "sub/zelkdata.txt", testing::worldWithTheWayOutFromTheStart(6));
    ASSERT_EQ(::symlink((folder / "sub/deeper").c_str(), (folder / "here").c_str()), 0);
    keptGame(state.path(), folder.path(), {"--pace", "0", "--world", "here/../zelkdata.txt"});
    // The same file by its own path goes on with the game.
    {
        Play same(state.path(), {"--pace", "0", "--world", "sub/zelkdata.txt"}, folder.path());
        ASSERT_NE(same.settle(), std::string::npos) << same.child.screen();
        EXPECT_NE(screenOf(same.child.screen()).find("NO HELP FOR MORTALS"), std::string::npos) << "it goes on";
        same.child.type("\x04");
        same.child.finish();
    }
    // The file that the words would name has no game kept.
    Play other(state.path(), {"--pace", "0", "--world", "zelkdata.txt"}, folder.path());
    ASSERT_NE(other.settle(), std::string::npos) << other.child.screen();
    EXPECT_EQ(screenOf(other.child.screen()).find("NO HELP FOR MORTALS"), std::string::npos);
    EXPECT_NE(screenOf(other.child.screen()).find("(press any key)"), std::string::npos) << "a new game";
}

// The folder of kept games removed while the game goes on: the next answer
// writes the journal anew, which standard error says as the next screen
// begins, just after its clear; the game plays on, and a new start goes on
// with every answer.
TEST(KeptGame, AFolderRemovedDuringTheGameIsMadeAgainAndTheGameGoesOnWhole) {
    ScratchFolder state;
    const std::vector<std::string> answers = {"k", "d\r", "e\r", "1 6\r", "e\r"};
    Play whole(testing::freshStateFolder(), {"--seed", "1", "--pace", "0"});
    ASSERT_NE(whole.settle(), std::string::npos);
    for (const std::string& keys : answers) ASSERT_NE(whole.answer(keys), std::string::npos) << keys;
    const std::string screenAtTheEnd = screenOf(whole.child.screen());
    {
        Play game(state.path(), {"--seed", "1", "--pace", "0"});
        ASSERT_NE(game.settle(), std::string::npos);
        ASSERT_NE(game.answer(answers[0]), std::string::npos);
        const std::string journal = keptJournalIn(state);
        ASSERT_FALSE(journal.empty());
        std::filesystem::remove_all(state / "torvak");
        const std::size_t before = game.child.screen().size();
        ASSERT_NE(game.answer(answers[1]), std::string::npos);
        const std::string said = "torvak: the kept game " + journal +
                                 " was removed or replaced during the game; it is written there anew\r\n";
        const std::size_t at = game.child.screen().find(said, before);
        ASSERT_NE(at, std::string::npos) << game.child.screen().substr(before);
        EXPECT_EQ(game.child.screen().substr(0, at).rfind(std::string(clearScreenSequence)),
                  at - clearScreenSequence.size())
            << "just after the clear";
        EXPECT_EQ(game.child.screen().find(said, at + 1), std::string::npos) << "said once";
        for (std::size_t i = 2; i < answers.size(); ++i) ASSERT_NE(game.answer(answers[i]), std::string::npos);
        EXPECT_EQ(game.child.screen().find(said, at + 1), std::string::npos) << "said once";
        ::kill(game.child.pid(), SIGKILL);
        game.child.finish();
    }
    Play next(state.path(), {"--pace", "0"});
    ASSERT_NE(next.settle(), std::string::npos) << next.child.screen();
    EXPECT_EQ(screenOf(next.child.screen()), screenAtTheEnd);
}

// A small file system of the test's own at folder, in a mount namespace of
// its own that goes with the test's process (each test runs in one of its
// own); false where the system makes none (not root, no namespaces).
bool smallFileSystem(const std::string& folder, std::size_t bytes) {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// The disk of the kept games fills up while the game goes on, and is freed:
// standard error says both as the next screen begins, the game plays on
// without a pause, and a new start goes on with every answer, none lost.
TEST(KeptGame, ADiskThatFillsAndIsFreedLosesNoAnswer) {
    ScratchFolder scratch;
    const std::string disk = scratch / "disk";
    ::mkdir(disk.c_str(), 0700);
    if (!smallFileSystem(disk, 64 * 1024)) GTEST_SKIP() << "no small file system can be made here";
    // A kept game whose journal ends just short of a page of the disk: the
    // welcome's key, down the ladder, then "w" (no way west) again and again.
    std::string input = "k\nd\n";
    for (int i = 0; i < 200; ++i) input += "w\n";
    testing::ProgramCall call;
    call.args = {"--seed", "1", "--pace", "0", "--record", scratch / "game.journal"};
    call.input = input;
    call.folder = shipped;
    ASSERT_TRUE(testing::runProgram(call).exited());
    const std::string recorded = fileText(scratch / "game.journal");
    const std::string west = journal::recordLine(journal::Record::ofLine("w", LineUse::command));
    std::size_t end = recorded.rfind(west, 4096 - west.size() / 2) + west.size();
    ASSERT_GT(end + west.size(), 4096u);
    const std::string kept = recorded.substr(0, end);
    // Its name, as the program gives it, from a first start; then the
    // journal in its place, and the rest of the disk filled.
    {
        Play first(disk, {"--pace", "0"});
        ASSERT_NE(first.settle(), std::string::npos);
        ASSERT_NE(first.answer("k"), std::string::npos);
        first.child.type("\x04");
        first.child.finish();
    }
    const std::string journal = keptJournalIn(disk);
    ASSERT_FALSE(journal.empty());
    testing::writeFile(journal, kept);
    const std::string filler = disk + "/filler";
    {
        std::ofstream fill(filler, std::ios::binary);
        const std::string block(512, 'x');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
        }
    }
    // The same game on a disk with room, for what the screen shows.
    ScratchFolder roomy;
    std::filesystem::create_directory(roomy / "torvak");
    testing::writeFile(roomy / ("torvak/" + std::filesystem::path(journal).filename().string()), kept);

    const std::string full = "torvak: the game cannot be kept in " + journal +
                             " now: No space left on device; it plays on, and is kept again once the journal can be "
                             "written\r\n";
    const std::string again = "torvak: the game is kept in " + journal + " again, whole\r\n";
    const std::string clear(clearScreenSequence);
    {
        Play game(disk, {"--pace", "0"});
        ASSERT_NE(game.settle(), std::string::npos) << game.child.screen();
        for (int i = 0; i < 3; ++i) ASSERT_NE(game.answer("w\r"), std::string::npos);
        const std::string& out = game.child.screen();
        const std::size_t said = out.find(full);
        ASSERT_NE(said, std::string::npos) << out;
        EXPECT_EQ(out.rfind(clear, said), said - clear.size()) << "just after a clear";
        EXPECT_EQ(out.find(full, said + 1), std::string::npos) << "said once";
        std::filesystem::remove(filler);
        const std::size_t before = out.size();
        ASSERT_NE(game.answer("w\r"), std::string::npos);
        const std::size_t keptAgain = out.find(again, before);
        ASSERT_NE(keptAgain, std::string::npos) << out.substr(before);
        EXPECT_EQ(out.rfind(clear, keptAgain), keptAgain - clear.size()) << "just after a clear";
        ASSERT_NE(game.answer("w\r"), std::string::npos);
        ::kill(game.child.pid(), SIGKILL);
        game.child.finish();
    }
    Play roomyGame(roomy.path(), {"--pace", "0"});
    ASSERT_NE(roomyGame.settle(), std::string::npos);
    for (int i = 0; i < 5; ++i) ASSERT_NE(roomyGame.answer("w\r"), std::string::npos);
    const std::string screenAtTheEnd = screenOf(roomyGame.child.screen());
    EXPECT_EQ(fileText(journal), kept + west + west + west + west + west) << "every answer, whole";
    Play next(disk, {"--pace", "0"});
    ASSERT_NE(next.settle(), std::string::npos) << next.child.screen();
    EXPECT_EQ(screenOf(next.child.screen()), screenAtTheEnd);
    next.child.type("\x04");
    next.child.finish();
    ::umount2(disk.c_str(), MNT_DETACH);
}

// A kept journal cut at a line end and in the middle of the line after it,
// for every line: both go on with the game up to that line end.
TEST(KeptGame, AJournalCutAtAnyPointGoesOnWithTheGameUpToItsLastWholeRecord) {
    ScratchFolder state;
    {
        Play game(state.path(), {"--seed", "1", "--pace", "0"});
        game.settle();
        for (const char* keys : {"k", "d\r", "e\r", "1 6\r", "e\r"}) game.answer(keys);
        ::kill(game.child.pid(), SIGKILL);
        game.child.finish();
    }
    const std::string journal = keptJournalIn(state);
    const std::string whole = fileText(journal);
    const std::size_t headerEnd = whole.find('\n') + 1;
    for (std::size_t end = headerEnd; end < whole.size(); end = whole.find('\n', end) + 1) {
        const std::size_t next = whole.find('\n', end) + 1;
        std::string screen;
        for (std::size_t cut : {end, (end + next) / 2}) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            ScratchFolder again;
            std::filesystem::create_directory(again / "torvak");
            testing::writeFile(again / ("torvak/" + std::filesystem::path(journal).filename().string()),
                               whole.substr(0, cut));
            Play game(again.path(), {"--pace", "0"});
            ASSERT_NE(game.settle(), std::string::npos) << game.child.screen();
            if (cut == end) {
                screen = screenOf(game.child.screen());
            } else {
                EXPECT_EQ(screenOf(game.child.screen()), screen);
            }
            game.child.type("\x04");
            EXPECT_TRUE(exitedWith(game.child.finish(), 0));
            EXPECT_TRUE(fileText(again / ("torvak/" + std::filesystem::path(journal).filename().string()))
                            .starts_with(whole.substr(0, end)));
        }
    }
}

}  // namespace
}  // namespace torvak
