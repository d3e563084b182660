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

inline WorldSource worldOfText(std::string text) {
    return [text] {
        WorldFile file;
        file.found = true;
        file.name = "zelkdata.txt";
        file.contents = text;
        return file;
    };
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


}  // namespace torvak::testing
