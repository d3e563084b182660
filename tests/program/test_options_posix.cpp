// The real program's command line: help, version, the faults of a command
// line, the seed that makes a game repeatable, and the pace of its pauses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/scripted_console.h"
#include "play/turn.h"
#include "program/options.h"
#include "support/pty_child.h"
#include "support/run_program.h"
#include "support/world_lines.h"

namespace torvak {
namespace {

using testing::joinLines;
using testing::ProgramRun;
using testing::runProgram;
using testing::ProgramCall;
using testing::ScratchFolder;

// Runs the real program with chosen arguments and typed input, then compares its exit status,
// standard output and standard error with exact expected text. Plain runs go through `run`; timing
// runs go through `withoutSleeping`, which logs the pauses instead of waiting; one test uses a
// pseudo-terminal to watch the terminal's settings. Expected game text comes from `runnerScreen`,
// which plays the same lines in-process with the same seed. Games started through `run` pass a
// pace of 0, since nothing there stops the pauses from taking real time.
const std::string shippedFolder = TORVAK_SOURCE_DATADIR;

ProgramRun run(std::vector<std::string> args, std::string input = "") {
    ProgramCall call;
    call.args = std::move(args);
    call.input = std::move(input);
    call.folder = shippedFolder;
    return runProgram(call);
}

// Labels a failing case with its command line. The separator goes in only once the text is
// non-empty, so {"--seed", "x"} gives "--seed x", while a leading empty argument leaves no trace.
// Good enough for a message, not for rebuilding the arguments.
std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
    return text;
}

// "--he" is the shortest abbreviation that can work here, because "--h" would fit both --help and
// --hold. A new long option starting with "--he" would make it ambiguous and break that case.
TEST(ProgramOptions, HelpAndVersionPrintOnStandardOutputAndEndAtOnce) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--help"}, usageText()},
        {{"-h"}, usageText()},
        {{"-?"}, usageText()},
        {{"--he"}, usageText()},              // an unambiguous abbreviation
        {{"-s", "3", "--help", "--bogus"}, usageText()},  // help ends the reading where it stands
        {{"--version"}, "torvak 1.2.0\n"},
        {{"-V"}, "torvak 1.2.0\n"},
    };
    for (const Case& c : cases) {
        // The input is there so that a program which went on into a game would have a line to read
        // and would show extra output.
        ProgramRun r = run(c.args, "typed input is never read\n");
        EXPECT_EQ(r.code(), 0) << joined(c.args);
        EXPECT_EQ(r.out, c.out) << joined(c.args);
        EXPECT_EQ(r.err, "") << joined(c.args);
    }
    std::string help = usageText();
    for (const char* option : {"-w, --world FILE", "-s, --seed N", "-p, --pace PERCENT", "--check [FILE]",
                               "--map [FILE]", "--plain", "--hold", "-h, -?, --help", "-V, --version",
                               "[[--world] FILE]", "--new", "--no-save", "--record FILE", "--replay FILE",
                               "--transcript FILE"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // Every exit status the program can end with.
    for (const char* status : {"Exit status: 0 when input ends", "1 after escaping", "2 when the\ngame cannot start",
                               "3 when the output cannot\nbe written", "128 + N when signal N ends the program",
                               "141, SIGPIPE"}) {
        // Some of these texts contain a line break, so rewrapping the help's paragraph fails here
        // just as rewording it does.
        EXPECT_NE(help.find(status), std::string::npos) << status;
    }
    // getline drops the newline, so the limit counts the text alone: 80 characters pass, 81 fail.
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST(ProgramOptions, AFaultyCommandLineSaysWhatWasWrongAndEndsWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        // Only the middle of the error text; the "torvak: " prefix and the closing hint are added
        // at the comparison. An option is quoted as it was typed, "-s" or "--seed". In a forbidden
        // combination the later option is named first, whereas a world file given twice names the
        // -w value first, whichever came first on the line.
        std::string message;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--help=now"}, "option '--help' takes no value"},
        {{"--hold=on"}, "option '--hold' takes no value"},
        {{"--seed"}, "option '--seed' needs a value"},
        {{"-s"}, "option '-s' needs a value"},
        {{"--world"}, "option '--world' needs a value"},
        {{"-p"}, "option '-p' needs a value"},
        {{"--seed", "x"}, "the seed must be a whole number from 0 to 4294967295, not 'x'"},
        {{"--seed", "-1"}, "the seed must be a whole number from 0 to 4294967295, not '-1'"},
        {{"--seed", "4294967296"}, "the seed must be a whole number from 0 to 4294967295, not '4294967296'"},
        {{"--seed=12x"}, "the seed must be a whole number from 0 to 4294967295, not '12x'"},
        {{"-s", ""}, "the seed must be a whole number from 0 to 4294967295, not ''"},
        {{"--pace", "401"}, "the pace must be a whole number from 0 to 400 (percent), not '401'"},
        {{"-p", "50%"}, "the pace must be a whole number from 0 to 400 (percent), not '50%'"},
        {{"--pace", " 50"}, "the pace must be a whole number from 0 to 400 (percent), not ' 50'"},
        {{"--world", ""}, "the world file's name is empty"},
        {{"--check="}, "the world file's name is empty"},
        {{"a.txt", "b.txt"}, "unexpected argument 'b.txt'"},
        {{"-s", "1", "a.txt", "-p", "0", "stray"}, "unexpected argument 'stray'"},
        {{"--world", "a.txt", "b.txt"}, "the world file is given twice, as 'a.txt' and as 'b.txt'"},
        {{"b.txt", "-w", "a.txt"}, "the world file is given twice, as 'a.txt' and as 'b.txt'"},
        {{""}, "the world file's name is empty"},
        {{"--plain=yes"}, "option '--plain' takes no value"},
        {{"--check", "a.txt", "b.txt"}, "unexpected argument 'b.txt'"},
        {{"--check", "--map"}, "--map cannot be combined with --check"},
        {{"--map", "--check"}, "--check cannot be combined with --map"},
        {{"--new=now"}, "option '--new' takes no value"},
        {{"--no-save=yes"}, "option '--no-save' takes no value"},
        {{"--record"}, "option '--record' needs a value"},
        {{"--replay"}, "option '--replay' needs a value"},
        {{"--transcript"}, "option '--transcript' needs a value"},
        {{"--record", ""}, "the file name of --record is empty"},
        {{"--replay="}, "the file name of --replay is empty"},
        {{"--transcript", ""}, "the file name of --transcript is empty"},
        {{"--replay", "game.journal", "--record", "copy.journal"}, "--record cannot be combined with --replay"},
    };
    for (const Case& c : cases) {
        ProgramRun r = run(c.args, "\n");
        EXPECT_EQ(r.code(), 2) << joined(c.args);
        EXPECT_EQ(r.out, "") << joined(c.args) << ": nothing is printed before the fault";
        EXPECT_EQ(r.err, "torvak: " + c.message + "\nTry 'torvak --help'.\n") << joined(c.args);
    }
    // -V comes first and ends the reading: not a fault.
    ProgramRun versionFirst = run({"-Vx"});
    EXPECT_EQ(versionFirst.code(), 0);
    EXPECT_EQ(versionFirst.out, "torvak 1.2.0\n");
}

// Needs a pseudo-terminal, since pipes have no settings to disturb. The terminal's output
// processing turns each newline into "\r\n", hence the different line ends from the piped cases.
// The child is finished before its screen and settings are compared, so they show what the program
// left behind.
TEST(ProgramOptions, AFaultyCommandLineLeavesTheTerminalAlone) {
    testing::PtyChild child = testing::programOnATerminal(".", {"--pace", "fast"});
    ASSERT_TRUE(child.started());
    EXPECT_TRUE(testing::exitedWith(child.finish(), 2)) << child.screen();
    // No screen clear, no key mode: only the two lines of the message.
    EXPECT_EQ(child.screen(),
              "torvak: the pace must be a whole number from 0 to 400 (percent), not 'fast'\r\n"
              "Try 'torvak --help'.\r\n");
    EXPECT_TRUE(testing::sameSettings(child.settings(), child.before()));
}

// The screen of a game played on the runner's console with this seed, as a
// program with piped input shows it: no echo of the typed lines.
std::string runnerScreen(std::uint32_t seed, const std::vector<std::string>& lines, std::vector<int>* pauses = nullptr) {
    ScriptedConsole con(seed);
    for (const std::string& l : lines) con.type(l);
    GameState game;
    // ProgramEnd is swallowed so that the screen and pauses gathered up to that point still reach
    // the caller.
    try {
        playGame(game, con);
    } catch (const ProgramEnd&) {
    }
    if (pauses != nullptr) *pauses = con.pauses();
    return con.piped();
}

// One adventure with fights, takes and a look round: it draws many random
// numbers (attributes, placement, ambience, monster attacks, fights).
const std::vector<std::string> oneAdventure = {"",     "d",   "e",          "take sword", "e", "n", "get axe",
                                                "fight", "1", "1 2",        "n",          "e", "e", "open chest",
                                                "s",   "w",   "look around", "s",         "s", "fight", "2", "3 4"};

TEST(ProgramSeed, TheSeedGivesTheRunnersGameByteForByte) {
    // The last seed is the largest one the command line accepts; one more is a fault.
    for (std::uint32_t seed : {1u, 24u, 977u, 4294967295u}) {
        ProgramRun r = run({"--seed", std::to_string(seed), "--pace", "0"}, joinLines(oneAdventure));
        EXPECT_EQ(r.code(), 0) << seed;
        EXPECT_EQ(r.err, "") << seed;
        std::string expected = runnerScreen(seed, oneAdventure);
        EXPECT_EQ(r.out, expected) << "seed " << seed;
        // Guards against a hollow match, where both sides stop early and agree on next to nothing.
        EXPECT_GT(expected.size(), 2000u);
    }
    // Without a seed the clock decides; with one, two runs are the same.
    ProgramRun a = run({"-s", "5", "-p", "0"}, joinLines(oneAdventure));
    // The same options with their values attached, so this checks that spelling as well as
    // repeatability.
    ProgramRun b = run({"-s5", "-p0"}, joinLines(oneAdventure));
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, run({"-s", "6", "-p", "0"}, joinLines(oneAdventure)).out) << "another seed, another game";
}

