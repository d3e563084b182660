// The real program in a real terminal, with its real pauses: the welcome's
// key wait, a command, quitting, the replay question, and every way out
// leaving the terminal as it was, with the documented exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/pty_child.h"
#include "support/world_lines.h"

namespace citadel {
namespace {

using testing::exitedWith;
using testing::killedBy;
using testing::PtyChild;
using testing::sameSettings;

// Runs the game in folder, on a terminal of its own.
PtyChild startGame(const std::string& folder, const char* term = "xterm") {
    return PtyChild([folder, term] {
        if (::chdir(folder.c_str()) != 0) return 97;
        ::setenv("TERM", term, 1);
        ::execl(CITADEL_BINARY, CITADEL_BINARY, static_cast<char*>(nullptr));
        return 96;
    });
}

// A folder of its own with the given world file in it.
std::string folderWithWorld(const std::string& world) {
    char name[] = "/tmp/citadel-pty-XXXXXX";
    if (::mkdtemp(name) == nullptr) return "/nonexistent";
    std::ofstream(std::string(name) + "/zelkdata.txt") << world;
    return name;
}

const std::string prompt = "What do you want to do? ";
const std::string shipped = CITADEL_SOURCE_DATADIR;

// Through the welcome to the first prompt.
void toFirstPrompt(PtyChild& game) {
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitFor("(press any key)\r\n")) << game.screen();
    EXPECT_EQ(game.screen().find("While out walking"), std::string::npos) << "the welcome waits for a key";
    game.type("k");  // one key, no Enter
    ASSERT_TRUE(game.waitFor(prompt)) << game.screen();
    EXPECT_NE(game.screen().find("\x1b[H\x1b[2J"), std::string::npos) << "the screen is cleared";
}

TEST(Program, PlaysAdventuresAtTheKeyboardAndEndsCleanlyWhenInputEnds) {
    PtyChild game = startGame(shipped);
    toFirstPrompt(game);
    game.type("help\r");
    ASSERT_TRUE(game.waitFor("NO HELP FOR MORTALS IN THIS GAME!\r\n...although reading and drinking\r\nmay help...\r\n" +
                             prompt))
        << game.screen();
    game.type("quit\r");
    ASSERT_TRUE(game.waitFor("play again?(y/n)")) << game.screen();
    // The answers are single keys, without Enter; only a lower-case y counts.
    game.type("n");
    ASSERT_TRUE(game.waitFor("play again?(y/n)please?\r\n")) << game.screen();
    std::size_t second = game.screen().size();
    game.type("Y");
    game.type("y");
    ASSERT_TRUE(game.waitFor("please?\r\nThanks, I knew you would.\r\n")) << game.screen();
    ASSERT_TRUE(game.waitFor("Please stand by...", second)) << game.screen();
    ASSERT_TRUE(game.waitFor("(press any key)\r\n", second)) << game.screen();
    game.type("\x04");  // Ctrl-D: input has ended
    EXPECT_TRUE(exitedWith(game.finish(), 0)) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
}

TEST(Program, EndOfInputAtThePromptEndsWithStatusZero) {
    PtyChild game = startGame(shipped);
    toFirstPrompt(game);
    game.type("\x04");
    EXPECT_TRUE(exitedWith(game.finish(), 0)) << game.screen();
    EXPECT_TRUE(game.screen().ends_with(prompt + "\r\n")) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
}

TEST(Program, CtrlCAtThePromptEndsTheProgramAndGivesTheTerminalBack) {
    PtyChild game = startGame(shipped);
    toFirstPrompt(game);
    game.type("\x03");
    EXPECT_TRUE(killedBy(game.finish(), SIGINT)) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
}

TEST(Program, TheEscapeEndsTheProgramWithStatusOne) {
    // A world whose way out lies right below the start.
    auto lines = testing::shippedLines();
    lines[testing::roomLine(27, 6) - 1] = "28";
    std::string folder = folderWithWorld(testing::joinLines(lines));
    PtyChild game = startGame(folder);
    toFirstPrompt(game);
    game.type("d\r");
    ASSERT_TRUE(game.waitFor("           BRAVO!\r\n")) << game.screen();
    EXPECT_TRUE(exitedWith(game.finish(), 1)) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
    std::remove((folder + "/zelkdata.txt").c_str());
    ::rmdir(folder.c_str());
}

// The player's comforts at the terminal: line editing, the history, keys
// never lost after a prompt, a stopped game drawn again, and typed text
// printed back safely.

const std::string helpText =
    "NO HELP FOR MORTALS IN THIS GAME!\r\n...although reading and drinking\r\nmay help...\r\n";
const std::string left = "\x1b[D", up = "\x1b[A";

// A world whose way out lies north of the start.
struct NorthToTheExit {
    std::string folder;
    NorthToTheExit() {
        auto lines = testing::shippedLines();
        lines[testing::roomLine(27, 1) - 1] = "28";
        folder = folderWithWorld(testing::joinLines(lines));
    }
    ~NorthToTheExit() {
        std::remove((folder + "/zelkdata.txt").c_str());
        ::rmdir(folder.c_str());
    }
};

// Each command sent the moment its prompt arrives: help answers at once and
// prompts again, so every key lands right after a prompt went out.
TEST(ProgramAtTheTerminal, FiftyCommandsEachTypedTheMomentItsPromptArrivesAreAllCarriedOut) {
    PtyChild game = startGame(shipped);
    toFirstPrompt(game);
    std::size_t at = game.screen().rfind(prompt) + prompt.size();
    for (int i = 1; i <= 50; ++i) {
        game.type("help\r");
        ASSERT_TRUE(game.waitFor("help\r\n" + helpText + prompt, at)) << "command " << i << ": " << game.screen();
        at = game.screen().find("help\r\n" + helpText + prompt, at) + 6 + helpText.size() + prompt.size();
    }
    game.type("\x04");
    EXPECT_TRUE(exitedWith(game.finish(), 0)) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
}

TEST(ProgramAtTheTerminal, AnEditInTheMiddleOfACommandIsCarriedOut) {
    NorthToTheExit world;
    PtyChild game = startGame(world.folder);
    toFirstPrompt(game);
    game.type("go nrth");
    ASSERT_TRUE(game.waitFor(prompt + "go nrth")) << game.screen();
    game.type(left + left + left + "o\r");
    ASSERT_TRUE(game.waitFor(prompt + "go nrth\b\b\borth\b\b\b\r\n")) << game.screen();
    ASSERT_TRUE(game.waitFor("           BRAVO!\r\n")) << game.screen();
    EXPECT_TRUE(exitedWith(game.finish(), 1)) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
}

TEST(ProgramAtTheTerminal, UpRecallsTheLastCommand) {
    PtyChild game = startGame(shipped);
    toFirstPrompt(game);
    game.type("help\r");
    ASSERT_TRUE(game.waitFor(helpText + prompt)) << game.screen();
    std::size_t second = game.screen().size();
    game.type(up);
    ASSERT_TRUE(game.waitFor("help", second)) << game.screen();
    game.type("\r");
    ASSERT_TRUE(game.waitFor("help\r\n" + helpText + prompt, second)) << game.screen();
    game.type("\x04");
    EXPECT_TRUE(exitedWith(game.finish(), 0)) << game.screen();
}

TEST(ProgramAtTheTerminal, AFunctionKeysSequenceIsNotInserted) {
    PtyChild game = startGame(shipped);
    toFirstPrompt(game);
    game.type("he\x1b[15~lp\x1bOP\r");  // F5 and F1 among the letters
    ASSERT_TRUE(game.waitFor(prompt + "help\r\n" + helpText + prompt)) << game.screen();
    EXPECT_EQ(game.screen().find("[15~"), std::string::npos) << game.screen();
    game.type("\x04");
    EXPECT_TRUE(exitedWith(game.finish(), 0)) << game.screen();
}

TEST(ProgramAtTheTerminal, CtrlCInTheMiddleOfALineGivesTheTerminalBack) {
    PtyChild game = startGame(shipped);
    toFirstPrompt(game);
    game.type("go no");
    ASSERT_TRUE(game.waitFor(prompt + "go no")) << game.screen();
    game.type("\x03");
    EXPECT_TRUE(killedBy(game.finish(), SIGINT)) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
}

TEST(ProgramAtTheTerminal, ADumbTerminalReadsTheLineItself) {
    PtyChild game = startGame(shipped, "dumb");
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitFor("(press any key)\r\n")) << game.screen();
    game.type("k");
    ASSERT_TRUE(game.waitFor(prompt)) << game.screen();
    EXPECT_EQ(game.screen().find("\x1b["), std::string::npos) << "no control sequences for a dumb terminal";
    ASSERT_TRUE(game.waitForSettings(testing::inLineMode));
    game.type("help\n");
    ASSERT_TRUE(game.waitFor("help\r\n" + helpText + prompt)) << game.screen();
    ASSERT_TRUE(game.waitForSettings(testing::inLineMode));
    game.type("\x04");
    EXPECT_TRUE(exitedWith(game.finish(), 0)) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
}

