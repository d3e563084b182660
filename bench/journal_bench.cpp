// The cost of keeping a game (see doc/performance.md):
//
//   KeepAnswer        one answer kept in a kept game's journal: its line
//                     written and on the disk (fdatasync, FlushFileBuffers)
//                     before the game may act on it. One answer an
//                     iteration, 1000 of them: the median is the figure.
//   GoOn10000         a new start on a kept game of 10,000 answers: the
//                     folder found, the lock taken, the journal read and
//                     checked, and the game played back to where it stopped,
//                     until its screen is drawn.
//
// Both in a folder of kept games of their own beside the build
// (build-bench/bench/state), on the disk that the build is on.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "console/journal.h"
#include "console/line_input.h"
#include "console/session.h"
#include "play/turn.h"
#include "support/shipped_world.h"
#include "support/world_lines.h"
#include "console/kept_game.h"
#include "system/file_store.h"
#include "system/journal_file.h"

namespace {

using namespace torvak;

const std::string worldPath = "/bench/zelkdata.txt";

// A folder of kept games that is empty at the start of each benchmark.
void freshStateFolder() {
    const std::filesystem::path folder = std::filesystem::path(TORVAK_BENCH_DIR) / "state";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
}

// The kept game of the world at worldPath, as the program opens one: in the
// folder of kept games.
struct Kept {
    std::string fault;
    std::string folder = stateFolder(fault);
    FileJournalStore store{folder, fault};
    KeptGame game{store, keptGameName(worldPath), {}, KeptGame::Start::goOn, {}, [](const KeepingNews&) {}};
};

// A console of lines that draws nothing, on the shipped world.
class LineScreen : public Console {
public:
    std::deque<std::string> input;

    void clearScreen() override {}
    void pause(long long) override { flush(); }
    bool keyPending() override { return keys_.pending(); }
    void flushKeys() override {
        flush();
        keys_.discard();
    }
    void waitForKey() override {
        flush();
        if (!keys_.peek()) inputEnded();
    }
    char readKey() override { return LineKeys::keyOf(take()); }
    std::string readLine(LineUse) override { return take(); }
    std::int64_t calendarSeconds() override { return 1766380800; }
    void reportError(std::string_view) override {}

protected:
    void emit(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }

private:
    std::string take() {
        flush();
        std::string line;
        if (!keys_.take(line)) inputEnded();
        return line;
    }
    LineKeys keys_{[this](std::string& line) {
        if (input.empty()) return false;
        line = std::move(input.front());
        input.pop_front();
        return true;
    }};
};

// The shipped world, read when a game asks for it.
const WorldSource shipped = [] { return testing::worldOfText(shippedWorldText())(); };

void BM_KeepAnswer(benchmark::State& state) {
    freshStateFolder();
    Kept kept;
    kept.game.keep(journal::recordLine(journal::Record::ofSeed(1)), false);
    const std::string line = journal::recordLine(journal::Record::ofLine("go north", LineUse::command));
    for (auto _ : state) kept.game.keep(line, true);
    if (kept.game.failed()) state.SkipWithError(kept.game.fault().c_str());
}
BENCHMARK(BM_KeepAnswer)->Iterations(1)->Repetitions(1000)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The journal of a game of at least `answers` answers: the welcome key,
// down the ladder, then east and west, a look round, a fight with its answer where
// there is a monster, and a quit with the replay question's "n" and "y",
// every ten lines (where the lines and the questions fall out of step, a
// line is read as the answer that is asked for).
std::string journalOfAnswers(std::size_t answers) {
    struct Capture : JournalSink {
        LineScreen* screen = nullptr;
        std::size_t wanted = 0, answers = 0;
        std::string text = journal::headerLine({});
        void keep(std::string_view lines, bool answer) override {
            text.append(lines);
            if (answer && ++answers >= wanted) screen->input.clear();
        }
    } capture;
    LineScreen screen;
    capture.screen = &screen;
    capture.wanted = answers;
    const char* moves[] = {"x", "d", "e", "w", "look around", "fight", "1 2", "quit", "n", "y"};
    for (std::size_t i = 0; i < answers * 2; ++i) screen.input.emplace_back(moves[i % 10]);
    Session session(screen, {}, shipped);
    session.recordTo(capture);
    GameState game;
    try {
        playGame(game, session);
    } catch (const ProgramEnd&) {
    }
    return capture.text;
}

void BM_GoOn10000(benchmark::State& state) {
    const std::string text = journalOfAnswers(10000);
    std::size_t answers = 0, adventures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshStateFolder();
        {
            Kept writer;
            writer.game.keep(text.substr(text.find('\n') + 1), true);
        }
        state.ResumeTiming();
        Kept opened;
        KeptGame& kept = opened.game;
        LineScreen screen;
        Session session(screen, {}, shipped);
        session.recordTo(kept);
        session.playBack(kept.header(), kept.records(), Playback::goOn);
        GameState game;
        try {
            playGame(game, session);
        } catch (const ProgramEnd&) {
        }
        if (kept.state() != KeptGame::State::goesOn || session.playingBack() ||
            session.playbackFault() != PlaybackFault::none) {
            state.SkipWithError("the kept game did not go on to its end");
            break;
        }
    }
    for (const journal::Record& r : journal::read(text).records) {
        answers += journal::isAnswer(r.kind) ? 1 : 0;
        adventures += r.kind == journal::Kind::seed ? 1 : 0;
    }
    state.counters["answers"] = static_cast<double>(answers);
    state.counters["adventures"] = static_cast<double>(adventures);
    state.counters["journal_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_GoOn10000)->Unit(benchmark::kMillisecond);

}  // namespace
