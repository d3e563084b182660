// What the tests of crash states on each platform check
// (test_crash_states_posix.cpp, test_crash_states_windows.cpp): the kept
// game found in a crash state, read as a new start reads it, against the
// game that was played; and the platform of their runs, which marks the
// trace at each record kept.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "console/journal.h"
#include "console/kept_game.h"
#include "program/game_run.h"
#include "support/crash_model.h"
#include "support/journal_games.h"
#include "support/scripted_console.h"
#include "support/world_lines.h"
#include "system/file_store.h"
#include "system/recording.h"

namespace torvak::testing {

using journal::Record;

// The kept game's name in the runs' folders.
inline const std::string name = "zelkdata.txt-00000000.journal";
inline const std::string shipped = shippedWorldText();

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}


// A journal as a new start reads it: its header and records, or why not.
struct Found {
    bool there = false;
    std::string fault;  // refused, or unreadable
    std::optional<journal::Header> header;
    std::vector<Record> records;
};

inline Found foundIn(const std::string& folder) {
    Found found;
    if (!std::filesystem::is_directory(folder)) return found;  // not made yet: no game
    FileJournalStore store(folder, "no folder");
    KeptGame kept(store, name, {}, KeptGame::Start::goOn, {}, [](const KeepingNews&) {});
    switch (kept.state()) {
        case KeptGame::State::fresh: return found;
        case KeptGame::State::goesOn: break;
        default: found.there = true; found.fault = "refused at once: " + kept.fault(); return found;
    }
    found.there = true;
    found.header = kept.header();
    found.records = testing::recordsOf(kept);
    if (kept.records().stop() != journal::RecordSource::Stop::end) found.fault = kept.records().fault();
    return found;
}

// Whether found is the game of whole, with at least its first least
// records; the words of what is wrong.
inline std::string atLeast(const Found& found, const journal::Reading& whole, std::size_t least) {
    if (!found.fault.empty()) return "the journal is refused: " + found.fault;
    if (!found.there) return least == 0 ? "" : "no journal, where " + std::to_string(least) + " records were kept";
    if (found.header != whole.header) return "another header";
    if (found.records.size() < least)
        return std::to_string(found.records.size()) + " records, where " + std::to_string(least) + " were kept";
    if (found.records.size() > whole.records.size()) return "more records than the game has";
    for (std::size_t i = 0; i < found.records.size(); ++i)
        if (!(found.records[i] == whole.records[i])) return "record " + std::to_string(i + 1) + " is another game's";
    return {};
}

// The platform of these runs: a scripted keyboard; each record that the
// kept game has kept (a sink after it) marks the trace, with the records
// so far; a recording too, where one is asked for.
struct TracedFront : GameFront {
    CrashModel* trace;  // none: no marks
    std::vector<std::string> typed;
    std::optional<std::string> recordingPath;
    std::optional<RecordingFile> recording;
    std::vector<std::size_t> recordsAt;  // at each mark, the records kept by then
    std::size_t records = 0;
    std::string lines;  // the records, played back and kept
    std::vector<KeepingNews> news;
    bool markTold = false;  // each news told marks the trace too

    explicit TracedFront(CrashModel* t) : trace(t) {}

    struct Marker : JournalSink {
        TracedFront* front = nullptr;
        void keep(std::string_view lines, bool) override {
            playedBack(lines);
            front->mark();
        }
        void playedBack(std::string_view lines) override {
            for (char c : lines) front->records += c == '\n' ? 1 : 0;
            front->lines += lines;
        }
    } marker;

    void mark() {
        if (trace != nullptr) trace->mark();
        recordsAt.push_back(records);
    }
    void told(const KeepingNews& n) override {
        news.push_back(n);
        if (markTold) mark();
    }
    bool begins(std::string_view journal) override {
        if (recordingPath) recording.emplace(*recordingPath, journal);
        return true;
    }
    std::unique_ptr<Console> console() override {
        auto screen = std::make_unique<ScriptedScreen>(1);
        for (const std::string& line : typed) screen->type(line);
        return screen;
    }
    void joins(Session& session) override {
        if (recording) session.recordTo(*recording, true);
        marker.front = this;
        session.recordTo(marker, true);
    }
    void ended(int) override { mark(); }
};

// A plan of the command line's: the kept game in the folder, seed 1.
inline GamePlan planIn(FileJournalStore& store, const std::string& world = shipped) {
    GamePlan plan;
    plan.settings.seed = 1;
    plan.world = worldOfText(world);
    plan.store = &store;
    plan.name = name;
    return plan;
}

