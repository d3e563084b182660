// The cost of taking a move back and of going to a saved place, as the
// player waits for it (see doc/performance.md):
//
//   Undo10000      /undo typed at the prompt of a kept game of 10,000
//                  answers: from the line leaving the keyboard to the
//                  console waiting at the prompt taken back to, with the
//                  journal cut, the kept game written whole and on the disk,
//                  the game played back unseen and its screen drawn.
//   Restore10000   /restore of a saved place of 10,000 answers: the place
//                  read, played back to check it and say what it is, the
//                  game left saved as before-restore, the place written as
//                  the kept game, played back and drawn.
//
// Each on the run of a game as the program has it (playPlanned, the
// interactive console on a port of the benchmark's that types the command
// and notes the time), in a folder of kept games beside the build
// (build-bench/bench/state), on the disk that the build is on; only the
// command's time counts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/interactive_console.h"
#include "console/journal.h"
#include "console/move_journal.h"
#include "program/game_run.h"
#include "support/journal_games.h"
#include "support/shipped_world.h"
#include "support/world_lines.h"
#include "system/file_store.h"
#include "system/journal_file.h"

namespace {

using namespace torvak;
using Clock = std::chrono::steady_clock;

const std::string worldPath = "/bench/zelkdata.txt";

std::string stateFolderFresh() {
    const std::filesystem::path folder = std::filesystem::path(TORVAK_BENCH_DIR) / "state";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
    std::string fault;
    return stateFolder(fault);
}

// The journal of a game of about `answers` answers, as the program keeps
// it: the welcome's key, down the ladder, then east and west, a look
// round, a fight and its answer, a quit, the replay question's "n" and "y";
// cut back to the place before its last command, so that a game going on
// with it waits at a command prompt.
std::string gameOfAnswers(std::size_t answers) {
    testing::Moves moves;
    const char* lines[] = {"x", "d", "e", "w", "look around", "fight", "1 2", "quit", "n", "y"};
    for (std::size_t i = 0; i < answers; ++i) moves.steps.emplace_back(false, lines[i % 10]);
    testing::RecordedGame game(1);
    SessionSettings settings;
    settings.seed = 1;
    testing::playRecorded(game, moves, settings);
    MoveJournal journal(game.journal.text);
    journal.undo(1);
    return journal.text();
}

// The keyboard of the benchmark: at the first command prompt it types the
// command, noting when the line leaves it; the next wait for a command is
// the command done, and the end of the input.
class CommandPort : public ConsolePort {
public:
    explicit CommandPort(std::string command) : command_(std::move(command)) {}
    Clock::time_point typedAt{}, doneAt{};
    std::size_t sent = 0;

    PortFacts facts() const override { return {}; }
    void awaiting(Awaited what) override { awaited_ = what; }
    PortInput wait(std::optional<long long>, std::string_view) override {
        if (awaited_ == Awaited::command && !typed_) {
            typed_ = true;
            typedAt = Clock::now();
            return PortInput::typedBytes(command_ + "\r");
        }
        if (awaited_ == Awaited::command && doneAt == Clock::time_point{}) doneAt = Clock::now();
        return PortInput::of(PortInput::Kind::ended);
    }
    void send(std::string_view bytes) override { sent += bytes.size(); }
    std::size_t columns() override { return 80; }
    void discardTyped() override {}
    void sleep(long long) override {}
    std::int64_t calendarSeconds() override { return 1766380800; }
    void reportError(std::string_view) override {}

private:
    std::string command_;
    Awaited awaited_ = Awaited::none;
    bool typed_ = false;
};

struct BenchFront : GameFront {
    explicit BenchFront(ConsolePort& port) : port_(port) {}
    void told(const KeepingNews&) override {}
    std::unique_ptr<Console> console() override { return std::make_unique<InteractiveConsole>(port_); }
    ConsolePort& port_;
};

// The shipped world, read when a game asks for it.
const WorldSource shipped = [] { return testing::worldOfText(shippedWorldText())(); };

// The command typed at the first prompt of the kept game `kept`, with the
// journal `place` saved beside it as "big"; the command's time.
void timeCommand(benchmark::State& state, const std::string& command, const std::string& kept,
                 const std::string& place) {
    std::size_t drawn = 0;
    for (auto _ : state) {
        const std::string folder = stateFolderFresh();
        FileJournalStore store(folder, "");
        const std::string name = keptGameName(worldPath);
        std::string why;
        if (!store.write(name, kept, why) || (!place.empty() && !store.write(name + "@big", place, why))) {
            state.SkipWithError(why.c_str());
            break;
        }
        store.release(name);
        store.release(name + "@big");
        CommandPort port(command);
        BenchFront front(port);
        GamePlan plan;
        plan.world = shipped;
        plan.store = &store;
        plan.name = name;
        if (playPlanned(plan, front) != exitInputEnded || port.doneAt == Clock::time_point{}) {
            state.SkipWithError("the command did not come back to a prompt");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(port.doneAt - port.typedAt).count());
        drawn = port.sent;
    }
    const journal::Reading reading = journal::read(place.empty() ? kept : place);
    std::size_t answers = 0;
    for (const journal::Record& r : reading.records) answers += journal::isAnswer(r.kind) ? 1 : 0;
    state.counters["answers"] = static_cast<double>(answers);
    state.counters["journal_bytes"] = static_cast<double>(std::max(kept.size(), place.size()));
    state.counters["bytes_sent"] = static_cast<double>(drawn);
}

void BM_Undo10000(benchmark::State& state) {
    static const std::string game = gameOfAnswers(10000);
    timeCommand(state, "/undo", game, "");
}
BENCHMARK(BM_Undo10000)->UseManualTime()->Iterations(1)->Repetitions(21)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_Restore10000(benchmark::State& state) {
    static const std::string game = gameOfAnswers(10000);
    static const std::string small = gameOfAnswers(20);
    timeCommand(state, "/restore big", small, game);
}
BENCHMARK(BM_Restore10000)->UseManualTime()->Iterations(1)->Repetitions(21)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
