// The console of a run with piped input: one input line per key press, lines
// cut to 199 bytes, the end of input and an input that cannot be read, the screen output, the pauses,
// the random source and the search for the world file.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/random.h"
#include "console/session.h"
#include "system/piped_console.h"
#include "system/console_choice.h"
#include "system/terminal_console.h"
#include "system/world_finder.h"

namespace torvak {
namespace {

// A file in a fresh temporary folder, for output or a world file.
class TempDir {
public:
    // mkdtemp fills in the X's in place, so the template has to be a writable array and not a
    // string literal.
    TempDir() {
        char name[] = "/tmp/torvak-piped-XXXXXX";
        path_ = ::mkdtemp(name);
    }
    // rmdir removes only empty folders, hence files first, then the folders made by dir(), then
    // the root. Anything a test puts here by other means, such as a FIFO or a link, must be
    // unlinked by the test itself or the root stays behind.
    ~TempDir() {
        for (const std::string& f : files_) ::unlink(f.c_str());
        for (const std::string& d : dirs_) ::rmdir(d.c_str());
        ::rmdir(path_.c_str());
    }
    // The name may lead through a folder already made with dir(), as in "work/zelkdata.txt". The
    // returned path is absolute, so it holds whatever the working directory is at the time.
    std::string file(const std::string& name, const std::string& contents) {
        std::string p = path_ + "/" + name;
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
        ::close(fd);
        files_.push_back(p);
        return p;
    }
    std::string dir(const std::string& name) {
        std::string p = path_ + "/" + name;
        ::mkdir(p.c_str(), 0700);
        // Newer folders go to the front so that a nested one is removed before its parent:
        // dir("work") and then dir("work/zelkdata.txt") leaves the inner folder first in the list.
        dirs_.insert(dirs_.begin(), p);
        return p;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::vector<std::string> files_, dirs_;
};

// Everything that can be read from fd from its start.
std::string readBack(int fd) {
    std::string text;
    char buf[4096];
    // pread takes its own offset and leaves the file position alone. A console still writing
    // through the same descriptor therefore carries on at the end, and the screen can be read in
    // the middle of a run.
    off_t at = 0;
    ssize_t got;
    while ((got = ::pread(fd, buf, sizeof buf, at)) > 0) {
        text.append(buf, static_cast<std::size_t>(got));
        at += got;
    }
    return text;
}

// A piped console reading the given input from a pipe and writing its
// screen into a temporary file.
class PipedRun {
public:
    // All the input is written and the write end closed before the console exists, so the end of
    // input follows right after the last byte. Nobody reads during that write, so it would block
    // on a full pipe; 60000 bytes stay below the 65536 a Linux pipe holds by default.
    explicit PipedRun(const std::string& input) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_LE(input.size(), 60000u) << "the whole input must fit in the pipe";
        EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        ::close(fds[1]);
        in_ = fds[0];
        char name[] = "/tmp/torvak-screen-XXXXXX";
        // The name is removed at once, and the file lives on through the descriptor until that is
        // closed, so no cleanup is left for a failing test.
        out_ = ::mkstemp(name);
        ::unlink(name);
        con_ = std::make_unique<PipedConsole>(in_, out_);
    }
    // The console goes before its descriptors are closed, because it still sends its queued text
    // when it ends.
    ~PipedRun() {
        con_.reset();
        ::close(in_);
        ::close(out_);
    }
    PipedConsole& con() { return *con_; }
    // Ends the console early while out_ stays open, so that screen() can show what its end sent.
    // con() must not be used after this.
    void finish() { con_.reset(); }
    std::string screen() { return readBack(out_); }

private:
    int in_ = -1, out_ = -1;
    std::unique_ptr<PipedConsole> con_;
};

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Every line the console reads until the input ends, and the status the end
// of input carried.
std::vector<std::string> allLines(PipedConsole& con, int& endStatus) {
    std::vector<std::string> lines;
    endStatus = -1;
    try {
        // The loop has no exit of its own: readLine leaves it by throwing ProgramEnd, and the
        // lines gathered up to then are kept.
        for (;;) lines.push_back(con.readLine());
    } catch (const ProgramEnd& end) {
        endStatus = end.status;
    }
    return lines;
}

TEST(PipedConsoleKeys, AKeyWaitLooksAtTheNextLineAndFlushKeysThrowsItAway) {
    PipedRun run("first\nsecond\n");
    PipedConsole& con = run.con();
    // The pipe already holds both lines here, yet no key is pending: only a line that a key wait
    // has taken in counts, not input that is merely available.
    EXPECT_FALSE(con.keyPending());
    con.waitForKey();
    EXPECT_TRUE(con.keyPending());
    con.waitForKey();  // still the same line: nothing more is read
    con.flushKeys();
    EXPECT_FALSE(con.keyPending());
    EXPECT_EQ(con.readLine(), "second");
}

TEST(PipedConsoleKeys, AKeyIsTheFirstCharacterOfALineAndUsesTheWholeLineUp) {
    PipedRun run("yes please\n\nqz\nlast line\n");
    PipedConsole& con = run.con();
    // The rest of "yes please" goes with its first character; otherwise the next key would be 'e'
    // and one input line would answer several questions.
    EXPECT_EQ(con.readKey(), 'y');
    EXPECT_EQ(con.readKey(), '\n');  // an empty line is the Enter key
    con.waitForKey();
    EXPECT_EQ(con.readKey(), 'q');  // the key looked at is the one read
    // The 'z' of "qz" is gone together with the 'q', so nothing is left pending and the next read
    // starts at a new line.
    EXPECT_FALSE(con.keyPending());
    EXPECT_EQ(con.readLine(), "last line");
    EXPECT_EQ(run.screen(), "");  // piped input is not echoed
}

TEST(PipedConsoleKeys, FlushKeysWithoutAKeyWaitThrowsNothingAway) {
    PipedRun run("a\nb\n");
    PipedConsole& con = run.con();
    // No line is being held at this point, so "a" must survive. Discarding unread piped input here
    // would lose the lines meant for later prompts.
    con.flushKeys();
    EXPECT_EQ(con.readLine(), "a");
    con.waitForKey();
    EXPECT_EQ(con.readLine(), "b");  // a line looked at can still be read whole
}

TEST(PipedConsoleLines, LinesAreCutAndTheirEndsRemoved) {
    // These two lie on either side of the limit, which counts bytes without the line end: 199
    // bytes fit whole, and the 200th is dropped along with the rest of its line.
    const std::string x199(199, 'x'), x200(200, 'x');
    // The less obvious inputs: 4091 z's, a line feed and "abc" make 4095 bytes, so the carriage
    // return is byte 4096 and its line feed byte 4097, and reads of 4096 bytes part them. With 197
    // x's, a three-byte character would fill bytes 198 to 200, so it is dropped whole and 197
    // remain. Of the two-byte characters 99 fit, 198 bytes, because the hundredth would need byte
    // 200. Stray continuation bytes form no character and are cut at exactly 199.
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"plain lines", "go north\ntake sword\n", {"go north", "take sword"}},
        {"empty lines", "\n\n", {"", ""}},
        {"no input at all", "", {}},
        {"a last line without its end", "one\ntwo", {"one", "two"}},
        {"a carriage return before the line feed", "abc\r\ndef\r\n", {"abc", "def"}},
        {"only one carriage return is the line end's", "abc\r\r\n", {"abc\r"}},
        {"a carriage return inside a line", "a\rb\n", {"a\rb"}},
        {"199 characters are kept", x199 + "\n", {x199}},
        {"the 200th character is dropped", x200 + "\nnext\n", {x199, "next"}},
        {"199 characters and a carriage return", x199 + "\r\n", {x199}},
        {"the rest of a long line is not the next line", x200 + "rest\r\nnext\n", {x199, "next"}},
        {"a long line over many reads", std::string(20000, 'y') + "\nnext\n", {std::string(199, 'y'), "next"}},
        {"a line end split over two reads", std::string(4091, 'z') + "\nabc\r\ndef\n",
         {std::string(199, 'z'), "abc", "def"}},
        {"any byte is a character", std::string("a\0b\x01\x1b\x7f\xff\xc3\xa9\n", 10),
         {std::string("a\0b\x01\x1b\x7f\xff\xc3\xa9", 9)}},
        // The limit is in bytes, and a character that it would cut in two
        // goes whole.
        {"a character that ends at the limit is kept", std::string(196, 'x') + "\xe2\x82\xac\n",
         {std::string(196, 'x') + "\xe2\x82\xac"}},
        {"a character across the limit goes whole", std::string(197, 'x') + "\xe2\x82\xac\n", {std::string(197, 'x')}},
        {"its first byte at the limit", std::string(198, 'x') + "\xe2\x82\xac\n", {std::string(198, 'x')}},
        {"a four-byte character across it", std::string(197, 'x') + "\xf0\x9f\x97\xa1\n", {std::string(197, 'x')}},
        {"two-byte characters all the way", repeated("\xc3\xa9", 150) + "\n", {repeated("\xc3\xa9", 99)}},
        {"bytes that are no character are cut at the limit", std::string(250, '\x80') + "\n", {std::string(199, '\x80')}},
    };
    for (const Case& c : cases) {
        PipedRun run(c.input);
        int status = -1;
        EXPECT_EQ(allLines(run.con(), status), c.lines) << c.what;
        EXPECT_EQ(status, 0) << c.what;
        // The single line end comes from the end of input, even when there was no input at all.
        // Anything more would mean that the lines were echoed.
        EXPECT_EQ(run.screen(), "\n") << c.what;
    }
}