TEST(ProgramSeed, EachAdventureAfterTheFirstGetsTheNextSeed) {
    // Quit at once and play again: the second adventure is the first one of
    // a game seeded one higher.
    std::vector<std::string> twice = {"", "quit", "y"};
    // The three opening lines use up the first adventure; the rest must then line up exactly with
    // the input of the single game seeded 42.
    twice.insert(twice.end(), oneAdventure.begin(), oneAdventure.end());
    ProgramRun second = run({"--seed", "41", "--pace", "0"}, joinLines(twice));
    ProgramRun first = run({"--seed", "42", "--pace", "0"}, joinLines(oneAdventure));
    const std::string thanks = "Thanks, I knew you would.\n";
    std::size_t at = second.out.find(thanks);
    // Has to stop the test: with npos, adding the 26 characters of the thanks would wrap round to
    // 25 and compare an unrelated piece of the output.
    ASSERT_NE(at, std::string::npos) << second.out;
    EXPECT_EQ(second.out.substr(at + thanks.size()), first.out);
}

// A real run whose sleeps a loaded library writes down instead of sleeping:
// one line of milliseconds for each.
struct TimedRun {
    ProgramRun run;
    // Milliseconds of each logged sleep, in the order the program asked for them.
    std::vector<int> sleeps;
};

