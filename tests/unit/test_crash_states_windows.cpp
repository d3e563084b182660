// Every state that a power cut could leave while the Windows program keeps
// a game (support/crash_states_windows.h: the calls of
// system/windows_file_calls.h traced, NTFS's log of the folders' changes
// written out by each flush, and each state rebuilt from the trace), run
// under Wine: a first game in a folder of kept games made for it, with its
// recording; a kept game that goes on and is cut back (the order of
// FlushFileBuffers and MoveFileExW); --new; the escape; a refused journal
// set aside. Each state is gone on with as a new start would: the kept game
// found holds every answer whose keeping had returned, and is no other
// game.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/journal.h"
#include "console/kept_game.h"
#include "program/game_run.h"
#include "support/crash_checks.h"
#include "support/crash_states_windows.h"
#include "support/world_lines.h"
#include "system/file_store.h"
#include "system/journal_file.h"
#include "system/windows_text.h"

namespace torvak {
namespace {

using testing::atLeast;
using testing::exists;
using testing::fileText;
using testing::Found;
using testing::foundIn;
using testing::aGame;
using testing::journalOf;
using testing::name;
using testing::planIn;
using testing::TemporaryFolder;
using testing::TracedFront;
using testing::WindowsFileTrace;

// The trace of this platform's calls under a folder.
const testing::TraceMaker makeTrace = [](const std::string& root) { return std::make_unique<WindowsFileTrace>(root); };

void setVariable(const wchar_t* variable, const std::string& value) {
    ::SetEnvironmentVariableW(variable, value.empty() ? nullptr : sys::widen(value).c_str());
}

// The folder of kept games made for a first game is on the disk before the
// journal in it is, and so is the recording in its folder.
TEST(WindowsCrashStates, AFirstGameInAFolderMadeForItAndItsRecordingHoldEveryAnswerKept) {
    TemporaryFolder root;
    const std::string whole = journalOf(aGame);
    const journal::Reading game = journal::read(whole);
    ASSERT_GT(game.records.size(), 8u);
    setVariable(L"XDG_STATE_HOME", "");
    setVariable(L"LOCALAPPDATA", root.path());

    WindowsFileTrace trace(root.path());
    std::string fault;
    const std::string folder = stateFolder(fault);
    ASSERT_EQ(folder, root.path() + "\\torvak") << fault;
    TracedFront front(&trace);
    {
        FileJournalStore store(folder, fault);
        front.typed = aGame;
        front.recordingPath = root.path() + "\\game.journal";
        playPlanned(planIn(store), front);
        front.recording.reset();
    }
    trace.stop();
    ASSERT_EQ(fileText(folder + "\\" + name), whole);
    EXPECT_EQ(testing::firstGameCrashes(trace, front, game, "torvak", "game.journal", 30), "");
    setVariable(L"LOCALAPPDATA", "");
}

// A kept game cut short and cut back, --new, the escape, a refused journal
// set aside: the scenarios of every platform (support/crash_checks.h).
TEST(WindowsCrashStates, AKeptGameCutShortGoesOnAndIsCutBackWithoutLosingAnAnswer) {
    EXPECT_EQ(testing::cutBackCrashes(makeTrace), "");
}

TEST(WindowsCrashStates, ANewGameReplacesTheKeptOneWholeAtItsFirstAnswer) {
    EXPECT_EQ(testing::newGameCrashes(makeTrace), "");
}

TEST(WindowsCrashStates, TheEscapeLeavesTheGameWholeOrGoneAndGoneOnceItIsDone) {
    EXPECT_EQ(testing::escapeCrashes(makeTrace), "");
}

TEST(WindowsCrashStates, ARefusedJournalIsAtItsNameOrAsideAtEveryMoment) {
    EXPECT_EQ(testing::setAsideCrashes(makeTrace), "");
}

// What a run that stopped in the middle of a journal's writing whole left
// beside it (its window closed, a power cut before the rename) goes with
// the next start; the kept game is untouched.
TEST(WindowsCrashStates, ATemporaryJournalLeftBehindGoesWithTheNextStart) {
    const std::string whole = journalOf({"k", "d"});
    TemporaryFolder root;
    std::filesystem::create_directories(root.path() + "\\torvak");
    const std::string path = root.path() + "\\torvak\\" + name;
    std::ofstream(path, std::ios::binary) << whole;
    std::ofstream(path + ".new", std::ios::binary) << whole.substr(0, whole.size() / 2);
    const Found found = foundIn(root.path() + "\\torvak");
    EXPECT_EQ(atLeast(found, journal::read(whole), journal::read(whole).records.size()), "");
    EXPECT_FALSE(exists(path + ".new"));
    EXPECT_EQ(fileText(path), whole);
}

}  // namespace
}  // namespace torvak
