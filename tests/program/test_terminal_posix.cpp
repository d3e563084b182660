// The real program in a real terminal, with its real pauses: the welcome's
// key wait, a command, quitting, the replay question, and every way out
// leaving the terminal as it was, with the documented exit status.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "support/model_screen.h"
#include "support/pty_child.h"
#include "support/run_program.h"
#include "support/world_lines.h"

namespace torvak {
namespace {

using testing::exitedWith;
using testing::killedBy;
using testing::programOnATerminal;
using testing::PtyChild;
using testing::sameSettings;
using testing::ScratchFolder;

const std::string prompt = "What do you want to do? ";
const std::string shipped = TORVAK_SOURCE_DATADIR;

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
    PtyChild game = programOnATerminal(shipped);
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
    PtyChild game = programOnATerminal(shipped);
    toFirstPrompt(game);
    game.type("\x04");
    EXPECT_TRUE(exitedWith(game.finish(), 0)) << game.screen();
    // The game's last line is finished; then, after the terminal is given
    // back, standard error says that the game is kept.
    EXPECT_NE(game.screen().find(prompt + "\r\ntorvak: the game is kept in "), std::string::npos) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
}

TEST(Program, CtrlCAtThePromptOrInTheMiddleOfALineEndsTheProgramAndGivesTheTerminalBack) {
    for (const std::string typed : {"", "go no"}) {
        SCOPED_TRACE("typed before Ctrl-C: '" + typed + "'");
        PtyChild game = programOnATerminal(shipped);
        toFirstPrompt(game);
        if (!typed.empty()) {
            game.type(typed);
            ASSERT_TRUE(game.waitFor(prompt + typed)) << game.screen();
        }
        game.type("\x03");
        EXPECT_TRUE(killedBy(game.finish(), SIGINT)) << game.screen();
        EXPECT_TRUE(sameSettings(game.settings(), game.before()));
    }
}

TEST(Program, TheEscapeEndsTheProgramWithStatusOne) {
    // A world whose way out lies right below the start.
    ScratchFolder folder;
    testing::writeFile(folder / "zelkdata.txt", testing::worldWithTheWayOutFromTheStart(6));
    PtyChild game = programOnATerminal(folder.path());
    toFirstPrompt(game);
    game.type("d\r");
    ASSERT_TRUE(game.waitFor("           BRAVO!\r\n")) << game.screen();
    EXPECT_TRUE(exitedWith(game.finish(), 1)) << game.screen();
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
}

// With --hold, as the desktop entry starts the game, the terminal asks for
// a key after every ending, as a Windows window of the game's own does, and
// the ending's status stands; keys typed before the question do not answer
// it, and the whole of a key of several bytes (an arrow) answers it.
// Without --hold the program ends at once.
TEST(Program, WithHoldEveryEndingWaitsForAKeyBeforeTheWindowCloses) {
    ScratchFolder folder;
    testing::writeFile(folder / "zelkdata.txt", testing::worldWithTheWayOutFromTheStart(6));
    struct Ending {
        std::string name;
        std::vector<std::string> args;
        std::string keys;  // typed at the first prompt; none when the game cannot start
        std::string last;  // the last words before the question
        int status;
    };
    const Ending endings[] = {
        {"the escape, keys typed after it", {"--no-save"}, "d\rzz", "           BRAVO!\r\n", 1},
        {"the end of the input", {"--no-save"}, "\x04", prompt + "\r\n", 0},
        {"a world file that is not there", {"--world", "none.txt"}, "", "torvak: none.txt: no such file\r\n", 2},
        // The notice of the kept game comes before the question, where it
        // can still be read.
        {"the end of the input, the game kept", {}, "\x04", "or with --new to start afresh\r\n", 0},
    };
    const std::string question = "Press any key to close this window.";
    for (const Ending& ending : endings) {
        for (bool hold : {false, true}) {
            SCOPED_TRACE(ending.name + (hold ? ", with --hold" : ", without --hold"));
            std::vector<std::string> args = ending.args;
            args.insert(args.end(), {"--pace", "0"});
            if (hold) args.push_back("--hold");
            PtyChild game = programOnATerminal(folder.path(), args);
            if (!ending.keys.empty()) {
                toFirstPrompt(game);
                game.type(ending.keys);
            }
            if (hold) {
                ASSERT_TRUE(game.waitFor(ending.last + "\r\n" + question)) << game.screen();
                siginfo_t info{};
                EXPECT_EQ(::waitid(P_PID, game.pid(), &info, WEXITED | WNOHANG | WNOWAIT), 0);
                EXPECT_EQ(info.si_pid, 0) << "the program waits for the key";
                game.type("\x1b[A");
            }
            EXPECT_TRUE(exitedWith(game.finish(), ending.status)) << game.screen();
            EXPECT_TRUE(game.screen().ends_with(hold ? question + "\r\n" : ending.last)) << game.screen();
            EXPECT_TRUE(sameSettings(game.settings(), game.before()));
        }
    }
}

// The player's comforts at the terminal: line editing, the history, keys
// never lost after a prompt, a stopped game drawn again, and typed text
// printed back safely.

const std::string helpText =
    "NO HELP FOR MORTALS IN THIS GAME!\r\n...although reading and drinking\r\nmay help...\r\n";
const std::string left = "\x1b[D", up = "\x1b[A";

// Each command sent the moment its prompt arrives: help answers at once and
// prompts again, so every key lands right after a prompt went out.
TEST(ProgramAtTheTerminal, FiftyCommandsEachTypedTheMomentItsPromptArrivesAreAllCarriedOut) {
    PtyChild game = programOnATerminal(shipped);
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
    // A world whose way out lies north of the start.
    ScratchFolder folder;
    testing::writeFile(folder / "zelkdata.txt", testing::worldWithTheWayOutFromTheStart(1));
    PtyChild game = programOnATerminal(folder.path());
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
    PtyChild game = programOnATerminal(shipped);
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
    PtyChild game = programOnATerminal(shipped);
    toFirstPrompt(game);
    game.type("he\x1b[15~lp\x1bOP\r");  // F5 and F1 among the letters
    ASSERT_TRUE(game.waitFor(prompt + "help\r\n" + helpText + prompt)) << game.screen();
    EXPECT_EQ(game.screen().find("[15~"), std::string::npos) << game.screen();
    game.type("\x04");
    EXPECT_TRUE(exitedWith(game.finish(), 0)) << game.screen();
}

TEST(ProgramAtTheTerminal, ADumbTerminalReadsTheLineItself) {
    PtyChild game = programOnATerminal(shipped, {}, "dumb");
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

// --plain at a terminal that knows every sequence: what a dumb terminal
// gets, and a line of its own wherever the screen would clear.
TEST(ProgramAtTheTerminal, PlainGivesTextAloneWithALineWhereTheScreenWouldClear) {
    PtyChild game = programOnATerminal(shipped, {"--plain", "--pace", "0"});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitFor("(press any key)\r\n")) << game.screen();
    EXPECT_TRUE(game.screen().starts_with("-- new screen --\r\n")) << game.screen();
    game.type("k");
    ASSERT_TRUE(game.waitFor(prompt)) << game.screen();
    const std::size_t turn = game.screen().rfind("-- new screen --\r\n");
    ASSERT_NE(turn, 0u) << "the first turn begins on a new screen: " << game.screen();
    EXPECT_EQ(game.screen().substr(turn - 2, 2), "\r\n") << "on a line of its own";
    ASSERT_TRUE(game.waitForSettings(testing::inLineMode));
    game.type("help\n");
    ASSERT_TRUE(game.waitFor("help\r\n" + helpText + prompt)) << game.screen();
    ASSERT_TRUE(game.waitForSettings(testing::inLineMode));
    game.type("\x04");
    EXPECT_TRUE(exitedWith(game.finish(), 0)) << game.screen();
    EXPECT_EQ(game.screen().find('\x1b'), std::string::npos) << "no control sequence at all";
    EXPECT_TRUE(sameSettings(game.settings(), game.before()));
}

// Stopped with Ctrl-Z at the prompt and continued with fg, as at a shell.
TEST(ProgramAtTheTerminal, StoppedAndContinuedAtThePromptItDrawsThePromptAndTheLineAgain) {
    PtyChild shell = testing::asJobOfAShell(testing::theProgram(shipped));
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

// What a terminal of some width shows of the program's output so far.
struct Shown {
    testing::ModelScreen model;
    std::size_t played = 0;

    explicit Shown(std::size_t width) : model(width) {}
    ::testing::AssertionResult upTo(const PtyChild& game, std::size_t end) {
        if (!model.play(game.screen().substr(played, end - played)))
            return ::testing::AssertionFailure() << model.why() << " in " << game.screen().substr(played);
        played = end;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult all(const PtyChild& game) { return upTo(game, game.screen().size()); }
    // The rows from the one where the cursor's row's prompt begins, read
    // as one text, for a prompt and line of cells characters.
    std::string lineRows(std::size_t cells) const { return model.joined(model.row() - cells / model.width()); }
};

// At 40 columns a command runs onto a second row; edited there, the screen
// shows what Enter then sends.
TEST(ProgramAtTheTerminal, AtFortyColumnsAnEditedWrappedLineIsTheLineSent) {
    PtyChild game = programOnATerminal(shipped);
    game.resize(40);
    toFirstPrompt(game);
    std::size_t at = game.screen().size();
    game.type("take pearl necklace");
    ASSERT_TRUE(game.waitFor("ace", at)) << game.screen();
    game.type(std::string("\x1b[H") + "\x0b");
    ASSERT_TRUE(game.waitFor("\x1b[J", at)) << game.screen();
    Shown shown(40);
    ASSERT_TRUE(shown.all(game));
    EXPECT_EQ(shown.model.rowText(shown.model.row()), "What do you want to do?");
    EXPECT_EQ(shown.model.rows(), shown.model.row() + 1) << shown.model.text();

    at = game.screen().size();
    game.type("help me with the necklace" + std::string("\x1b[H") + "\x1b[C\x1b[C\x1b[C\x1b[C\x0b\r");
    ASSERT_TRUE(game.waitFor(helpText + prompt, at)) << game.screen();
    ASSERT_TRUE(shown.all(game));
    EXPECT_NE(shown.model.text().find(prompt + "help\nNO HELP FOR MORTALS IN THIS GAME!\n"), std::string::npos)
        << shown.model.text();
    EXPECT_EQ(shown.model.text().find("necklace"), std::string::npos) << shown.model.text();
    game.type("\x04");
    EXPECT_TRUE(exitedWith(game.finish(), 0)) << game.screen();
}

// The window is resized while a line is typed: prompt and line are drawn
// again at each new width, and the line goes on being edited there.
TEST(ProgramAtTheTerminal, AResizeDuringAnEditDrawsTheLineAgainAtTheNewWidth) {
    PtyChild game = programOnATerminal(shipped);
    game.resize(40);
    toFirstPrompt(game);
    const std::string line = "take the pearl necklace please";
    const std::size_t cells = prompt.size() + line.size();
    std::size_t at = game.screen().size();
    game.type(line);
    ASSERT_TRUE(game.waitFor("please", at)) << game.screen();
    Shown shown(40);
    ASSERT_TRUE(shown.all(game));
    for (unsigned short width : {60, 25, 40}) {
        SCOPED_TRACE(width);
        at = game.screen().size();
        game.resize(width);
        ASSERT_TRUE(game.waitFor("\x1b[J" + prompt, at)) << game.screen();
        ASSERT_TRUE(game.waitFor("please", game.screen().find("\x1b[J" + prompt, at))) << game.screen();
        ASSERT_TRUE(shown.upTo(game, at));
        shown.model.resize(width);
        ASSERT_TRUE(shown.all(game));
        EXPECT_EQ(shown.lineRows(cells), prompt + line) << shown.model.text();
        EXPECT_EQ(shown.model.col(), cells % width);
    }
    at = game.screen().size();
    game.type("\x15help\r");
    ASSERT_TRUE(game.waitFor(helpText + prompt, at)) << game.screen();
    ASSERT_TRUE(shown.all(game));
    EXPECT_NE(shown.model.text().find(prompt + "help\nNO HELP FOR MORTALS"), std::string::npos) << shown.model.text();
    game.type("\x04");
    EXPECT_TRUE(exitedWith(game.finish(), 0)) << game.screen();
}

TEST(ProgramWithPipedInput, TypedControlCharactersArePrintedBackInCaretForm) {
    // The welcome's key, a word alone with Ctrl-A in it, and a command
    // whose noun is a screen-clearing sequence; the seed picks the reply
    // to the word alone.
    testing::ProgramCall call;
    call.folder = shipped;
    call.args = {"--seed", "4", "--pace", "0"};
    call.input = "k\nlo\x01k\nzap \x1b[2J\n";
    testing::ProgramRun run = testing::runProgram(call);
    const std::string& shown = run.out;
    EXPECT_TRUE(exitedWith(run.status, 0)) << shown << run.err;
    EXPECT_NE(shown.find("lo^Ak    IS JUST ONE WORD\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" zap ^[[2J\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find_first_of(std::string("\x01\x1b", 2)), std::string::npos)
        << "nothing typed reaches the screen raw";
}

}  // namespace
}  // namespace torvak