// The journal that a scripted game of typed keeps, whole.
inline std::string journalOf(const std::vector<std::string>& typed, const std::string& world = shipped) {
    TemporaryFolder folder;
    std::string journal;
    {
        FileJournalStore store(folder.path(), {});
        TracedFront front(nullptr);
        front.typed = typed;
        playPlanned(planIn(store, world), front);
        journal = fileText(store.where(name));
    }
    return journal;
}


// --- the scenarios that every platform's crash states go through ---------

// What makes a platform's trace of the calls under a folder.
using TraceMaker = std::function<std::unique_ptr<CrashModel>(const std::string& root)>;

// The states of a scenario's trace that check finds wrong, one a line; at
// least least states of a crash are made.
inline std::string wrongStates(CrashModel& trace, const std::function<std::string(const CrashModel::Crash&)>& check,
                               std::size_t least) {
    std::size_t states = 0;
    std::string wrong = trace.everyCrash(check, &states);
    if (states < least) wrong += std::to_string(states) + " states of a crash, fewer than " + std::to_string(least);
    return wrong;
}

inline std::string pathIn(const std::string& folder, const std::string& file) {
    return (std::filesystem::path(folder) / file).string();
}

inline const std::vector<std::string> aGame = {"k", "d", "e", "1 6", "e", "quit", "n", "y"};

// A first game's crash states, each platform's run of it traced: in each,
// the kept game in keptFolder (below the crash's folder) holds every
// record kept, and so does the recording there at recordingName once its
// first record is kept (before that it is being made: anything of its
// header will do).
inline std::string firstGameCrashes(CrashModel& trace, const TracedFront& front, const journal::Reading& game,
                                    const std::string& keptFolder, const std::string& recordingName,
                                    std::size_t least) {
    return wrongStates(
        trace,
        [&](const CrashModel::Crash& crash) -> std::string {
            const std::size_t kept = crash.marks == 0 ? 0 : front.recordsAt[crash.marks - 1];
            std::string found = atLeast(foundIn(pathIn(crash.folder, keptFolder)), game, kept);
            if (!found.empty()) return "the kept game: " + found;
            if (kept == 0) return {};
            const std::string recording = pathIn(crash.folder, recordingName);
            const journal::Reading recorded = journal::read(fileText(recording));
            Found asFound{exists(recording), recorded.fault, recorded.header, recorded.records};
            found = atLeast(asFound, game, kept);
            return found.empty() ? "" : "the recording: " + found;
        },
        least);
}

// A kept game whose last line was cut short goes on: it is cut back with
// its first new record, written whole, then added to.
inline std::string cutBackCrashes(const TraceMaker& makeTrace) {
    const std::string whole = journalOf(aGame);
    const journal::Reading game = journal::read(whole);
    std::size_t end = 0;
    for (int line = 0; line < 5; ++line) end = whole.find('\n', end) + 1;
    TemporaryFolder root;
    const std::string folder = pathIn(root.path(), "torvak");
    std::filesystem::create_directories(folder);
    std::ofstream(pathIn(folder, name), std::ios::binary) << whole.substr(0, end) + "line comm";
    const std::size_t before = journal::read(whole.substr(0, end)).records.size();
    std::unique_ptr<CrashModel> trace = makeTrace(root.path());
    TracedFront front(trace.get());
    {
        FileJournalStore store(folder, {});
        // The kept game ends at the command after the ladder.
        front.typed = {"e", "1 6", "e", "quit", "n", "y"};
        playPlanned(planIn(store), front);
    }
    trace->stop();
    if (fileText(pathIn(folder, name)) != whole) return "the game played is not the game";
    return wrongStates(
        *trace,
        [&](const CrashModel::Crash& crash) {
            const std::size_t kept = crash.marks == 0 ? before : front.recordsAt[crash.marks - 1];
            return atLeast(foundIn(pathIn(crash.folder, "torvak")), game, kept);
        },
        10);
}