// Stopped with Ctrl-Z at the prompt and continued with fg, as at a shell.
TEST(ProgramAtTheTerminal, StoppedAndContinuedAtThePromptItDrawsThePromptAndTheLineAgain) {
    PtyChild shell = testing::asJobOfAShell([] {
        if (::chdir(shipped.c_str()) != 0) return 97;
        ::setenv("TERM", "xterm", 1);
        ::execl(CITADEL_BINARY, CITADEL_BINARY, static_cast<char*>(nullptr));
        return 96;
    });
    ASSERT_TRUE(shell.started());
    pid_t job = testing::jobOf(shell);
    ASSERT_GT(job, 0) << shell.screen();
    ASSERT_TRUE(shell.waitFor("(press any key)\r\n")) << shell.screen();
    shell.type("k");
    ASSERT_TRUE(shell.waitFor(prompt)) << shell.screen();
    shell.type("go nor");
    ASSERT_TRUE(shell.waitFor(prompt + "go nor")) << shell.screen();

    ::kill(job, SIGTSTP);
    ASSERT_TRUE(shell.waitFor("<stopped>")) << shell.screen();
    EXPECT_TRUE(sameSettings(shell.settings(), shell.before()));
    std::size_t resumed = shell.screen().size();
    ::kill(job, SIGCONT);
    ASSERT_TRUE(shell.waitFor("\r\x1b[K" + prompt + "go nor", resumed)) << shell.screen();

    shell.type("\x15help\r");
    ASSERT_TRUE(shell.waitFor(helpText + prompt, resumed)) << shell.screen();
    shell.type("\x04");
    EXPECT_TRUE(exitedWith(shell.finish(), 0)) << shell.screen();
    EXPECT_TRUE(sameSettings(shell.settings(), shell.before()));
}