TEST(PipedConsoleLines, TheEndOfInputFinishesTheLineAndEndsTheProgram) {
    struct Case {
        const char* what;
        std::function<void(PipedConsole&)> read;
    } cases[] = {
        {"a line read", [](PipedConsole& con) { con.readLine(); }},
        {"a key read", [](PipedConsole& con) { con.readKey(); }},
        {"a key wait", [](PipedConsole& con) { con.waitForKey(); }},
    };
    for (const Case& c : cases) {
        PipedRun run("only\n");
        PipedConsole& con = run.con();
        // Uses up the only line, so that each of the three ways of reading meets the end of input
        // with a prompt still queued.
        EXPECT_EQ(con.readLine(), "only");
        con.write("What do you want to do? ");
        try {
            c.read(con);
            ADD_FAILURE() << c.what << " went on past the end of input";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 0) << c.what;
        }
        // The prompt was only queued, so this shows both that it was sent before the program ended
        // and that its open line was finished.
        EXPECT_EQ(run.screen(), "What do you want to do? \n") << c.what;
        // The end is final: a later read ends the program too.
        EXPECT_THROW(con.readLine(), ProgramEnd) << c.what;
    }
}

TEST(PipedConsoleOutput, QueuedTextLeavesBeforeEveryPauseReadAndWait) {
    PipedRun run("k\nline\n");
    PipedConsole& con = run.con();
    con.write({"You are ", "in a hall", "\n"});
    // write() only queues. The three pieces appear together at the next pause, even one of zero
    // length.
    EXPECT_EQ(run.screen(), "");
    con.pause(0);
    EXPECT_EQ(run.screen(), "You are in a hall\n");
    con.write("(press any key)\n");
    con.waitForKey();
    EXPECT_EQ(run.screen(), "You are in a hall\n(press any key)\n");
    con.write("> ");
    // Throws away the "k" that the key wait took in, so the read below gets "line". The text
    // queued on both sides of this call arrives in its original order.
    con.flushKeys();
    con.write("again> ");
    EXPECT_EQ(con.readLine(), "line");
    EXPECT_EQ(run.screen(), "You are in a hall\n(press any key)\n> again> ");
    con.write("bye\n");
    run.finish();  // the console's end sends what is left
    EXPECT_EQ(run.screen(), "You are in a hall\n(press any key)\n> again> bye\n");
}

