// torvak_bench: how long the game's own work takes, on the scripted console
// (its pauses only move a virtual clock, so what is measured is the work a
// real run does between its pauses).
//
//   Setup          startAdventure: the attributes, the world file read from
//                  the console (the scripted console keeps the file's text in
//                  memory once it has read it; the benchmark reads it before
//                  timing) and checked, objects and monsters placed.
//   Turn           one playTurn in room 17 (just down the ladder from room
//                  27: no key wait, no pause of its own, never a monster),
//                  with one command that is answered and paused after.
//   TurnQuiet      the same turn on a console that throws the screen away,
//                  to show how much of a turn is the scripted console's
//                  record keeping.
//   Game1000       playGame on a script of 1000 lines: the welcome key, the
//                  way down, then moves back and forth until input runs out.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/line_input.h"
#include "support/scripted_console.h"
#include "core/adventure.h"
#include "play/turn.h"

namespace {

using namespace torvak;

constexpr int benchRoom = 17;

// Every attribute at 10: the turn's wear cannot exhaust the player within
// one iteration, and the state is the same at the start of every turn.
void steadyAttributes(GameState& game) {
    for (int a = Strength; a <= Constitution; ++a) game.attributes[a] = 10;
}

// A console that keeps nothing of the screen and has no clock: the cost of
// a turn without the scripted console's transcript.
class QuietScreen : public Console {
public:
    void type(std::string line) { input_.push_back(std::move(line)); }
    std::size_t inputLeft() { return input_.size() + (keys_.pending() ? 1 : 0); }

    void clearScreen() override {}
    void pause(long long) override { flush(); }
    bool keyPending() override { return keys_.pending(); }
    void flushKeys() override { keys_.flushKeys(*this); }
    void waitForKey() override { keys_.waitForKey(*this); }
    char readKey() override { return LineKeys::keyOf(keys_.takeLine(*this)); }
    std::string readLine(LineUse) override { return keys_.takeLine(*this); }
    std::int64_t calendarSeconds() override { return 1; }
    void reportError(std::string_view) override {}

protected:
    void emit(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }

private:
    std::deque<std::string> input_;
    LineKeys keys_{[this](std::string& line) {
        if (input_.empty()) return false;
        line = std::move(input_.front());
        input_.pop_front();
        return true;
    }};
};

// The quiet screen under a session of its own, on a world kept in memory.
class QuietConsole : private QuietScreen, public Session {
public:
    explicit QuietConsole(std::string world)
        : Session(static_cast<QuietScreen&>(*this), SessionSettings{}, [this] { return world_; }) {
        world_.found = true;
        world_.name = "zelkdata.txt";
        world_.contents = std::move(world);
    }
    using QuietScreen::inputLeft;
    using QuietScreen::type;

private:
    WorldFile world_;
};

void BM_Setup(benchmark::State& state) {
    ScriptedConsole con;
    con.loadWorld();  // read from disk once; kept in memory from here on
    GameState game;
    for (auto _ : state) {
        startAdventure(game, con);
        benchmark::DoNotOptimize(game.roomTable.data());
        con.clearRecording();
    }
    if (game.currentRoom != startRoom) state.SkipWithError("setup did not end in the start room");
}
BENCHMARK(BM_Setup);

// One turn in the bench room with the command line `command`, which must
// leave the player there.
template <class Con>
void runTurns(benchmark::State& state, Con& con, GameState& game, const std::string& command) {
    startAdventure(game, con);
    game.endCode = playing;
    for (auto _ : state) {
        game.currentRoom = benchRoom;
        steadyAttributes(game);
        con.type(command);
        playTurn(game, con);
        if constexpr (requires { con.clearRecording(); }) con.clearRecording();
    }
    if (game.endCode != playing || game.currentRoom != benchRoom || con.inputLeft() != 0) {
        state.SkipWithError("the turn did not run to its command and back");
    }
}

void BM_Turn(benchmark::State& state) {
    ScriptedConsole con;
    GameState game;
    runTurns(state, con, game, "w");
    // What one turn shows and pauses, for the record.
    con.clearRecording();
    con.type("w");
    playTurn(game, con);
    long long paused = 0;
    for (int ms : con.pauses()) paused += ms;
    state.counters["pauses"] = static_cast<double>(con.pauses().size());
    state.counters["paused_ms"] = static_cast<double>(paused);
    state.counters["screen_bytes"] = static_cast<double>(con.screen().size());
}
BENCHMARK(BM_Turn);

void BM_TurnQuiet(benchmark::State& state) {
    QuietConsole con(shippedWorldText());
    GameState game;
    runTurns(state, con, game, "w");
}
BENCHMARK(BM_TurnQuiet);

// The 1000 lines of the long game: the key that ends the welcome's wait,
// down the ladder, then east and west between rooms 17 and 19. Under the
// seed below no monster is placed in room 19, so every line after the key is
// the command of one turn and the adventure never ends.
constexpr std::uint32_t longGameSeed = 5;

std::vector<std::string> longScript() {
    std::vector<std::string> lines = {"x", "d"};
    while (lines.size() < 1000) lines.push_back(lines.size() % 2 == 0 ? "e" : "w");
    return lines;
}

void BM_Game1000(benchmark::State& state) {
    const std::string world = shippedWorldText();
    const std::vector<std::string> script = longScript();
    long long screens = 0, clock = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ScriptedConsole con(longGameSeed);
        con.setWorld(world);
        for (const std::string& line : script) con.type(line);
        GameState game;
        state.ResumeTiming();
        int status = -1;
        try {
            playGame(game, con);
        } catch (const ProgramEnd& end) {
            status = end.status;
        }
        state.PauseTiming();
        // One screen for the setup and one for every turn, the last of them
        // the turn whose prompt found the input at its end.
        if (status != exitInputEnded || con.inputLeft() != 0 ||
            con.clears() != static_cast<int>(script.size()) + 1) {
            state.SkipWithError("the game did not play one turn for each command");
            break;
        }
        clock = con.clockMs();
        screens = con.clears();
        state.ResumeTiming();
    }
    state.counters["commands"] = static_cast<double>(script.size());
    state.counters["screens"] = static_cast<double>(screens);
    state.counters["game_clock_s"] = static_cast<double>(clock) / 1000.0;
}
BENCHMARK(BM_Game1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
