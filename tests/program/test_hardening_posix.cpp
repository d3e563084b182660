// The real program against what comes from outside and what fails under it:
// names from a world file, file names and arguments that hold control
// sequences reach no terminal raw, and a long argument is cut; an output
// that cannot be written and an input that cannot be read are reported,
// never taken for success; a piped line is cut between two characters.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/shown_text.h"
#include "support/run_program.h"
#include "support/world_lines.h"

namespace torvak {
namespace {

using testing::joinLines;
using testing::ProgramCall;
using testing::ProgramRun;
using testing::roomLine;
using testing::runProgram;
using testing::ScratchFolder;
using testing::shippedLines;
using testing::writeFile;

const std::string shipped = TORVAK_SOURCE_DATADIR;

// Whether text holds nothing a terminal acts on: no control byte but the
// line feed, no C1 control, nothing that is not UTF-8.
::testing::AssertionResult reachesNoTerminalRaw(const std::string& text) {
    std::string lines = text;
    for (char& c : lines)
        if (c == '\n') c = ' ';
    if (!unshownText(lines).any()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "raw control bytes in " << ::testing::PrintToString(text);
}

ProgramRun run(const std::string& folder, std::vector<std::string> args, const std::string& input = "") {
    ProgramCall call;
    call.folder = folder;
    call.args = std::move(args);
    call.input = input;
    return runProgram(call);
}

// The shipped world with names changed, and the axe (object 1) lying in
// the start room, room 27.
std::string worldWithNames(const std::vector<std::pair<int, std::string>>& names) {
    std::vector<std::string> lines = shippedLines();
    lines[roomLine(27, 9) - 1] = "1";
    for (const auto& [line, name] : names) lines[line - 1] = name;
    return joinLines(lines);
}

TEST(OutsideText, NamesFromTheWorldFileArePrintedInTheirSafeForm) {
    ScratchFolder folder;
    writeFile(folder / "esc.txt", worldWithNames({{441, "\x1b[2J\x1b[Haxe"}}));
    writeFile(folder / "osc.txt", worldWithNames({{441, "\x1b]52;c;aGk=\x07\x1b]0;owned\x07" "axe"}}));
    writeFile(folder / "c1.txt", worldWithNames({{441, "\xc2\x9b" "2J\xc2\x9d" "0;x\xc2\x9c" "axe\xe2"}}));
    struct Case {
        const char* file;
        std::string seen;
    } cases[] = {
        {"esc.txt", "   You can see ^[[2J^[[Haxe\n"},
        {"osc.txt", "   You can see ^[]52;c;aGk=^G^[]0;owned^Gaxe\n"},
        {"c1.txt", "   You can see M-^[2JM-^]0;xM-^\\axeM-b\n"},
    };
    for (const Case& c : cases) {
        ProgramRun r = run(folder.path(), {"--seed", "1", "--pace", "0", "--world", c.file}, "\n");
        EXPECT_EQ(r.code(), 0) << c.file << r.err;
        EXPECT_NE(r.out.find(c.seen), std::string::npos) << c.file << r.out;
        EXPECT_TRUE(reachesNoTerminalRaw(r.out)) << c.file;
        // --check names the name, and --map draws it, in the same form.
        ProgramRun check = run(folder.path(), {"--check", c.file});
        EXPECT_EQ(check.code(), 1) << c.file;
        EXPECT_NE(check.out.find(std::string(c.file) + ":441: warning: object 1 name holds "), std::string::npos)
            << check.out;
        EXPECT_TRUE(reachesNoTerminalRaw(check.out)) << c.file;
        ProgramRun map = run(folder.path(), {"--map", c.file});
        EXPECT_EQ(map.code(), 0) << c.file;
        EXPECT_TRUE(reachesNoTerminalRaw(map.out)) << c.file;
    }
}

TEST(OutsideText, FileNamesAndArgumentsInMessagesAreSafeAndShort) {
    ScratchFolder folder;
    const std::string clear = "\x1b[2J";
    const std::string huge(131071, 'a');  // the longest argument Linux passes on
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string err;
        int code;
    } cases[] = {
        {"a stray argument", {"w.txt", clear}, "torvak: unexpected argument '^[[2J'\nTry 'torvak --help'.\n", 2},
        {"a bare world file", {clear}, "torvak: ^[[2J: no such file\n", 2},
        {"an unknown option", {"--" + clear}, "torvak: unknown option '--^[[2J'\nTry 'torvak --help'.\n", 2},
        {"a seed", {"--seed", "\xc2\x9b" "2J"},
         "torvak: the seed must be a whole number from 0 to 4294967295, not 'M-^[2J'\nTry 'torvak --help'.\n", 2},
        {"a pace", {"--pace=1\x07"},
         "torvak: the pace must be a whole number from 0 to 400 (percent), not '1^G'\nTry 'torvak --help'.\n", 2},
        {"a world file", {"--world", clear + ".txt"}, "torvak: ^[[2J.txt: no such file\n", 2},
        {"a file to check", {"--check", "\x1b]0;owned\x07"}, "torvak: ^[]0;owned^G: no such file\n", 2},
        {"a huge argument", {"w.txt", huge},
         "torvak: unexpected argument '" + std::string(maxShownName - 3, 'a') + "...'\nTry 'torvak --help'.\n", 2},
        {"a huge file name", {"--world", huge},
         "torvak: " + std::string(maxShownName - 3, 'a') + "...: cannot be read (File name too long)\n", 2},
    };
    for (const Case& c : cases) {
        ProgramRun r = run(folder.path(), c.args);
        EXPECT_EQ(r.code(), c.code) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
    }
    // The lines of --check begin with the file's name in the same form.
    std::vector<std::string> lines = shippedLines();
    lines[roomLine(8, 7) - 1] = "0";
    writeFile(folder / (clear + ".txt"), joinLines(lines));
    ProgramRun check = run(folder.path(), {"--check", clear + ".txt"});
    EXPECT_EQ(check.code(), 1);
    EXPECT_TRUE(check.out.starts_with("^[[2J.txt:77: warning: room 8, object1 holds 0")) << check.out;
    EXPECT_TRUE(reachesNoTerminalRaw(check.out));
}

// A piped line longer than the limit, 199 bytes, is cut before the
// character that the limit would split.
TEST(OutsideText, ALongPipedLineIsCutBetweenTwoCharacters) {
    std::string euros;
    for (int i = 0; i < 70; ++i) euros += "\xe2\x82\xac";  // 210 bytes
    std::string kept = euros.substr(0, 198);                // 66 of them
    ProgramRun r = run(shipped, {"--seed", "1", "--pace", "0"}, "\n" + euros + "\n");
    EXPECT_EQ(r.code(), 0) << r.err;
    EXPECT_TRUE(r.out.find(kept + " IS JUST ONE WORD\n") != std::string::npos ||
                r.out.find("BY ITSELF, " + kept + "\n") != std::string::npos)
        << r.out;
    EXPECT_TRUE(reachesNoTerminalRaw(r.out));
}

// The program with standard output and input set up by the test, as a shell
// redirects them: its standard error and wait status.
struct Redirected {
    int status = -1;
    std::string err;
};

enum class Output { null, full, closed, unreadPipe, sizeLimitedFile };
enum class Input { empty, folder, line };
// The signals of a write, as the program's caller left them: ignored (as a
// caller that handles a closed pipe itself starts it), at their default (as
// a shell starts it), or at their default and held back.
enum class WriteSignals { ignored, byDefault, heldBack };

Redirected runRedirected(const std::vector<std::string>& args, Output output, Input input = Input::empty,
                         WriteSignals signals = WriteSignals::ignored) {
    Redirected result;
    int err[2], unread[2] = {-1, -1}, feed[2] = {-1, -1};
    if (::pipe(err) != 0 || ::pipe(unread) != 0 || ::pipe(feed) != 0) return result;
    if (input == Input::line && ::write(feed[1], "\n", 1) != 1) return result;
    ::close(feed[1]);
    ::close(unread[0]);  // nobody reads this pipe
    pid_t pid = ::fork();
    if (pid == 0) {
        sigset_t writeSignals;
        sigemptyset(&writeSignals);
        for (int sig : {SIGPIPE, SIGXFSZ}) {
            ::signal(sig, signals == WriteSignals::ignored ? SIG_IGN : SIG_DFL);
            sigaddset(&writeSignals, sig);
        }
        ::sigprocmask(signals == WriteSignals::heldBack ? SIG_BLOCK : SIG_UNBLOCK, &writeSignals, nullptr);
        int in = input == Input::folder ? ::open("/", O_RDONLY | O_DIRECTORY) : feed[0];
        ::dup2(in, 0);
        if (output == Output::null) ::dup2(::open("/dev/null", O_WRONLY), 1);
        if (output == Output::full) ::dup2(::open("/dev/full", O_WRONLY), 1);
        if (output == Output::closed) ::close(1);
        if (output == Output::unreadPipe) ::dup2(unread[1], 1);
        if (output == Output::sizeLimitedFile) {
            char name[] = "/tmp/torvak-size-XXXXXX";
            int file = ::mkstemp(name);
            ::unlink(name);
            ::dup2(file, 1);
            rlimit small{100, 100};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        ::dup2(err[1], 2);
        ::close(err[0]);
        ::close(err[1]);
        ::close(unread[1]);
        std::vector<char*> argv{const_cast<char*>(TORVAK_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (::chdir(TORVAK_SOURCE_DATADIR) != 0) ::_exit(120);
        ::execv(TORVAK_BINARY, argv.data());
        ::_exit(122);
    }
    ::close(err[1]);
    ::close(unread[1]);
    ::close(feed[0]);
    char buf[4096];
    for (ssize_t got; (got = ::read(err[0], buf, sizeof buf)) > 0;) result.err.append(buf, static_cast<std::size_t>(got));
    ::close(err[0]);
    ::waitpid(pid, &result.status, 0);
    return result;
}

TEST(Failures, AnOutputThatCannotBeWrittenIsReportedWithStatusThree) {
    const std::vector<std::string> game = {"--seed", "1", "--pace", "0"};
    struct Case {
        const char* what;
        std::vector<std::string> args;
        Output output;
        Input input;
        std::string reason;
        WriteSignals signals = WriteSignals::ignored;
    } cases[] = {
        {"--help on a full disk", {"--help"}, Output::full, Input::empty, "No space left on device"},
        {"--version on a full disk", {"--version"}, Output::full, Input::empty, "No space left on device"},
        {"--check on a full disk", {"--check"}, Output::full, Input::empty, "No space left on device"},
        {"--map on a full disk", {"--map"}, Output::full, Input::empty, "No space left on device"},
        {"a game on a full disk", game, Output::full, Input::line, "No space left on device"},
        {"--help with standard output closed", {"--help"}, Output::closed, Input::empty, "Bad file descriptor"},
        {"--map with standard output closed", {"--map"}, Output::closed, Input::empty, "Bad file descriptor"},
        {"a game with standard output closed", game, Output::closed, Input::line, "Bad file descriptor"},
        // A file at its size limit is a full disk, whatever SIGXFSZ was.
        {"--help into a file at its size limit", {"--help"}, Output::sizeLimitedFile, Input::empty, "File too large"},
        {"a game into a file at its size limit", game, Output::sizeLimitedFile, Input::line, "File too large"},
        {"--help into a file at its size limit, SIGXFSZ at its default", {"--help"}, Output::sizeLimitedFile,
         Input::empty, "File too large", WriteSignals::byDefault},
        {"a game into a file at its size limit, SIGXFSZ at its default", game, Output::sizeLimitedFile, Input::line,
         "File too large", WriteSignals::byDefault},
        {"a game into a file at its size limit, SIGXFSZ held back", game, Output::sizeLimitedFile, Input::line,
         "File too large", WriteSignals::heldBack},
        // A caller that ignores SIGPIPE handles a closed pipe itself.
        {"--check into a pipe nobody reads, SIGPIPE ignored", {"--check"}, Output::unreadPipe, Input::empty,
         "Broken pipe"},
        {"--map into a pipe nobody reads, SIGPIPE ignored", {"--map"}, Output::unreadPipe, Input::empty,
         "Broken pipe"},
        {"a game into a pipe nobody reads, SIGPIPE ignored", game, Output::unreadPipe, Input::line, "Broken pipe"},
    };
    for (const Case& c : cases) {
        Redirected r = runRedirected(c.args, c.output, c.input, c.signals);
        EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 3) << c.what << ": status " << r.status;
        EXPECT_EQ(r.err, "torvak: write error: " + c.reason + "\n") << c.what;
    }
}

// A pipe that its reader closed ends the program by SIGPIPE, as it ends a
// filter, where the caller left the signal at its default, even held back;
// nothing is said on standard error.
TEST(Failures, AClosedPipeEndsTheProgramBySIGPIPEWhereTheSignalIsNotIgnored) {
    const std::vector<std::string> game = {"--seed", "1", "--pace", "0"};
    struct Case {
        const char* what;
        std::vector<std::string> args;
        Input input;
        WriteSignals signals;
    } cases[] = {
        {"--check", {"--check"}, Input::empty, WriteSignals::byDefault},
        {"--map", {"--map"}, Input::empty, WriteSignals::byDefault},
        {"a game", game, Input::line, WriteSignals::byDefault},
        {"a game, SIGPIPE held back", game, Input::line, WriteSignals::heldBack},
    };
    for (const Case& c : cases) {
        Redirected r = runRedirected(c.args, Output::unreadPipe, c.input, c.signals);
        EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGPIPE) << c.what << ": status " << r.status;
        EXPECT_EQ(r.err, "") << c.what;
    }
}

TEST(Failures, AnInputThatCannotBeReadIsReportedWithStatusTwo) {
    Redirected r = runRedirected({"--seed", "1", "--pace", "0"}, Output::null, Input::folder);
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 2) << "status " << r.status;
    EXPECT_EQ(r.err, "torvak: cannot read standard input: Is a directory\n");
}

}  // namespace
}  // namespace torvak
