// Every state that a power cut could leave while the real program keeps a
// game (support/crash_states.h: the calls of system/file_calls.h traced,
// and each state of the files rebuilt from the trace): a first game in a
// fresh home, with its recording; a kept game that goes on and is cut back;
// --new replacing a kept game; the escape; a refused journal set aside; a
// disk that fails and works again; the journal removed while the game goes
// on. Each state is played on as a new start would: the kept game found
// holds every answer whose keeping had returned, and is no other game.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "console/journal.h"
#include "console/kept_game.h"
#include "play/turn.h"
#include "program/game_run.h"
#include "support/crash_checks.h"
#include "support/crash_states.h"
#include "support/journal_games.h"
#include "support/run_program.h"
#include "support/scripted_console.h"
#include "support/world_lines.h"
#include "system/file_store.h"
#include "system/journal_file.h"
#include "system/recording.h"

namespace torvak {
namespace {

using journal::Record;
using testing::FileTrace;
using testing::ScratchFolder;
using testing::TracedFront;
using testing::atLeast;
using testing::fileText;
using testing::foundIn;
using testing::aGame;
using testing::journalOf;
using testing::name;
using testing::planIn;
using testing::exists;
using testing::Found;

// The trace of this platform's calls under a folder.
const testing::TraceMaker makeTrace = [](const std::string& root) { return std::make_unique<FileTrace>(root); };

// The states of trace whose kept game (in the folder torvak) holds fewer
// than the records kept at their mark, or another game.
std::string keptAtEveryMark(FileTrace& trace, const std::vector<std::size_t>& keptAt, const journal::Reading& game) {
    return testing::wrongStates(
        trace,
        [&](const FileTrace::Crash& crash) {
            const std::size_t kept = crash.marks == 0 ? 0 : keptAt[crash.marks - 1];
            return atLeast(foundIn(crash.folder + "/torvak"), game, kept);
        },
        30);
}

// A first game in a home that has no folder of kept games yet: each folder
// made is on the disk before the journal in it is, and so is the
// recording's name in its folder.
TEST(CrashStates, AFirstGameInAFreshHomeAndItsRecordingHoldEveryAnswerKept) {
    ScratchFolder root;
    ::mkdir((root / "home").c_str(), 0755);
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::unsetenv("XDG_STATE_HOME");
    const std::string whole = journalOf(aGame);
    const journal::Reading game = journal::read(whole);
    ASSERT_GT(game.records.size(), 8u);

    FileTrace trace(root.path());
    std::string fault;
    const std::string folder = stateFolder(fault);
    ASSERT_EQ(folder, root / "home/.local/state/torvak") << fault;
    FileJournalStore store(folder, fault);
    TracedFront front(&trace);
    front.typed = aGame;
    front.recordingPath = root / "game.journal";
    playPlanned(planIn(store), front);
    trace.stop();
    ASSERT_EQ(fileText(folder + "/" + name), whole);
    EXPECT_EQ(testing::firstGameCrashes(trace, front, game, "home/.local/state/torvak", "game.journal", 50), "");
    ::unsetenv("HOME");
}

// A kept game cut short and cut back, --new, the escape, a refused journal
// set aside: the scenarios of every platform (support/crash_checks.h).
TEST(CrashStates, AKeptGameCutShortGoesOnAndIsCutBackWithoutLosingAnAnswer) {
    EXPECT_EQ(testing::cutBackCrashes(makeTrace), "");
}

TEST(CrashStates, ANewGameReplacesTheKeptOneWholeAtItsFirstAnswer) {
    EXPECT_EQ(testing::newGameCrashes(makeTrace), "");
}

TEST(CrashStates, TheEscapeLeavesTheGameWholeOrGoneAndGoneOnceItIsDone) {
    EXPECT_EQ(testing::escapeCrashes(makeTrace), "");
}

TEST(CrashStates, ARefusedJournalIsAtItsNameOrAsideAtEveryMoment) {
    EXPECT_EQ(testing::setAsideCrashes(makeTrace), "");
}

// A disk that fails (each sync an I/O error for a while) and works again:
// the records kept before the fault stay, those that waited are written
// whole with the journal once it can be; no state ever holds less than the
// last journal kept, nor a damaged one.
TEST(CrashStates, ADiskThatFailsAndWorksAgainLosesNothingKept) {
    const std::string whole = journalOf(aGame);
    const journal::Reading game = journal::read(whole);
    ScratchFolder root;
    std::filesystem::create_directories(root / "torvak");
    std::vector<std::size_t> keptAt;  // at each mark, the records kept for good
    FileTrace trace(root.path());
    {
        FileJournalStore store(root / "torvak", {});
        KeptGame kept(store, name, *game.header, KeptGame::Start::goOn, {}, [](const KeepingNews&) {});
        std::size_t records = 0;
        for (std::size_t i = 0; i < game.records.size(); ++i) {
            // Records 4 to 6 meet a disk whose syncs fail.
            const bool failing = i >= 3 && i < 6;
            trace.failWith([failing](std::string_view call) { return failing && call == "fdatasync" ? EIO : 0; });
            kept.keep(journal::recordLine(game.records[i]), journal::isAnswer(game.records[i].kind));
            ++records;
            if (!kept.failed()) {
                trace.mark();
                keptAt.push_back(records);
            }
        }
        trace.failWith(nullptr);
        EXPECT_FALSE(kept.failed());
    }
    trace.stop();
    ASSERT_EQ(fileText(root / ("torvak/" + name)), whole);
    EXPECT_EQ(keptAtEveryMark(trace, keptAt, game), "");
}

// The journal removed by another program while the game goes on: the next
// record writes it whole anew at its name, and from then on every state
// holds every record kept.
TEST(CrashStates, AJournalRemovedDuringTheGameIsWholeOnceWrittenAnew) {
    const std::string whole = journalOf(aGame);
    const journal::Reading game = journal::read(whole);
    ScratchFolder root;
    std::filesystem::create_directories(root / "torvak");
    std::vector<std::size_t> keptAt;
    FileTrace trace(root.path());
    const std::size_t removedAt = 4;
    {
        FileJournalStore store(root / "torvak", {});
        KeptGame kept(store, name, *game.header, KeptGame::Start::goOn, {}, [](const KeepingNews&) {});
        for (std::size_t i = 0; i < game.records.size(); ++i) {
            if (i == removedAt) {
                trace.mark();
                keptAt.push_back(0);  // lost with the file, until it is written anew
                sys::fileCalls().unlink((root / ("torvak/" + name)).c_str());
            }
            kept.keep(journal::recordLine(game.records[i]), journal::isAnswer(game.records[i].kind));
            trace.mark();
            keptAt.push_back(i + 1);
        }
    }
    trace.stop();
    ASSERT_EQ(fileText(root / ("torvak/" + name)), whole);
    EXPECT_EQ(keptAtEveryMark(trace, keptAt, game), "");
}

// The model itself: a file made under a temporary name and renamed into
// place is there with its bytes after a crash only where the file was
// synced before the rename and the folder after it. A writer that leaves
// either sync out must be found wrong, or no test above could fail.
TEST(CrashStates, TheModelFindsAWriteThatLeavesASyncOut) {
    struct Way {
        const char* what;
        bool syncFile, syncFolder;
        bool sound;
    } ways[] = {
        {"both synced", true, true, true},
        {"the file not synced before its rename", false, true, false},
        {"the folder not synced after the rename", true, false, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ScratchFolder root;
        std::filesystem::create_directories(root / "torvak");
        const std::string text = "torvak-journal 1 seeds 1 8acd1918\n";
        FileTrace trace(root.path());
        const sys::FileCalls& calls = sys::fileCalls();
        const std::string temporary = root / "torvak/game.new";
        const int fd = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(calls.write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        if (way.syncFile) {
            ASSERT_EQ(calls.fdatasync(fd), 0);
        }
        calls.close(fd);
        ASSERT_EQ(calls.rename(temporary.c_str(), (root / "torvak/game").c_str()), 0);
        if (way.syncFolder) {
            const int folder = calls.open((root / "torvak").c_str(), O_RDONLY | O_DIRECTORY, 0);
            ASSERT_GE(folder, 0);
            ASSERT_EQ(calls.fsync(folder), 0);
            calls.close(folder);
        }
        trace.mark();
        trace.stop();
        std::size_t states = 0;
        const std::string wrong = trace.everyCrash(
            [&](const FileTrace::Crash& crash) -> std::string {
                if (crash.marks == 0) return {};
                return fileText(crash.folder + "/torvak/game") == text ? "" : "the file is not whole at its name";
            },
            &states);
        EXPECT_GT(states, 1u);
        EXPECT_EQ(wrong.empty(), way.sound) << wrong;
    }
}

}  // namespace
}  // namespace torvak