TimedRun withoutSleeping(const std::vector<std::string>& args, const std::string& input) {
    ScratchFolder scratch;
    ProgramCall call;
    call.args = args;
    call.input = input;
    call.folder = shippedFolder;
    // LD_PRELOAD makes the loader find this library's functions ahead of the C library's. A build
    // with AddressSanitizer objects when its runtime is not loaded first, so that check is
    // switched off.
    call.env = {{"LD_PRELOAD", TORVAK_SLEEP_LOG_LIBRARY},
                {"TORVAK_SLEEP_LOG", scratch / "sleeps"},
                {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    TimedRun timed{runProgram(call), {}};
    EXPECT_EQ(timed.run.code(), 0) << timed.run.err;
    // Read before `scratch` goes out of scope. A log that is missing or empty gives an empty list,
    // which is what a run without pauses looks like.
    std::ifstream log(scratch / "sleeps");
    for (int ms; log >> ms;) timed.sleeps.push_back(ms);
    return timed;
}

std::vector<int> sleepsOf(const std::vector<std::string>& args, const std::string& input) {
    return withoutSleeping(args, input).sleeps;
}

TEST(ProgramPace, EveryPauseIsScaledByThePace) {
    std::vector<int> written;
    // Only the unscaled pauses are wanted here. The seed and lines must match those of the cases
    // below, as a different game would pause elsewhere.
    runnerScreen(3, oneAdventure, &written);
    ASSERT_GT(written.size(), 20u);
    struct Case {
        std::vector<std::string> args;
        int percent;
    } cases[] = {
        {{"--seed", "3"}, 100},
        {{"--seed", "3", "--pace", "100"}, 100},
        {{"--seed", "3", "--pace", "50"}, 50},
        {{"-s", "3", "-p", "25"}, 25},
        {{"--seed", "3", "--pace=400"}, 400},
        {{"--seed", "3", "--pace", "1"}, 1},
    };
    for (const Case& c : cases) {
        std::vector<int> slept = sleepsOf(c.args, joinLines(oneAdventure));
        std::vector<int> expected;
        for (int ms : written) {
            // Integer division rounds down, and a pause that shrinks to nothing is expected to
            // cause no sleep: at 1 percent, 250 ms becomes 2, while 99 ms becomes 0 and is left
            // out.
            if (ms * c.percent / 100 > 0) expected.push_back(ms * c.percent / 100);
        }
        // Must stop the test on a mismatch, because the loop indexes `expected` by the length of
        // `slept`.
        ASSERT_EQ(slept.size(), expected.size()) << joined(c.args);
        for (std::size_t i = 0; i < slept.size(); ++i) {
            // The program aims at whole milliseconds of its own clock, from a
            // reading taken a moment before it asks to sleep: never more than
            // the scaled pause, and less only by that moment, which a busy
            // machine can stretch.
            EXPECT_LE(slept[i], expected[i]) << joined(c.args) << ", pause " << i;
            // For a scaled pause of 100 ms or less this bound is zero or below, so there only the
            // upper bound and the number of pauses really test anything.
            EXPECT_GE(slept[i], expected[i] - 100) << joined(c.args) << ", pause " << i;
        }
    }
    EXPECT_EQ(sleepsOf({"--seed", "3", "--pace", "0"}, joinLines(oneAdventure)), std::vector<int>{})
        << "no pauses at all";
}

// Output must not depend on the pace, so scaling or skipping a pause may neither print anything
// nor shift the random numbers. The sleeps are logged rather than slept, which keeps even 400
// percent quick.
TEST(ProgramPace, AtAnyPaceTheGameIsTheSame) {
    std::string input = joinLines(oneAdventure);
    std::string atFull = withoutSleeping({"--seed", "8"}, input).run.out;
    EXPECT_GT(atFull.size(), 2000u);
    for (const char* pace : {"0", "50", "400"}) {
        EXPECT_EQ(withoutSleeping({"--seed", "8", "--pace", pace}, input).run.out, atFull) << pace;
    }
}

}  // namespace
}  // namespace torvak
