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
using testing::journalOf;
using testing::name;
using testing::planIn;
using testing::TemporaryFolder;
using testing::TracedFront;
using testing::WindowsFileTrace;

const std::vector<std::string> aGame = {"k", "d", "e", "1 6", "e", "quit", "n", "y"};

std::string checked(WindowsFileTrace& trace, const std::function<std::string(const WindowsFileTrace::Crash&)>& check,
                    std::size_t least) {
    std::size_t states = 0;
    const std::string wrong = trace.everyCrash(check, &states);
    EXPECT_GE(states, least) << "the states of a crash";
    return wrong;
}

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
    const std::string wrong = checked(
        trace,
        [&](const WindowsFileTrace::Crash& crash) -> std::string {
            const std::size_t kept = crash.marks == 0 ? 0 : front.recordsAt[crash.marks - 1];
            std::string found = atLeast(foundIn(crash.folder + "\\torvak"), game, kept);
            if (!found.empty()) return "the kept game: " + found;
            if (kept == 0) return {};
            const std::string recording = crash.folder + "\\game.journal";
            const journal::Reading recorded = journal::read(fileText(recording));
            Found asFound{exists(recording), recorded.fault, recorded.header, recorded.records};
            found = atLeast(asFound, game, kept);
            return found.empty() ? "" : "the recording: " + found;
        },
        30);
    EXPECT_EQ(wrong, "");
    setVariable(L"LOCALAPPDATA", "");
}

// A kept game whose last line was cut short goes on: written whole anew
// with its first new record (flushed, then moved into place), then added to.
TEST(WindowsCrashStates, AKeptGameCutShortGoesOnAndIsCutBackWithoutLosingAnAnswer) {
    const std::string whole = journalOf(aGame);
    const journal::Reading game = journal::read(whole);
    std::size_t end = 0;
    for (int line = 0; line < 5; ++line) end = whole.find('\n', end) + 1;
    TemporaryFolder root;
    std::filesystem::create_directories(root.path() + "\\torvak");
    std::ofstream(root.path() + "\\torvak\\" + name, std::ios::binary) << whole.substr(0, end) + "line comm";
    const std::size_t before = journal::read(whole.substr(0, end)).records.size();

    WindowsFileTrace trace(root.path());
    TracedFront front(&trace);
    {
        FileJournalStore store(root.path() + "\\torvak", {});
        front.typed = {"e", "1 6", "e", "quit", "n", "y"};
        playPlanned(planIn(store), front);
    }
    trace.stop();
    ASSERT_EQ(fileText(root.path() + "\\torvak\\" + name), whole);
    const std::string wrong = checked(
        trace,
        [&](const WindowsFileTrace::Crash& crash) {
            const std::size_t kept = crash.marks == 0 ? before : front.recordsAt[crash.marks - 1];
            return atLeast(foundIn(crash.folder + "\\torvak"), game, kept);
        },
        10);
    EXPECT_EQ(wrong, "");
}

// --new: the kept game stays whole until the new game's first answer is
// kept, which replaces it whole.
TEST(WindowsCrashStates, ANewGameReplacesTheKeptOneWholeAtItsFirstAnswer) {
    const std::string old = journalOf({"k", "d", "look"}, testing::worldWithTheWayOutFromTheStart(3));
    const journal::Reading oldGame = journal::read(old);
    const std::string whole = journalOf(aGame);
    const journal::Reading game = journal::read(whole);
    TemporaryFolder root;
    std::filesystem::create_directories(root.path() + "\\torvak");
    std::ofstream(root.path() + "\\torvak\\" + name, std::ios::binary) << old;

    WindowsFileTrace trace(root.path());
    TracedFront front(&trace);
    {
        FileJournalStore store(root.path() + "\\torvak", {});
        front.typed = aGame;
        GamePlan plan = planIn(store);
        plan.start = KeptGame::Start::afresh;
        playPlanned(plan, front);
    }
    trace.stop();
    ASSERT_EQ(fileText(root.path() + "\\torvak\\" + name), whole);
    const std::string wrong = checked(
        trace,
        [&](const WindowsFileTrace::Crash& crash) -> std::string {
            const Found found = foundIn(crash.folder + "\\torvak");
            const std::size_t kept = crash.marks == 0 ? 0 : front.recordsAt[crash.marks - 1];
            if (kept >= 3) return atLeast(found, game, kept);
            if (atLeast(found, oldGame, oldGame.records.size()).empty()) return std::string();
            return atLeast(found, game, 0);
        },
        10);
    EXPECT_EQ(wrong, "");
}

