// Taking a move back, and saved places, on the real program at a terminal:
// from every state the game waits in (a prompt, a fight's question, the
// replay question after a death, an adventure begun after a replay) /undo
// and the same answers give, byte for byte, what an unbroken game gives;
// /undo, then a kill, then a new start goes on at the place taken back to;
// a place saved, the game played on and killed, then gone to after a new
// start, and started from with --restore; --saves; and the faults the
// command line says.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
using testing::ScratchFolder;

const std::string shipped = TORVAK_SOURCE_DATADIR;
const std::string transcripts = TORVAK_SOURCE_DIR "/tests/transcripts";

// Where the game waits: the ends of its prompts and questions.
const std::vector<std::string> waits = {"What do you want to do? ", "with (2)? ", "play again?(y/n)",
                                        "(press any key)\r\n", "please?\r\n"};

std::string screenOf(std::string_view output) {
    testing::ModelScreen screen(80);
    if (!screen.play(output)) return "(the model fails: " + screen.why() + ")";
    return screen.text();
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The game at a terminal with seed 1 and no pauses, in a folder of kept
// games of the test's own.
struct Play {
    Play(const std::string& state, const std::string& folder, std::vector<std::string> more = {})
        : child(testing::programOnATerminal(folder, args(std::move(more)), "xterm", state)) {}

    static std::vector<std::string> args(std::vector<std::string> more) {
        std::vector<std::string> all = {"--seed", "1", "--pace", "0"};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }
    // Type keys, then read until the game waits again.
    bool answer(const std::string& keys) {
        const std::size_t from = child.screen().size();
        child.type(keys);
        return settle(from);
    }
    bool answers(const std::vector<std::string>& all) {
        for (const std::string& keys : all)
            if (!answer(keys)) return false;
        return true;
    }
    bool settle(std::size_t from = 0) {
        const long long end = testing::nowMs() + testing::timeoutMs;
        while (testing::nowMs() < end) {
            const std::string_view out = std::string_view(child.screen()).substr(from);
            bool waiting = false;
            for (const std::string& w : waits) waiting = waiting || out.ends_with(w);
            if (child.readMore(waiting ? 50 : 100)) continue;
            if (waiting) return true;
        }
        return false;
    }
    std::string screen() const { return screenOf(child.screen()); }

    testing::PtyChild child;
};

struct State {
    const char* name;
    const char* folder;
    std::vector<std::string> world;   // the options that name the world file
    std::vector<std::string> before;  // to the place taken back to
    std::vector<std::string> move;    // the move, to the state it leaves
    const char* waits;                // what the screen ends with there
    std::vector<std::string> after;   // the same answers from the place on
};

void PrintTo(const State& s, std::ostream* out) { *out << s.name; }

const State states[] = {
    // On the shipped world with seed 1 the troll east of the first room
    // attacks; on the shortcuts world two steps down kill.
    {"APrompt", "shipped", {}, {"k", "d\r"}, {"e\r", "1 6\r"}, "What do you want to do? ",
     {"e\r", "1 6\r", "quit\r", "n", "y"}},
    {"AFightsQuestion", "shipped", {}, {"k", "d\r"}, {"e\r"}, "with (2)? ", {"e\r", "1 6\r", "quit\r"}},
    {"TheReplayQuestionAfterADeath", "transcripts", {"--world", "shortcuts.txt"}, {"x", "d\r"}, {"d\r"},
     "play again?(y/n)", {"d\r", "n", "y", "x"}},
    {"AnAdventureBegunAfterAReplay", "transcripts", {"--world", "shortcuts.txt"}, {"x", "d\r"},
     {"d\r", "n", "y", "x"}, "What do you want to do? ", {"d\r", "n", "y", "x", "help\r"}},
};

class TakingBackAtATerminal : public ::testing::TestWithParam<State> {};

TEST_P(TakingBackAtATerminal, GivesTheUnbrokenGameAndAKillAfterItGoesOnThere) {
    const State& s = GetParam();
    const std::string folder = std::string(s.folder) == "shipped" ? shipped : transcripts;

    Play whole(testing::freshStateFolder(), folder, s.world);
    ASSERT_TRUE(whole.settle()) << whole.child.screen();
    ASSERT_TRUE(whole.answers(s.before));
    const std::size_t there = whole.child.screen().size();
    const std::string screenThere = whole.screen();
    ASSERT_TRUE(whole.answers(s.after));
    const std::string onFromThere = whole.child.screen().substr(there);

    // Taken back, and played on in the same run.
    Play undone(testing::freshStateFolder(), folder, s.world);
    ASSERT_TRUE(undone.settle());
    ASSERT_TRUE(undone.answers(s.before));
    ASSERT_TRUE(undone.answers(s.move));
    ASSERT_TRUE(undone.child.screen().ends_with(s.waits)) << undone.child.screen();
    ASSERT_TRUE(undone.answer("/undo\r"));
    EXPECT_EQ(undone.screen(), screenThere);
    const std::size_t back = undone.child.screen().size();
    ASSERT_TRUE(undone.answers(s.after));
    EXPECT_EQ(undone.child.screen().substr(back), onFromThere) << "byte for byte";

    // Taken back, then killed: a new start goes on at the place.
    ScratchFolder state;
    {
        Play killed(state.path(), folder, s.world);
        ASSERT_TRUE(killed.settle());
        ASSERT_TRUE(killed.answers(s.before));
        ASSERT_TRUE(killed.answers(s.move));
        ASSERT_TRUE(killed.answer("/undo\r"));
        ::kill(killed.child.pid(), SIGKILL);
        EXPECT_TRUE(killedBy(killed.child.finish(), SIGKILL));
    }
    Play next(state.path(), folder, s.world);
    ASSERT_TRUE(next.settle()) << next.child.screen();
    EXPECT_EQ(next.screen(), screenThere);
    const std::size_t resumed = next.child.screen().size();
    ASSERT_TRUE(next.answers(s.after));
    EXPECT_EQ(next.child.screen().substr(resumed), onFromThere);
}

INSTANTIATE_TEST_SUITE_P(EveryState, TakingBackAtATerminal, ::testing::ValuesIn(states),
                         [](const ::testing::TestParamInfo<State>& info) { return std::string(info.param.name); });

// The places of the one world file in state's folder of kept games.
std::string keptJournalIn(const std::string& state) {
    for (const auto& entry : std::filesystem::directory_iterator(state + "/torvak"))
        if (entry.path().extension() == ".journal") return entry.path().string();
    return {};
}

// A place saved, the game played on into the next adventure and killed;
// after a new start the place is gone to, and the game from there is the
// unbroken one; --restore starts from the place the restore left; --saves
// lists both.
TEST(SavedPlacesAtATerminal, SavedPlayedOnKilledAndGoneToAfterANewStart) {
    const std::vector<std::string> toPlace = {"k", "d\r"};
    const std::vector<std::string> onward = {"e\r", "1 6\r", "quit\r", "n", "y", "k"};
    const std::vector<std::string> fromPlace = {"e\r", "1 6\r", "help\r"};
    Play whole(testing::freshStateFolder(), shipped);
    ASSERT_TRUE(whole.settle());
    ASSERT_TRUE(whole.answers(toPlace));
    const std::string screenThere = whole.screen();
    const std::size_t there = whole.child.screen().size();
    ASSERT_TRUE(whole.answers(fromPlace));
    const std::string onFromThere = whole.child.screen().substr(there);

    ScratchFolder state;
    std::string secondAdventure;
    {
        Play first(state.path(), shipped);
        ASSERT_TRUE(first.settle());
        ASSERT_TRUE(first.answers(toPlace));
        ASSERT_TRUE(first.answer("/save one\r"));
        EXPECT_TRUE(first.child.screen().ends_with("/save one\r\nSaved as one.\r\nWhat do you want to do? "))
            << first.child.screen();
        ASSERT_TRUE(first.answers(onward));
        secondAdventure = first.screen();
        ::kill(first.child.pid(), SIGKILL);
        first.child.finish();
    }
    const std::string journal = keptJournalIn(state.path());
    ASSERT_FALSE(journal.empty());
    EXPECT_TRUE(journal::read(fileText(journal + "@one")).header.has_value()) << "a journal of the format";
    {
        Play next(state.path(), shipped);
        ASSERT_TRUE(next.settle());
        EXPECT_EQ(next.screen(), secondAdventure) << "the kept game goes on";
        ASSERT_TRUE(next.answer("/restore one\r"));
        EXPECT_EQ(next.screen(), screenThere);
        const std::size_t back = next.child.screen().size();
        ASSERT_TRUE(next.answers(fromPlace));
        EXPECT_EQ(next.child.screen().substr(back), onFromThere);
        ::kill(next.child.pid(), SIGKILL);
        next.child.finish();
    }
    // --saves: both places, each with its adventure, room and treasure.
    testing::ProgramCall call;
    call.args = {"--saves"};
    call.folder = shipped;
    call.env = {{"XDG_STATE_HOME", state.path()}};
    const testing::ProgramRun listed = testing::runProgram(call);
    EXPECT_EQ(listed.code(), 0) << listed.err;
    EXPECT_NE(listed.out.find("): adventure 1, treasure $0\n  You stumble on the ladder's rotten rungs\n"),
              std::string::npos)
        << listed.out;
    EXPECT_TRUE(listed.out.starts_with("one (")) << listed.out;
    EXPECT_NE(listed.out.find("\nbefore-restore ("), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("): adventure 2, treasure $0\n  While out walking one day, you come\n"),
              std::string::npos)
        << listed.out;

    // --restore: the place the restore left, the second adventure.
    Play restored(state.path(), shipped, {"--restore", "before-restore"});
    ASSERT_TRUE(restored.settle()) << restored.child.screen();
    EXPECT_EQ(restored.screen(), secondAdventure);
}

// The command line's faults: a place that is not there, one of another
// world (it stays), a damaged one (set aside, never deleted), options that
// do not go together.
TEST(SavedPlacesAtATerminal, TheCommandLineSaysWhatCannotBeRestored) {
    ScratchFolder state, folder;
    testing::writeFile(folder / "zelkdata.txt", fileText(shipped + "/zelkdata.txt"));
    {
        Play game(state.path(), folder.path());
        ASSERT_TRUE(game.settle());
        ASSERT_TRUE(game.answers({"k", "/save good\r", "/save bad\r", "/save other\r"}));
        ::kill(game.child.pid(), SIGKILL);
        game.child.finish();
    }
    const std::string journal = keptJournalIn(state.path());
    std::string damaged = fileText(journal + "@bad");
    damaged[damaged.find("\nseed") + 2] ^= 0x20;
    testing::writeFile(journal + "@bad", damaged);

    auto run = [&](std::vector<std::string> args) {
        testing::ProgramCall call;
        call.args = std::move(args);
        call.folder = folder.path();
        call.env = {{"XDG_STATE_HOME", state.path()}};
        return testing::runProgram(call);
    };
    const testing::ProgramRun missing = run({"--restore", "none"});
    EXPECT_EQ(missing.code(), 2);
    EXPECT_EQ(missing.err, "torvak: there is no saved place none; /saves lists them\n");
    const testing::ProgramRun bad = run({"--restore", "bad"});
    EXPECT_EQ(bad.code(), 2);
    EXPECT_EQ(bad.err, "torvak: the saved place bad cannot be used: line 2 is damaged; it is moved aside to " +
                           journal + "@bad.damaged\n");
    EXPECT_EQ(fileText(journal + "@bad.damaged"), damaged);
    // Played on with piped input, nothing more given: the place is gone to.
    const testing::ProgramRun good = run({"--restore", "good"});
    EXPECT_EQ(good.code(), 0) << good.err;
    EXPECT_NE(good.out.find("What do you want to do? "), std::string::npos);
    // The world file changes: the place stays, for the file to come back.
    const std::string other = fileText(journal + "@other");
    testing::writeFile(folder / "zelkdata.txt", testing::worldWithTheWayOutFromTheStart(3));
    const testing::ProgramRun changed = run({"--restore", "other"});
    EXPECT_EQ(changed.code(), 2);
    EXPECT_EQ(changed.err, "torvak: the saved place other cannot be used: the world file zelkdata.txt is not the one "
                           "the game was played on\n");
    EXPECT_EQ(fileText(journal + "@other"), other);
    for (const char* other : {"--new", "--no-save"}) {
        const testing::ProgramRun both = run({"--restore", "good", other});
        EXPECT_EQ(both.code(), 2);
        EXPECT_EQ(both.err, "torvak: --restore cannot be combined with " + std::string(other) + "\nTry 'torvak --help'.\n");
    }
}

// A recording of --record is the game as it now stands: after a move
// taken back, the kept game's journal, and what follows added to it.
TEST(TakingBackAtATerminal, TheRecordingIsTheGameAsItNowStands) {
    ScratchFolder state, files;
    const std::string recording = files / "game.journal";
    {
        Play game(state.path(), shipped, {"--record", recording});
        ASSERT_TRUE(game.settle());
        ASSERT_TRUE(game.answers({"k", "d\r", "e\r", "1 6\r", "/undo\r", "help\r"}));
        game.child.type("\x04");
        EXPECT_TRUE(exitedWith(game.child.finish(), 0));
    }
    const std::string kept = fileText(keptJournalIn(state.path()));
    EXPECT_EQ(fileText(recording), kept);
    const journal::Reading reading = journal::read(kept);
    ASSERT_FALSE(reading.records.empty());
    EXPECT_EQ(reading.records.back(), journal::Record::ofLine("help", LineUse::command));
    for (const journal::Record& r : reading.records) EXPECT_NE(r.text, "e") << "the move taken back";
}

}  // namespace
}  // namespace torvak