TEST(PipedConsoleOutput, EndProgramSendsTheLastTextAndCarriesTheStatus) {
    PipedRun run("");
    run.con().write("           BRAVO!\n");
    try {
        // endProgram leaves by throwing, so the queued text has to go out before the throw for the
        // check after the handler to hold.
        run.con().endProgram(1);
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
    EXPECT_EQ(run.screen(), "           BRAVO!\n");
}

TEST(PipedConsoleOutput, ASlowNonBlockingReaderGetsEveryByte) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // With this flag a write to a full pipe fails with EAGAIN instead of blocking. It is set on
    // the write end only, so the reader thread below still waits for data in the ordinary way.
    ASSERT_EQ(::fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
    std::string sent;
    // About 600000 bytes are many times what the pipe holds, which forces partial writes. The
    // running numbers make each line different, so lost, repeated or reordered text shows up in
    // the comparison.
    for (int i = 0; sent.size() < 600000; ++i) sent += "line " + std::to_string(i) + "\n";
    std::string received;
    std::thread reader([&] {
        char buf[1000];
        ssize_t got;
        while ((got = ::read(fds[0], buf, sizeof buf)) > 0) received.append(buf, static_cast<std::size_t>(got));
    });
    {
        PipedConsole con(-1, fds[1]);
        con.write(sent);
        con.flush();  // many partial writes and waits for room in the pipe
    }
    ::close(fds[1]);
    // The reader stops when read returns 0, which needs the write end closed first; joining before
    // that close would wait forever.
    reader.join();
    ::close(fds[0]);
    EXPECT_EQ(received.size(), sent.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both long strings.
    EXPECT_TRUE(received == sent);
}

// What run writes to standard error.
std::string standardErrorOf(const std::function<void()>& run) {
    char name[] = "/tmp/torvak-stderr-XXXXXX";
    int errFile = ::mkstemp(name);
    EXPECT_GE(errFile, 0);
    ::unlink(name);
    ::fflush(stderr);
    // Descriptor 2 itself is swapped, which catches output whichever way it is written. The
    // original is put back by plain code after the call, so run must catch any ProgramEnd itself.
    int savedErr = ::dup(2);
    ::dup2(errFile, 2);
    run();
    ::dup2(savedErr, 2);
    ::close(savedErr);
    std::string said = readBack(errFile);
    ::close(errFile);
    return said;
}

// A screen that cannot be written ends the game with status 3 and the
// reason, at the first write that fails; nothing more is read or written.
TEST(PipedConsoleOutput, AScreenThatCannotBeWrittenEndsTheGameWithTheReason) {
    // By default SIGPIPE would kill the whole test process. Ignored, it lets the write fail with
    // EPIPE, which is the "Broken pipe" case below. The former action is put back after the loop.
    struct sigaction ignore{}, old{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    struct Case {
        const char* what;
        // A function rather than a descriptor, so each output is opened only when its case runs.
        // Descriptor 1000 is expected not to be open, and so it is not closed afterwards either.
        std::function<int()> open;
        const char* reason;
    } cases[] = {
        {"a pipe nobody reads, SIGPIPE ignored",
         [] {
             int out[2];
             EXPECT_EQ(::pipe(out), 0);
             ::close(out[0]);
             return out[1];
         },
         "Broken pipe"},
        {"a full disk", [] { return ::open("/dev/full", O_WRONLY); }, "No space left on device"},
        {"a closed descriptor", [] { return 1000; }, "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        int out = c.open();
        int in[2];
        ASSERT_EQ(::pipe(in), 0);
        // These 11 bytes are there to be left alone: the read at the end of the case must still
        // find all of them in the pipe.
        ASSERT_EQ(::write(in[1], "still here\n", 11), 11);
        ::close(in[1]);
        int status = -1;
        std::string said = standardErrorOf([&] {
            PipedConsole con(in[0], out);
            con.write("nobody reads this\n");
            try {
                // The text was only queued, so this pause makes the first real write and is the
                // call that has to throw.
                con.pause(0);
                ADD_FAILURE() << c.what << ": the game went on";
            } catch (const ProgramEnd& end) {
                status = end.status;
            }
            // Nothing more goes out, and the reason is told once.
            con.write("What do you want to do? ");
            // This pause has to return normally, since nothing here would catch a second
            // ProgramEnd. The exact comparison of the message below shows that the reason was not
            // printed again.
            con.pause(0);
        });
        EXPECT_EQ(status, exitWriteFault) << c.what;
        EXPECT_EQ(said, std::string("torvak: write error: ") + c.reason + "\n") << c.what;
        char left[16];
        EXPECT_EQ(::read(in[0], left, sizeof left), 11) << c.what << ": the input was read";
        if (out != 1000) ::close(out);
        ::close(in[0]);
    }
    ::sigaction(SIGPIPE, &old, nullptr);
}

// An input that cannot be read is no end of input: the game ends with
// status 2 and the reason, after the lines read before it.
TEST(PipedConsoleLines, AnInputThatCannotBeReadEndsTheGameWithTheReason) {
    TempDir dir;
    // A folder can be opened for reading, but read on it fails with EISDIR, which gives a read
    // error rather than an end of input.
    int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    char name[] = "/tmp/torvak-screen-XXXXXX";
    int out = ::mkstemp(name);
    ::unlink(name);
    int status = -1;
    std::string said = standardErrorOf([&] {
        PipedConsole con(folder, out);
        con.write("What do you want to do? ");
        try {
            con.readLine();
            ADD_FAILURE() << "a line read from a folder";
        } catch (const ProgramEnd& end) {
            status = end.status;
        }
    });
    EXPECT_EQ(status, exitInputFault);
    EXPECT_EQ(said, "torvak: cannot read standard input: Is a directory\n");
    // The queued prompt is still sent and its line finished, just as at an ordinary end of input,
    // although the status differs.
    EXPECT_EQ(readBack(out), "What do you want to do? \n");
    ::close(folder);
    ::close(out);
}

// The screen of a console whose output is a pseudo-terminal, for the value
// of TERM given (nullptr: unset).
std::string terminalScreen(const char* term) {
    int master = -1, slave = -1;
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const char* saved = std::getenv("TERM");
    // Copied, because the pointer from getenv may no longer be valid once setenv or unsetenv has
    // run.
    std::string savedTerm = saved ? saved : "";
    // TERM keeps the wanted value for the console's whole life, so the result is the same whether
    // it is looked at on construction or on clearing.
    if (term) ::setenv("TERM", term, 1);
    else ::unsetenv("TERM");
    {
        PipedConsole con(-1, slave);
        con.write("a");
        con.clearScreen();
        con.write("b");
        con.flush();
    }
    if (saved) ::setenv("TERM", savedTerm.c_str(), 1);
    else ::unsetenv("TERM");
    std::string screen;
    pollfd p{master, POLLIN, 0};
    char buf[256];
    // 'b' is the last byte written and does not occur in the clearing sequence, so finding it
    // means that everything has arrived. A wait of two seconds without data gives up and returns
    // what there is.
    while (screen.find('b') == std::string::npos && ::poll(&p, 1, 2000) > 0) {
        ssize_t got = ::read(master, buf, sizeof buf);
        if (got <= 0) break;
        screen.append(buf, static_cast<std::size_t>(got));
    }
    ::close(slave);
    ::close(master);
    return screen;
}

TEST(PipedConsoleOutput, OnlyATerminalThatIsNotDumbIsCleared) {
    EXPECT_EQ(terminalScreen("xterm"), "a\x1b[H\x1b[2Jb");
    // An unset TERM is treated as a terminal that can be cleared; only the value "dumb" turns the
    // sequence off in these cases.
    EXPECT_EQ(terminalScreen(nullptr), "a\x1b[H\x1b[2Jb");
    EXPECT_EQ(terminalScreen("dumb"), "ab");
    PipedRun run("");
    run.con().write("a");
    run.con().clearScreen();
    run.con().write("b");
    run.con().flush();
    EXPECT_EQ(run.screen(), "ab");  // a file is never sent the sequence
}

TEST(PipedConsoleOutput, ErrorsGoToStandardErrorAfterTheQueuedScreen) {
    TempDir dir;
    std::string errPath = dir.file("stderr", "");
    int errFile = ::open(errPath.c_str(), O_RDWR);
    ASSERT_GE(errFile, 0);
    ::fflush(stderr);
    int savedErr = ::dup(2);
    ::dup2(errFile, 2);
    PipedRun run("");
    run.con().write("Welcome\n");
    run.con().reportError("torvak: cannot find the world file\n");
    // Taken while the console is still alive and without a flush by the test, so the text can only
    // have been sent by reportError.
    std::string screenAtReport = run.screen();
    ::dup2(savedErr, 2);
    ::close(savedErr);
    EXPECT_EQ(readBack(errFile), "torvak: cannot find the world file\n");
    EXPECT_EQ(screenAtReport, "Welcome\n");
    ::close(errFile);
}

// User and system time of the whole process, all threads together. With 1 s 250000 us of user time
// and 50000 us of system time it gives 1300000. Only differences between two calls are of use.
long long cpuMicroseconds() {
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    return (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1000000LL + use.ru_utime.tv_usec + use.ru_stime.tv_usec;
}

TEST(PipedConsoleClock, APauseSleepsUntilItsDeadlineWithoutUsingTheProcessor) {
    PipedRun run("");
    PipedConsole& con = run.con();
    EXPECT_LT(con.elapsedMs(), 1000);  // the clock starts with the console
    long long start = con.elapsedMs();
    long long cpu = cpuMicroseconds();
    con.pause(200);
    long long used = cpuMicroseconds() - cpu;
    long long took = con.elapsedMs() - start;
    // A sleep may run over on a busy machine but must not fall short, so the lower bound is exact
    // and the upper one loose. Waiting in a loop would use close to 200 ms of processor time, well
    // above the 50 ms allowed.
    EXPECT_GE(took, 200);
    EXPECT_LT(took, 2000);
    EXPECT_LT(used, 50000) << "a pause must sleep, not spin";
}

TEST(PipedConsoleClock, PausesAddUpAndASignalDoesNotCutOneShort) {
    struct sigaction tick{}, old{};
    // The handler does nothing but has to be there: the default action of SIGALRM ends the
    // process, and an ignored signal would not interrupt a sleep.
    tick.sa_handler = [](int) {};
    ::sigaction(SIGALRM, &tick, &old);
    // First tick after 20 ms and then one every 20 ms, so the 60 ms pause is interrupted about
    // three times and the 90 ms one about four. A pause that did not resume would end after some
    // 20 ms.
    itimerval every20ms{{0, 20000}, {0, 20000}};
    ::setitimer(ITIMER_REAL, &every20ms, nullptr);

    PipedRun run("");
    PipedConsole& con = run.con();
    long long start = con.elapsedMs();
    con.pause(60);
    con.pause(90);
    long long took = con.elapsedMs() - start;

    // The timer is stopped before the old action returns; a tick arriving after that could end the
    // process.
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &old, nullptr);
    EXPECT_GE(took, 150);
    EXPECT_LT(took, 2000);

    long long before = con.elapsedMs();
    con.pause(0);
    // A negative length counts as no pause at all: both calls together must come back almost at
    // once.
    con.pause(-500);
    EXPECT_LT(con.elapsedMs() - before, 100);
}

TEST(PipedConsoleRandom, SeedingUsesTheCalendarTimeInSeconds) {
    PipedRun run("");
    Session session(run.con(), {}, {});
    // The second in which seedRandom reads the clock cannot be known exactly, only that it lies
    // between these two readings.
    std::time_t before = std::time(nullptr);
    session.seedRandom();
    std::time_t after = std::time(nullptr);
    std::vector<int> drawn;
    for (int i = 0; i < 5; ++i) drawn.push_back(session.random());
    bool matched = false;
    // Tries every second in that span, normally one or two, and accepts the seed whose first five
    // numbers equal those drawn. The five are drawn straight after seeding, so both sequences
    // start at the same point.
    for (std::time_t t = before; t <= after; ++t) {
        RandomSource source;
        source.seed(static_cast<std::uint32_t>(t));
        std::vector<int> expected;
        for (int i = 0; i < 5; ++i) expected.push_back(source.next());
        matched = matched || expected == drawn;
    }
    EXPECT_TRUE(matched);
    for (int i = 0; i < 1000; ++i) {
        int n = session.random();
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 32767);
    }
}

// Runs body with the working directory set to folder.
template <class Body>
void inFolder(const std::string& folder, Body&& body) {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    body();
    ASSERT_EQ(::chdir(cwd), 0);
}

TEST(WorldFileSearch, TheWorkingDirectoryComesFirstThenTheShippedPlacesInOrder) {
    TempDir dir;
    std::string work = dir.dir("work");
    // Never created, so the search has to step over it. The third place does exist, and its
    // contents would show if the search went on past the second.
    std::string first = dir.path() + "/missing.txt";
    std::string second = dir.file("second.txt", "17\n0\n");
    std::string third = dir.file("third.txt", "not this one\n");
    WorldFile shipped, local;
    inFolder(work, [&] {
        shipped = findWorldFile(std::nullopt, {first, second, third});
        // The working directory was empty for the first search. Adding this file must change the
        // answer although the list of places stays the same.
        dir.file("work/zelkdata.txt", "1\n2\n3\n");
        local = findWorldFile(std::nullopt, {first, second, third});
    });
    EXPECT_TRUE(shipped.found);
    EXPECT_EQ(shipped.name, second);
    EXPECT_EQ(shipped.contents, "17\n0\n");
    EXPECT_EQ(shipped.fault, "");
    EXPECT_TRUE(local.found);
    // A file from the working directory is named by its bare name, one from a listed place by its
    // full path.
    EXPECT_EQ(local.name, "zelkdata.txt");
    EXPECT_EQ(local.contents, "1\n2\n3\n");
}

TEST(WorldFileSearch, WhenNoPlaceHoldsOneEveryPlaceIsNamed) {
    TempDir dir;
    std::string a = dir.path() + "/a/zelkdata.txt", b = dir.path() + "/zelkdata.txt";
    WorldFile world;
    inFolder(dir.path(), [&] { world = findWorldFile(std::nullopt, {a, b}); });
    EXPECT_FALSE(world.found);
    // A search that finds nothing is no fault; the places tried are given in looked instead, in
    // the order they were tried.
    EXPECT_EQ(world.fault, "");
    EXPECT_EQ(world.looked, "zelkdata.txt, " + a + ", " + b);
    EXPECT_EQ(world.contents, "");
}

TEST(WorldFileSearch, OnlyARegularFileIsReadAndEveryOtherKindSaysWhy) {
    TempDir dir;
    std::string world = dir.file("world.txt", "44\n");
    std::string folder = dir.dir("folder");
    std::string fifo = dir.path() + "/fifo";
    // The FIFO and the links are made directly and are unknown to TempDir, so the test unlinks
    // them at its end before the folder is removed.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string dangling = dir.path() + "/dangling", loopA = dir.path() + "/loop-a", loopB = dir.path() + "/loop-b";
    std::string link = dir.path() + "/link";
    ASSERT_EQ(::symlink((dir.path() + "/nothing").c_str(), dangling.c_str()), 0);
    // symlink does not check its target, so the first link can point at a second that does not
    // exist yet. Together they form a loop that can never be resolved.
    ASSERT_EQ(::symlink(loopB.c_str(), loopA.c_str()), 0);
    ASSERT_EQ(::symlink(loopA.c_str(), loopB.c_str()), 0);
    ASSERT_EQ(::symlink(world.c_str(), link.c_str()), 0);
    struct Case {
        std::string path;
        FileFault fault;
        std::string reason;
    } cases[] = {
        {world, FileFault::none, ""},
        {link, FileFault::none, ""},
        {dir.path() + "/nothing", FileFault::missing, "no such file"},
        {world + "/zelkdata.txt", FileFault::missing, "no such file"},
        {folder, FileFault::isDirectory, "is a directory"},
        {fifo, FileFault::notRegular, "is not a regular file"},  // a FIFO without a writer: opening it would block
        {"/dev/null", FileFault::notRegular, "is not a regular file"},
        {dangling, FileFault::danglingLink, "is a dangling link"},
        {loopA, FileFault::linkLoop, "too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        // The path that goes through world.txt as if it were a folder counts as missing, like a
        // name that is not there, while a link to a regular file is followed and read.
        FileRead read = readRegularFile(c.path, maxWorldFileBytes);
        EXPECT_EQ(read.fault, c.fault) << c.path;
        EXPECT_EQ(faultReason(read), c.reason) << c.path;
        EXPECT_EQ(read.contents, c.fault == FileFault::none ? "44\n" : "") << c.path;
    }
    ::unlink(fifo.c_str());
    for (const std::string& l : {dangling, loopA, loopB, link}) ::unlink(l.c_str());
}

// The fault of reading path, read by a user other than root: root may read
// a file whatever its permissions say, so as root the read runs in a child
// that gives up root first.
FileFault faultAsUser(const std::string& path) {
    if (::geteuid() != 0) return readRegularFile(path, maxWorldFileBytes).fault;
    pid_t child = ::fork();
    if (child == 0) {
        // The group has to change first, because a process that has given up the root user may no
        // longer change it. Status 100 is kept for a failure of this step, so no FileFault may
        // have that value.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
        ::_exit(static_cast<int>(readRegularFile(path, maxWorldFileBytes).fault));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The fault travels as the child's exit status, which holds only 0 to 255. A child that
    // crashed or could not give up root is reported as unreadable, so it cannot pass for
    // permissionDenied.
    return WIFEXITED(status) && WEXITSTATUS(status) != 100 ? static_cast<FileFault>(WEXITSTATUS(status))
                                                            : FileFault::unreadable;
}

TEST(WorldFileSearch, AFileThatMayNotBeReadSaysSo) {
    TempDir dir;
    // mkdtemp makes the folder for its owner alone. Opened to others here, it lets another user
    // reach the file, so the first refusal comes from the file's own permissions.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    std::string locked = dir.file("locked.txt", "44\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    EXPECT_EQ(faultAsUser(locked), FileFault::permissionDenied);
    // The file becomes readable again, which leaves the folder as the only possible reason for the
    // second refusal.
    ASSERT_EQ(::chmod(locked.c_str(), 0644), 0);
    // A folder that may not be searched, not even by its owner, hides its
    // files the same way.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0), 0);
    EXPECT_EQ(faultAsUser(locked), FileFault::permissionDenied);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);  // so that it can be removed
    FileRead read;
    read.fault = FileFault::permissionDenied;
    EXPECT_EQ(faultReason(read), "permission denied");
}

TEST(WorldFileSearch, AFaultyFileInTheWorkingDirectoryIsReportedNotPassedOver) {
    TempDir dir;
    std::string shipped = dir.file("shipped.txt", "44\n");
    std::string work = dir.dir("work");
    // A folder with the world file's name. It stops the search with a fault even though a good
    // file waits in the next place.
    dir.dir("work/zelkdata.txt");
    WorldFile world;
    inFolder(work, [&] { world = findWorldFile(std::nullopt, {shipped}); });
    EXPECT_FALSE(world.found);
    EXPECT_EQ(world.name, "zelkdata.txt");
    EXPECT_EQ(world.fault, "is a directory");
    EXPECT_EQ(world.contents, "");
}

TEST(WorldFileSearch, AGivenFileIsTheOnlyPlaceLooked) {
    TempDir dir;
    std::string given = dir.file("castle.txt", "12\n");
    dir.file("zelkdata.txt", "not this one\n");
    WorldFile found, missing;
    // zelkdata.txt lies both in the working directory and in the list, so either of the two usual
    // ways could find it if the given name did not rule them out.
    inFolder(dir.path(), [&] {
        found = findWorldFile(given, {dir.path() + "/zelkdata.txt"});
        missing = findWorldFile(dir.path() + "/none.txt", {dir.path() + "/zelkdata.txt"});
    });
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.name, given);
    EXPECT_EQ(found.contents, "12\n");
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.name, dir.path() + "/none.txt");
    // Unlike in the ordinary search, a missing file is a fault here, since there is no other place
    // to go on to.
    EXPECT_EQ(missing.fault, "no such file");
}

TEST(WorldFileSearch, ABigFileIsReadOnlyAsFarAsMatters) {
    TempDir dir;
    // 5000 bytes over the limit. The cut is not reported as a fault: the result is simply the
    // first maxWorldFileBytes bytes.
    std::string big(maxWorldFileBytes + 5000, '7');
    FileRead read = readRegularFile(dir.file("zelkdata.txt", big), maxWorldFileBytes);
    ASSERT_EQ(read.fault, FileFault::none);
    EXPECT_EQ(read.contents.size(), maxWorldFileBytes);
    EXPECT_EQ(read.contents, big.substr(0, maxWorldFileBytes));
}

TEST(WorldFileSearch, TheShippedPlacesLieBesideTheProgram) {
    // The data folder comes before the program's own folder, and ".." cancels the "bin" before it,
    // so the path comes out without dots.
    EXPECT_EQ(shippedWorldPlaces("/opt/torvak/bin", "../share/torvak"),
              (std::vector<std::string>{"/opt/torvak/share/torvak/zelkdata.txt",
                                        "/opt/torvak/bin/zelkdata.txt"}));
    // The root folder already ends in a slash, and no second one may appear.
    EXPECT_EQ(shippedWorldPlaces("/", "share"), (std::vector<std::string>{"/share/zelkdata.txt", "/zelkdata.txt"}));
    EXPECT_EQ(shippedWorldPlaces("", "../share/torvak"), std::vector<std::string>{}) << "no folder, no places";
    EXPECT_EQ(shippedWorldPlaces("/opt/torvak", ""), std::vector<std::string>{"/opt/torvak/zelkdata.txt"})
        << "a data folder that is the program's own is looked in once";
    // The tests run from a program in the build tree.
    std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    struct stat self {};
    // Looks for the test program under its own name, so renaming the program means changing this
    // string as well.
    EXPECT_EQ(::stat((folder + "/test_piped_console_posix").c_str(), &self), 0) << folder;
}

TEST(SystemConsole, PipedInputGetsThePipedConsole) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "hello\n", 6), 6);
    ::close(fds[1]);
    // makeSystemConsole takes no arguments, so the pipe has to stand in as descriptor 0 before the
    // call. The real input is kept here and put back only after the console is gone.
    int savedIn = ::dup(0);
    ::dup2(fds[0], 0);
    ::close(fds[0]);
    std::string line;
    bool piped = false;
    {
        std::unique_ptr<Console> con = makeSystemConsole();
        piped = dynamic_cast<PipedConsole*>(con.get()) != nullptr &&
                dynamic_cast<TerminalConsole*>(con.get()) == nullptr;
        line = con->readLine();
    }
    ::dup2(savedIn, 0);
    ::close(savedIn);
    EXPECT_TRUE(piped);
    EXPECT_EQ(line, "hello");
}

}  // namespace
}  // namespace torvak