// --new: the kept game stays whole until the new game's first answer is
// kept, which replaces it whole.
inline std::string newGameCrashes(const TraceMaker& makeTrace) {
    const std::string old = journalOf({"k", "d", "look"}, worldWithTheWayOutFromTheStart(3));
    const journal::Reading oldGame = journal::read(old);
    const std::string whole = journalOf(aGame);
    const journal::Reading game = journal::read(whole);
    TemporaryFolder root;
    const std::string folder = pathIn(root.path(), "torvak");
    std::filesystem::create_directories(folder);
    std::ofstream(pathIn(folder, name), std::ios::binary) << old;
    std::unique_ptr<CrashModel> trace = makeTrace(root.path());
    TracedFront front(trace.get());
    {
        FileJournalStore store(folder, {});
        front.typed = aGame;
        GamePlan plan = planIn(store);
        plan.start = KeptGame::Start::afresh;
        playPlanned(plan, front);
    }
    trace->stop();
    if (fileText(pathIn(folder, name)) != whole) return "the game played is not the game";
    return wrongStates(
        *trace,
        [&](const CrashModel::Crash& crash) -> std::string {
            const Found found = foundIn(pathIn(crash.folder, "torvak"));
            const std::size_t kept = crash.marks == 0 ? 0 : front.recordsAt[crash.marks - 1];
            // The seed is held with the first answer: until that is kept,
            // the old game whole, or the new one.
            if (kept >= 3) return atLeast(found, game, kept);
            if (atLeast(found, oldGame, oldGame.records.size()).empty()) return std::string();
            return atLeast(found, game, 0);
        },
        10);
}

// The escape takes the kept game away: before it has, the game is there
// whole; once it has, never again.
inline std::string escapeCrashes(const TraceMaker& makeTrace) {
    const std::string world = worldWithTheWayOutFromTheStart(6);
    TemporaryFolder root;
    const std::string folder = pathIn(root.path(), "torvak");
    std::filesystem::create_directories(folder);
    std::unique_ptr<CrashModel> trace = makeTrace(root.path());
    TracedFront front(trace.get());
    {
        FileJournalStore store(folder, {});
        front.typed = {"k", "look", "d"};
        if (playPlanned(planIn(store, world), front) != exitEscaped) return "the game did not escape";
    }
    trace->stop();
    if (exists(pathIn(folder, name))) return "the won game is kept";
    const journal::Reading game = journal::read(journal::headerLine({1u}) + front.lines);
    if (game.records.size() != 5) return "a seed, the world, the welcome's key and two commands were not kept";
    const std::size_t escaped = front.recordsAt.size();  // the mark of the end
    return wrongStates(
        *trace,
        [&](const CrashModel::Crash& crash) -> std::string {
            const Found found = foundIn(pathIn(crash.folder, "torvak"));
            if (static_cast<std::size_t>(crash.marks) >= escaped) return found.there ? "the won game is still kept" : "";
            if (static_cast<std::size_t>(crash.marks) == escaped - 1 && !found.there) return "";  // escaping
            const std::size_t kept = crash.marks == 0 ? 0 : front.recordsAt[crash.marks - 1];
            return atLeast(found, game, kept);
        },
        5);
}

// A refused journal is moved aside whole: at every moment it is at its
// name or aside, never lost, and aside once that is told.
inline std::string setAsideCrashes(const TraceMaker& makeTrace) {
    const std::string whole = journalOf(aGame);
    std::string damaged = whole;
    damaged[whole.find('\n', whole.find('\n') + 1) + 3] ^= 0x20;
    TemporaryFolder root;
    const std::string folder = pathIn(root.path(), "torvak");
    std::filesystem::create_directories(folder);
    std::ofstream(pathIn(folder, name), std::ios::binary) << damaged;
    std::unique_ptr<CrashModel> trace = makeTrace(root.path());
    TracedFront front(trace.get());
    front.markTold = true;
    {
        FileJournalStore store(folder, {});
        if (playPlanned(planIn(store), front) != exitJournalFault) return "the refused journal was played";
    }
    trace->stop();
    if (fileText(pathIn(folder, name + ".damaged")) != damaged) return "the journal is not aside";
    std::size_t toldAside = 0;
    for (std::size_t i = 0; i < front.news.size(); ++i)
        if (front.news[i].what == KeepingNews::What::setAside) toldAside = i + 1;
    if (toldAside == 0) return "being set aside is not told";
    return wrongStates(
        *trace,
        [&](const CrashModel::Crash& crash) -> std::string {
            const std::string at = pathIn(pathIn(crash.folder, "torvak"), name);
            const bool atName = exists(at) && fileText(at) == damaged;
            const bool aside = fileText(at + ".damaged") == damaged;
            if (static_cast<std::size_t>(crash.marks) >= toldAside) return aside ? "" : "not aside once told";
            return atName || aside ? "" : "the journal is lost";
        },
        3);
}

}  // namespace torvak::testing