// The game's output from a run with its input from a pipe; the exit status
// in status, -1 when it did not end in time.
std::string runWithPipedInput(const std::string& input, int& status) {
    status = -1;
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[0]);
        ::close(in[1]);
        ::close(out[0]);
        ::close(out[1]);
        if (::chdir(shipped.c_str()) != 0) ::_exit(97);
        ::execl(CITADEL_BINARY, CITADEL_BINARY, static_cast<char*>(nullptr));
        ::_exit(96);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::write(in[1], input.data(), input.size());
    ::close(in[1]);
    std::string shown;
    long long end = testing::nowMs() + 30000;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        long long left = end - testing::nowMs();
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char buf[4096];
        ssize_t got = ::read(out[0], buf, sizeof buf);
        if (got <= 0) break;
        shown.append(buf, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    // Its output ends a moment before the process does.
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (testing::nowMs() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            status = -1;
            break;
        }
        timespec tick{0, 10000000};
        ::nanosleep(&tick, nullptr);
    }
    return shown;
}

TEST(ProgramWithPipedInput, TypedControlCharactersArePrintedBackInCaretForm) {
    int status = 0;
    // The welcome's key, a word alone with Ctrl-A in it, and a command
    // whose noun is a screen-clearing sequence.
    std::string shown = runWithPipedInput("k\nlo\x01k\nzap \x1b[2J\n", status);
    EXPECT_TRUE(exitedWith(status, 0)) << shown;
    bool oneWord = shown.find("lo^Ak    IS JUST ONE WORD\n") != std::string::npos ||
                   shown.find("      BY ITSELF, lo^Ak   \n") != std::string::npos;
    EXPECT_TRUE(oneWord) << shown;
    EXPECT_NE(shown.find(" zap ^[[2J\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find_first_of(std::string("\x01\x1b", 2)), std::string::npos)
        << "nothing typed reaches the screen raw";
}

}  // namespace
}  // namespace citadel
