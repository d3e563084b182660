// Every signal whose default action ends the process, sent to the real
// program at a terminal in each state it waits in: the terminal is given back
// as the player had it, and the program ends by that very signal. SIGXFSZ
// is the one the program ignores: a file at its size limit is a write fault,
// as a full disk is, and the game goes on (test_size_limit_posix).
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/pty_child.h"

namespace torvak {
namespace {

using testing::killedBy;
using testing::PtyChild;
using testing::sameSettings;

const std::string prompt = "What do you want to do? ";
const std::string shipped = TORVAK_SOURCE_DATADIR;

// A build under AddressSanitizer keeps the sanitizer's own handlers of the
// faults, which report and exit instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

struct Signal {
    int number;
    const char* name;
    bool fault;  // one a sanitizer handles itself
};

std::vector<Signal> endingSignals() {
    std::vector<Signal> all = {
        {SIGHUP, "SIGHUP", false},       {SIGINT, "SIGINT", false},       {SIGQUIT, "SIGQUIT", false},
        {SIGILL, "SIGILL", false},       {SIGTRAP, "SIGTRAP", false},     {SIGABRT, "SIGABRT", false},
        {SIGBUS, "SIGBUS", true},        {SIGFPE, "SIGFPE", true},        {SIGUSR1, "SIGUSR1", false},
        {SIGSEGV, "SIGSEGV", true},      {SIGUSR2, "SIGUSR2", false},     {SIGPIPE, "SIGPIPE", false},
        {SIGALRM, "SIGALRM", false},     {SIGTERM, "SIGTERM", false},     {SIGXCPU, "SIGXCPU", false},
        {SIGVTALRM, "SIGVTALRM", false}, {SIGPROF, "SIGPROF", false},
        {SIGSYS, "SIGSYS", false},
#ifdef SIGSTKFLT
        {SIGSTKFLT, "SIGSTKFLT", false},
#endif
#ifdef SIGPWR
        {SIGPWR, "SIGPWR", false},
#endif
#ifdef __linux__
        {SIGIO, "SIGIO", false},
#endif
        {SIGRTMIN, "SIGRTMIN", false},   {SIGRTMIN + 5, "SIGRTMIN_5", false}, {SIGRTMAX, "SIGRTMAX", false},
    };
    return all;
}

// Where the game is when the signal comes.
enum class State { keyWait, prompt, pause };

struct Case {
    State state;
    Signal signal;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    const char* state = info.param.state == State::keyWait ? "AtTheWelcomesKeyWait"
                        : info.param.state == State::prompt ? "AtThePrompt"
                                                            : "InAPause";
    return std::string(state) + "_" + info.param.signal.name;
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (State state : {State::keyWait, State::prompt, State::pause})
        for (const Signal& s : endingSignals()) cases.push_back({state, s});
    return cases;
}

class SignalAtTheTerminal : public ::testing::TestWithParam<Case> {};

TEST_P(SignalAtTheTerminal, GivesTheTerminalBackAndEndsByTheSignal) {
    const Case& c = GetParam();
    if (c.signal.fault && sanitized) GTEST_SKIP() << "the sanitizer handles " << c.signal.name;
    // A pause needs the real pace; elsewhere the game need not wait.
    std::vector<std::string> args = {"--seed", "1", "--pace", c.state == State::pause ? "100" : "0"};
    auto program = testing::theProgram(shipped, args);
    PtyChild game([program] {
        // Whatever the test's own process ignores or holds back, the game
        // gets every signal as a shell would give it.
        for (const Signal& s : endingSignals()) ::signal(s.number, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        return program();
    });
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitFor("(press any key)\r\n")) << game.screen();
    if (c.state != State::keyWait) {
        game.type("k");
        ASSERT_TRUE(game.waitFor(prompt)) << game.screen();
    }
    if (c.state == State::pause) {
        // A command that is refused is followed by half a second's pause,
        // then the next turn's second; its reply is out when the pause begins.
        std::size_t from = game.screen().size();
        game.type("zap rat\r");
        ASSERT_TRUE(game.waitFor("zap rat\r\n", from)) << game.screen();  // the echo
        std::size_t echo = game.screen().find("zap rat\r\n", from);
        ASSERT_TRUE(game.waitFor(" zap rat\r\n", echo + 1)) << game.screen();  // the reply
    }
    ASSERT_TRUE(testing::inKeyMode(game.settings())) << "the game holds the terminal in key mode";
    ::kill(game.pid(), c.signal.number);
    EXPECT_TRUE(killedBy(game.finish(), c.signal.number)) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before())) << "the terminal was not given back";
}

INSTANTIATE_TEST_SUITE_P(EveryEndingSignal, SignalAtTheTerminal, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
}  // namespace torvak