// The escape takes the kept game away, and its folder is flushed: once the
// escape is done, the won game never comes back.
TEST(WindowsCrashStates, TheEscapeLeavesTheGameWholeOrGoneAndGoneOnceItIsDone) {
    const std::string world = testing::worldWithTheWayOutFromTheStart(6);
    TemporaryFolder root;
    std::filesystem::create_directories(root.path() + "\\torvak");
    WindowsFileTrace trace(root.path());
    TracedFront front(&trace);
    {
        FileJournalStore store(root.path() + "\\torvak", {});
        front.typed = {"k", "look", "d"};
        ASSERT_EQ(playPlanned(planIn(store, world), front), exitEscaped);
    }
    trace.stop();
    EXPECT_FALSE(exists(root.path() + "\\torvak\\" + name));
    const journal::Reading game = journal::read(journal::headerLine({1u}) + front.lines);
    ASSERT_EQ(game.records.size(), 5u);
    const std::size_t escaped = front.recordsAt.size();
    const std::string wrong = checked(
        trace,
        [&](const WindowsFileTrace::Crash& crash) -> std::string {
            const Found found = foundIn(crash.folder + "\\torvak");
            if (static_cast<std::size_t>(crash.marks) >= escaped) return found.there ? "the won game is still kept" : "";
            if (static_cast<std::size_t>(crash.marks) == escaped - 1 && !found.there) return "";
            const std::size_t kept = crash.marks == 0 ? 0 : front.recordsAt[crash.marks - 1];
            return atLeast(found, game, kept);
        },
        5);
    EXPECT_EQ(wrong, "");
}

// A refused journal is moved aside whole (MOVEFILE_WRITE_THROUGH): at every
// moment at its name or aside, and aside once that is told.
TEST(WindowsCrashStates, ARefusedJournalIsAtItsNameOrAsideAtEveryMoment) {
    const std::string whole = journalOf(aGame);
    std::string damaged = whole;
    damaged[whole.find('\n', whole.find('\n') + 1) + 3] ^= 0x20;
    TemporaryFolder root;
    std::filesystem::create_directories(root.path() + "\\torvak");
    std::ofstream(root.path() + "\\torvak\\" + name, std::ios::binary) << damaged;
    WindowsFileTrace trace(root.path());
    TracedFront front(&trace);
    front.markTold = true;
    {
        FileJournalStore store(root.path() + "\\torvak", {});
        EXPECT_EQ(playPlanned(planIn(store), front), exitJournalFault);
    }
    trace.stop();
    ASSERT_EQ(fileText(root.path() + "\\torvak\\" + name + ".damaged"), damaged);
    std::size_t toldAside = 0;
    for (std::size_t i = 0; i < front.news.size(); ++i)
        if (front.news[i].what == KeepingNews::What::setAside) toldAside = i + 1;
    ASSERT_GT(toldAside, 0u);
    const std::string wrong = checked(
        trace,
        [&](const WindowsFileTrace::Crash& crash) -> std::string {
            const std::string at = crash.folder + "\\torvak\\" + name;
            const bool atName = exists(at) && fileText(at) == damaged;
            const bool aside = fileText(at + ".damaged") == damaged;
            if (static_cast<std::size_t>(crash.marks) >= toldAside) return aside ? "" : "not aside once told";
            return atName || aside ? "" : "the journal is lost";
        },
        3);
    EXPECT_EQ(wrong, "");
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
