// The terminal console, driven through a pseudo-terminal: the game runs in
// a child process whose standard input and output are the terminal, and the
// test types on the other side and watches the screen and the terminal's
// settings.
#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "system/console_choice.h"
#include "support/pty_child.h"
#include "console/session.h"
#include "system/terminal_console.h"
#include "core/game_state.h"
#include "rooms/rooms.h"

namespace torvak {
namespace {

using testing::exitedWith;
using testing::inKeyMode;
using testing::inLineMode;
using testing::killedBy;
using testing::nowMs;
using testing::PtyChild;
using testing::sameSettings;

// Send text from a child's body to the terminal at once.
// Text as the terminal's output processing shows it: CR LF for each line end.
std::string terminalText(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

void say(Console& con, const std::string& text) {
    con.write(text);
    con.flush();
}

TEST(TerminalConsole, AStandardInputTerminalGetsTheTerminalConsoleInKeyMode) {
    PtyChild child([] {
        std::unique_ptr<Console> con = makeSystemConsole();
        bool terminal = dynamic_cast<TerminalConsole*>(con.get()) != nullptr;
        say(*con, terminal ? "terminal\n" : "piped\n");
        con->readKey();
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("\n")) << child.screen();
    EXPECT_EQ(child.screen(), "terminal\r\n");
    EXPECT_TRUE(inKeyMode(child.settings()));
    EXPECT_TRUE(inLineMode(child.before()));
    child.type("x");
    EXPECT_TRUE(exitedWith(child.finish(), 0));
}

TEST(TerminalConsole, KeysTypedDuringAPauseAreGoneAfterFlushKeys) {
    PtyChild child([] {
        TerminalConsole con;
        say(con, "ready\n");
        con.pause(150);  // the keys arrive meanwhile
        con.waitForKey();
        say(con, std::string("before=") + (con.keyPending() ? "1" : "0") + "\n");
        con.flushKeys();
        say(con, std::string("after=") + (con.keyPending() ? "1" : "0") + "\n");
        char key = con.readKey();
        say(con, std::string("key=") + key + "\n");
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("ready\r\n")) << child.screen();
    child.type("xyz");
    ASSERT_TRUE(child.waitFor("after=")) << child.screen();
    child.type("k");
    EXPECT_TRUE(exitedWith(child.finish(), 0));
    // No echo of the keys thrown away, and none of them read afterwards.
    EXPECT_EQ(child.screen(), "ready\r\nbefore=1\r\nafter=0\r\nkey=k\r\n");
}

TEST(TerminalConsole, ReadKeyTakesOneKeyWithoutEnterAndWithoutEcho) {
    PtyChild child([] {
        TerminalConsole con;
        say(con, "ready\n");
        char first = con.readKey();
        say(con, std::string("got=") + first + "\n");
        int second = con.readKey();
        say(con, "code=" + std::to_string(second) + "\n");
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("ready\r\n")) << child.screen();
    ::kill(child.pid(), SIGCONT);  // an interrupted read goes on reading
    child.type("q");
    ASSERT_TRUE(child.waitFor("got=q")) << child.screen();
    child.type("\r");  // the Enter key reads as a line end
    EXPECT_TRUE(exitedWith(child.finish(), 0));
    EXPECT_EQ(child.screen(), "ready\r\ngot=q\r\ncode=10\r\n");
    EXPECT_TRUE(sameSettings(child.settings(), child.before()));
}

// A dumb terminal knows no cursor movement: a line is read with the
// terminal's own editing.
TEST(TerminalConsole, OnADumbTerminalReadLineEchoesHonoursBackspaceAndReturnsToKeyMode) {
    PtyChild child([] {
        ::setenv("TERM", "dumb", 1);
        TerminalConsole con;
        say(con, "What do you want to do? ");
        std::string line = con.readLine();
        say(con, "[" + line + "]\n");
        char key = con.readKey();
        say(con, std::string("key=") + key + "\n");
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("do? ")) << child.screen();
    ASSERT_TRUE(child.waitForSettings(inLineMode));
    child.type("get swx\x7f" "ord\n");
    ASSERT_TRUE(child.waitFor("]\r\n")) << child.screen();
    ASSERT_TRUE(child.waitForSettings(inKeyMode));
    child.type("z");
    EXPECT_TRUE(exitedWith(child.finish(), 0));
    EXPECT_EQ(child.screen(), "What do you want to do? get swx\b \bord\r\n[get sword]\r\nkey=z\r\n");
}

TEST(TerminalConsole, OnADumbTerminalALongTypedLineIsCutAndItsRestIsNotTheNextLine) {
    PtyChild child([] {
        ::setenv("TERM", "dumb", 1);
        TerminalConsole con;
        say(con, "ready\n");
        std::string first = con.readLine();
        bool allA = first.find_first_not_of('a') == std::string::npos;
        say(con, "length=" + std::to_string(first.size()) + (allA ? " as typed\n" : " garbled\n"));
        std::string second = con.readLine();
        say(con, "[" + second + "]\n");
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("ready\r\n")) << child.screen();
    ASSERT_TRUE(child.waitForSettings(inLineMode));
    child.type(std::string(250, 'a') + "\n");
    ASSERT_TRUE(child.waitFor("length=")) << child.screen();
    ASSERT_TRUE(child.waitForSettings(inLineMode));
    child.type("next\n");
    EXPECT_TRUE(exitedWith(child.finish(), 0));
    EXPECT_NE(child.screen().find("length=199 as typed\r\n"), std::string::npos) << child.screen();
    EXPECT_NE(child.screen().find("next\r\n[next]\r\n"), std::string::npos) << child.screen();
}

// Every way out of the game gives the player the terminal settings back.
TEST(TerminalConsole, EveryWayOutRestoresTheTerminal) {
    enum class Read { key, line, wait, editedLine };
    // Type part of a line and wait for its echo.
    auto midLine = [](PtyChild& c) {
        c.type("go no");
        ASSERT_TRUE(c.waitFor("go no")) << c.screen();
    };
    struct Case {
        const char* what;
        Read read;
        std::function<void(PtyChild&)> act;
        int code;            // the exit status, or
        int signal;          // the signal that ends the child
        const char* screen;  // all the child showed, where it is certain
    } cases[] = {
        {"the game ends normally", Read::key, [](PtyChild& c) { c.type("y"); }, 0, 0, "ready\r\ndone\r\n"},
        {"the escape ends the program with status 1", Read::key, [](PtyChild& c) { c.type("e"); }, 1, 0,
         "ready\r\n"},
        {"Ctrl-D at a line read", Read::line, [](PtyChild& c) { c.type("\x04"); }, 0, 0, "ready\r\n\r\n"},
        {"Ctrl-D at a key read", Read::key, [](PtyChild& c) { c.type("\x04"); }, 0, 0, "ready\r\n\r\n"},
        {"Ctrl-C", Read::wait, [](PtyChild& c) { c.type("\x03"); }, 0, SIGINT, "ready\r\n"},
        {"Ctrl-C during a line read", Read::line, [](PtyChild& c) { c.type("\x03"); }, 0, SIGINT, nullptr},
        {"Ctrl-D at an edited line read", Read::editedLine, [](PtyChild& c) { c.type("\x04"); }, 0, 0,
         "ready\r\n\r\n"},
        {"Ctrl-D after a line was typed and erased", Read::editedLine,
         [](PtyChild& c) { c.type("ab\x15\x04"); }, 0, 0, "ready\r\nab\b\b\x1b[K\r\n"},
        {"Ctrl-C in the middle of an edited line", Read::editedLine,
         [&](PtyChild& c) {
             midLine(c);
             c.type("\x03");
         },
         0, SIGINT, "ready\r\ngo no\r\n"},
        {"SIGTERM in the middle of an edited line", Read::editedLine,
         [&](PtyChild& c) {
             midLine(c);
             ::kill(c.pid(), SIGTERM);
         },
         0, SIGTERM, "ready\r\ngo no\r\n"},
        // Home on a line of two rows of the pseudo-terminal's 80 columns:
        // the cursor goes below the line's last row, where the shell may
        // write.
        {"Ctrl-C above the last row of a wrapped line", Read::editedLine,
         [&](PtyChild& c) {
             c.type(std::string(100, 'w') + "\x01");
             ASSERT_TRUE(c.waitFor("\x1b[A")) << c.screen();
             c.type("\x03");
         },
         0, SIGINT, nullptr},
        {"Ctrl-\\", Read::wait, [](PtyChild& c) { c.type("\x1c"); }, 0, SIGQUIT, "ready\r\n"},
        {"SIGTERM", Read::wait, [](PtyChild& c) { ::kill(c.pid(), SIGTERM); }, 0, SIGTERM, "ready\r\n"},
        {"SIGHUP", Read::wait, [](PtyChild& c) { ::kill(c.pid(), SIGHUP); }, 0, SIGHUP, "ready\r\n"},
        {"SIGPIPE", Read::wait, [](PtyChild& c) { ::kill(c.pid(), SIGPIPE); }, 0, SIGPIPE, "ready\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read read = c.read;
        PtyChild child([read] {
            ::setenv("TERM", read == Read::line ? "dumb" : "xterm", 1);
            TerminalConsole con;
            say(con, "ready\n");
            if (read == Read::line || read == Read::editedLine) {
                con.readLine();
            } else if (read == Read::key) {
                if (con.readKey() == 'e') con.endProgram(1);
            } else {
                con.waitForKey();
                con.readKey();
            }
            say(con, "done\n");
            return 0;
        });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitFor("ready\r\n")) << child.screen();
        if (read == Read::line)
            ASSERT_TRUE(child.waitForSettings(inLineMode));
        else
            EXPECT_TRUE(inKeyMode(child.settings()));
        c.act(child);
        int status = child.finish();
        if (c.signal)
            EXPECT_TRUE(killedBy(status, c.signal)) << child.screen();
        else
            EXPECT_TRUE(exitedWith(status, c.code)) << child.screen();
        EXPECT_TRUE(sameSettings(child.settings(), child.before()));
        if (c.screen) {
            EXPECT_EQ(child.screen(), c.screen);
        } else if (read == Read::editedLine) {
            EXPECT_TRUE(child.screen().ends_with("\x1b[B\r\n")) << ::testing::PrintToString(child.screen());
        }
        // Pastes are marked only while the game's editor reads a line, and
        // the terminal is told to stop on every way out of it.
        const std::string& raw = child.raw();
        if (read == Read::editedLine) {
            EXPECT_EQ(raw.find(pasteMarksOn), raw.find("ready\r\n") + 7) << ::testing::PrintToString(raw);
            EXPECT_NE(raw.rfind(pasteMarksOff), std::string::npos) << ::testing::PrintToString(raw);
            EXPECT_GT(raw.rfind(pasteMarksOff), raw.rfind(pasteMarksOn)) << ::testing::PrintToString(raw);
        } else {
            EXPECT_EQ(raw.find("\x1b[?2004"), std::string::npos) << ::testing::PrintToString(raw);
        }
    }
}

// Under nohup a hangup sends no signal that ends the game: the terminal that
// went away is then the end of input, whatever the game was waiting for.
TEST(TerminalConsole, AHangupWithSighupIgnoredEndsTheInput) {
    enum class Read { key, line, wait, editedLine };
    for (Read read : {Read::key, Read::line, Read::wait, Read::editedLine}) {
        SCOPED_TRACE(static_cast<int>(read));
        PtyChild child([read] {
            ::signal(SIGHUP, SIG_IGN);
            ::setenv("TERM", read == Read::line ? "dumb" : "xterm", 1);
            TerminalConsole con;
            say(con, "ready\n");
            if (read == Read::line || read == Read::editedLine) con.readLine();
            else if (read == Read::key) con.readKey();
            else con.waitForKey();
            return 3;  // the input went on
        });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitFor("ready\r\n")) << child.screen();
        if (read == Read::line) {
            ASSERT_TRUE(child.waitForSettings(inLineMode));
        }
        child.hangUp();
        EXPECT_TRUE(exitedWith(child.finish(), 0));
    }
}

// Ctrl-Z gives the terminal back while the game is stopped, and fg brings
// key mode back. The game runs as a job of a small shell, as it would at a
// prompt: a stop signal only stops a process whose shell can resume it.
TEST(TerminalConsole, StoppingGivesTheTerminalBackAndContinuingTakesItAgain) {
    PtyChild shell = testing::asJobOfAShell([] {
        TerminalConsole con;
        say(con, "ready\n");
        con.waitForKey();
        char key = con.readKey();
        say(con, std::string("key=") + key + "\n");
        return 0;
    });
    ASSERT_TRUE(shell.started());
    pid_t game = testing::jobOf(shell);
    ASSERT_GT(game, 0) << shell.screen();
    ASSERT_TRUE(shell.waitFor("ready\r\n")) << shell.screen();
    EXPECT_TRUE(inKeyMode(shell.settings()));

    ::kill(game, SIGTSTP);
    ASSERT_TRUE(shell.waitFor("<stopped>")) << shell.screen();
    EXPECT_TRUE(sameSettings(shell.settings(), shell.before()));

    ::kill(game, SIGCONT);
    ASSERT_TRUE(shell.waitFor("<continued>")) << shell.screen();
    EXPECT_TRUE(shell.waitForSettings(inKeyMode));

    shell.type("k");
    EXPECT_TRUE(exitedWith(shell.finish(), 0)) << shell.screen();
    EXPECT_NE(shell.screen().find("key=k\r\n"), std::string::npos) << shell.screen();
    EXPECT_TRUE(sameSettings(shell.settings(), shell.before()));
}

// A key wait sleeps in the kernel: blocked for 200 ms it uses next to no
// processor time.
TEST(TerminalConsole, AKeyWaitDoesNotSpin) {
    PtyChild child([] {
        TerminalConsole con;
        say(con, "ready\n");
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        long long start = con.elapsedMs();
        con.waitForKey();
        long long waited = con.elapsedMs() - start;
        ::getrusage(RUSAGE_SELF, &after);
        auto us = [](const rusage& r) {
            return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000LL + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
        };
        char key = con.readKey();
        say(con, "waited=" + std::to_string(waited) + " cpu=" + std::to_string(us(after) - us(before)) +
                     " key=" + key + "\n");
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("ready\r\n")) << child.screen();
    timespec pause{0, 200000000};
    ::nanosleep(&pause, nullptr);
    child.type("k");
    ASSERT_TRUE(exitedWith(child.finish(), 0));
    const std::string& s = child.screen();
    std::size_t w = s.find("waited="), c = s.find("cpu=");
    ASSERT_NE(w, std::string::npos) << s;
    ASSERT_NE(c, std::string::npos) << s;
    EXPECT_GE(std::stoll(s.substr(w + 7)), 190) << s;
    EXPECT_LT(std::stoll(s.substr(c + 4)), 50000) << s;
    EXPECT_NE(s.find("key=k\r\n"), std::string::npos) << s;
}

}  // namespace
}  // namespace torvak

namespace torvak {
namespace {

TEST(TerminalConsole, CtrlDAtAKeyWaitEndsTheInput) {
    PtyChild child([] {
        TerminalConsole con;
        say(con, "ready\n");
        con.waitForKey();
        say(con, "went on\n");
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("ready\r\n")) << child.screen();
    child.type("\x04");
    EXPECT_TRUE(exitedWith(child.finish(), 0));
    EXPECT_EQ(child.screen(), "ready\r\n\r\n");
    EXPECT_TRUE(sameSettings(child.settings(), child.before()));
}

TEST(TerminalConsole, TheWelcomeKeyWaitEndsAtOnceOnAPendingKeyAndLeavesNonePending) {
    PtyChild child([] {
        TerminalConsole con;
        GameState game;
        game.currentRoom = startRoom;
        say(con, "ready\n");
        con.pause(150);  // the key arrives meanwhile, before the wait begins
        Session session(con, {}, {});
        describeRoom(game, session);
        say(con, std::string("pending=") + (con.keyPending() ? "1" : "0") + "\n");
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("ready\r\n")) << child.screen();
    child.type("ab");
    // No further key is typed: the child ends only if the keys already
    // typed ended the wait.
    EXPECT_TRUE(exitedWith(child.finish(), 0));
    EXPECT_NE(child.screen().find("(press any key)\r\n\r\nWhile out walking"), std::string::npos) << child.screen();
    EXPECT_TRUE(child.screen().ends_with("pending=0\r\n")) << child.screen();
}

}  // namespace
}  // namespace torvak

// The game's line editor at a terminal (any terminal but a dumb one).
namespace torvak {
namespace {

using testing::asJobOfAShell;
using testing::exitedWith;
using testing::inKeyMode;
using testing::inLineMode;
using testing::jobOf;
using testing::PtyChild;
using testing::sameSettings;

const std::string left = "\x1b[D";

// A child that reads lines on a terminal that is not dumb: for each use, the
// prompt "N? ", the keys thrown away, a line read, and "[LINE]" shown.
PtyChild readingLines(std::vector<LineUse> uses) {
    return PtyChild([uses] {
        ::setenv("TERM", "xterm", 1);
        TerminalConsole con;
        say(con, "ready\n");
        for (std::size_t i = 0; i < uses.size(); ++i) {
            con.write(std::to_string(i + 1) + "? ");
            con.flushKeys();
            std::string line = con.readLine(uses[i]);
            say(con, "[" + line + "]\n");
        }
        return 0;
    });
}

TEST(LineEditing, AnEditInTheMiddleOfTheLineEchoesOnlyWhatChanged) {
    PtyChild child = readingLines({LineUse::command});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("1? ")) << child.screen();
    child.type("go nrth");
    ASSERT_TRUE(child.waitFor("go nrth")) << child.screen();
    EXPECT_TRUE(inKeyMode(child.settings())) << "the terminal neither edits nor echoes";
    child.type(left + left + left + "o\r");
    EXPECT_TRUE(exitedWith(child.finish(), 0));
    EXPECT_EQ(child.screen(), "ready\r\n1? go nrth\b\b\borth\b\b\b\r\n[go north]\r\n");
    EXPECT_TRUE(sameSettings(child.settings(), child.before()));
}

TEST(LineEditing, TheLengthLimitHoldsWhileTyping) {
    PtyChild child = readingLines({LineUse::command, LineUse::command});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("1? ")) << child.screen();
    child.type(std::string(250, 'a') + "\r");
    ASSERT_TRUE(child.waitFor("2? ")) << child.screen();
    child.type("next\r");
    EXPECT_TRUE(exitedWith(child.finish(), 0));
    // At the pseudo-terminal's 80 columns the line wraps twice; the editor
    // blanks the first cell of each new row and comes back to it.
    const std::string typed = std::string(77, 'a') + " \r" + std::string(80, 'a') + " \r" +
                              std::string(maxLineLength - 157, 'a');
    // The refused keys ring once, however many reads brought them.
    std::string screen = child.screen();
    EXPECT_EQ(std::count(screen.begin(), screen.end(), '\a'), 1);
    std::erase(screen, '\a');
    const std::string expected =
        "1? " + typed + "\r\n[" + std::string(maxLineLength, 'a') + "]\r\n2? next\r\n[next]\r\n";
    EXPECT_NE(screen.find(expected), std::string::npos) << child.screen();
}

// A paste of 20,000 letters, far too long for the line, rings one bell,
// whether the terminal marks it or not (where it does not, it comes in
// reads of 256 bytes); the line holds the first letters. The terminal is
// asked to mark pastes once the prompt is out, and to stop once the line is
// read.
TEST(LineEditing, APasteOfTwentyThousandLettersRingsOnce) {
    for (bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "marked" : "not marked");
        PtyChild child = readingLines({LineUse::command, LineUse::command});
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitFor("1? ")) << child.screen();
        while (child.raw().find(pasteMarksOn) == std::string::npos) ASSERT_TRUE(child.readMore(5000)) << child.raw();
        EXPECT_TRUE(child.raw().ends_with(std::string("1? ") + std::string(pasteMarksOn)));
        const std::string letters(20000, 'a');
        child.type(marked ? "\x1b[200~" + letters + "\r\x1b[201~\r" : letters + "\r");
        ASSERT_TRUE(child.waitFor("2? ")) << child.screen().substr(child.screen().size() - 300);
        child.type("\r");
        EXPECT_TRUE(exitedWith(child.finish(), 0));
        const std::string& screen = child.screen();
        EXPECT_EQ(std::count(screen.begin(), screen.end(), '\a'), 1);
        EXPECT_NE(screen.find("\r\n[" + std::string(maxLineLength, 'a') + "]\r\n2? "), std::string::npos) << screen;
        const std::string on(pasteMarksOn), off(pasteMarksOff);
        EXPECT_NE(child.raw().find("\r\n" + off + "[" + std::string(maxLineLength, 'a') + "]\r\n2? " + on),
                  std::string::npos)
            << "off once the line's end is on the screen";
    }
}

// Keys typed before the prompt are thrown away; every key typed once the
// prompt is on the screen is kept, however soon after it arrives.
TEST(LineEditing, NoKeyTypedAfterThePromptIsLost) {
    constexpr int rounds = 50;
    PtyChild child = readingLines(std::vector<LineUse>(rounds, LineUse::command));
    ASSERT_TRUE(child.started());
    for (int i = 1; i <= rounds; ++i) {
        std::string prompt = "\n" + std::to_string(i) + "? ";
        ASSERT_TRUE(child.waitFor(prompt)) << child.screen();
        child.type("line " + std::to_string(i) + "\r");
    }
    EXPECT_TRUE(exitedWith(child.finish(), 0)) << child.screen();
    for (int i = 1; i <= rounds; ++i)
        EXPECT_NE(child.screen().find("[line " + std::to_string(i) + "]\r\n"), std::string::npos) << i;
}

TEST(LineEditing, KeysTypedBeforeThePromptAreThrownAway) {
    PtyChild child([] {
        ::setenv("TERM", "xterm", 1);
        TerminalConsole con;
        say(con, "ready\n");
        con.waitForKey();  // the keys typed during the game's pause
        con.write("1? ");
        con.flushKeys();
        say(con, "[" + con.readLine() + "]\n");
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("ready\r\n")) << child.screen();
    child.type("early\r");
    ASSERT_TRUE(child.waitFor("1? ")) << child.screen();
    child.type("late\r");
    EXPECT_TRUE(exitedWith(child.finish(), 0));
    EXPECT_EQ(child.screen(), "ready\r\n1? late\r\n[late]\r\n");
}

// A screen that is not a terminal gets no echo from the game: the line is
// read with the terminal's own editing.
TEST(LineEditing, WithTheScreenElsewhereTheTerminalEditsTheLine) {
    PtyChild child([] {
        ::setenv("TERM", "xterm", 1);
        int devNull = ::open("/dev/null", O_WRONLY);
        TerminalConsole con(0, devNull);
        testing::writeAllTo(1, "ready\n", 6);
        std::string line = con.readLine();
        std::string shown = "[" + line + "]\n";
        testing::writeAllTo(1, shown.data(), shown.size());
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("ready\r\n")) << child.screen();
    ASSERT_TRUE(child.waitForSettings(inLineMode));
    child.type("go\n");
    EXPECT_TRUE(exitedWith(child.finish(), 0));
    EXPECT_EQ(child.screen(), "ready\r\ngo\r\n[go]\r\n");
}

TEST(LineEditing, AContinueDrawsThePromptAndTheLineAgain) {
    PtyChild child = readingLines({LineUse::command});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("1? ")) << child.screen();
    child.type("go nrth" + left + left);
    ASSERT_TRUE(child.waitFor("go nrth\b\b")) << child.screen();
    std::size_t before = child.screen().size();
    ::kill(child.pid(), SIGCONT);
    ASSERT_TRUE(child.waitFor("\r\x1b[K1? go nrth\b\b", before)) << child.screen();
    child.type(left + "o\r");
    EXPECT_TRUE(exitedWith(child.finish(), 0));
    EXPECT_NE(child.screen().find("[go north]\r\n"), std::string::npos) << child.screen();
}

// Ctrl-Z and fg at a shell: stopped in the middle of a line, the game gives
// the terminal back; continued, it takes it again and draws the prompt and
// the line so far.
TEST(LineEditing, StoppedAndContinuedMidLineTheLineIsDrawnAgain) {
    PtyChild shell = asJobOfAShell([] {
        ::setenv("TERM", "xterm", 1);
        TerminalConsole con;
        con.write("\nWhat? ");
        con.flushKeys();
        std::string line = con.readLine();
        say(con, "[" + line + "]\n");
        return 0;
    });
    ASSERT_TRUE(shell.started());
    pid_t job = jobOf(shell);
    ASSERT_GT(job, 0) << shell.screen();
    ASSERT_TRUE(shell.waitFor("What? ")) << shell.screen();
    shell.type("go no");
    ASSERT_TRUE(shell.waitFor("What? go no")) << shell.screen();

    ::kill(job, SIGTSTP);
    ASSERT_TRUE(shell.waitFor("<stopped>")) << shell.screen();
    EXPECT_TRUE(sameSettings(shell.settings(), shell.before()));
    // Pastes unmarked while the shell has the terminal, marked again once
    // the game is continued, before it draws the line again.
    const std::string marksOff = std::string(pasteMarksOff);
    EXPECT_NE(shell.raw().find("go no\r\n" + marksOff + "<stopped>"), std::string::npos)
        << ::testing::PrintToString(shell.raw());
    std::size_t before = shell.screen().size();
    ::kill(job, SIGCONT);
    ASSERT_TRUE(shell.waitFor("\r\x1b[KWhat? go no", before)) << shell.screen();
    {
        // (the shell says "<continued>" when it likes, between the two perhaps)
        const std::string& raw = shell.raw();
        const std::size_t stopped = raw.find("<stopped>"), on = raw.find(pasteMarksOn, stopped);
        EXPECT_NE(on, std::string::npos) << ::testing::PrintToString(raw);
        EXPECT_LT(on, raw.find("\r\x1b[KWhat? go no", stopped)) << ::testing::PrintToString(raw);
    }
    EXPECT_TRUE(shell.waitForSettings(inKeyMode));

    shell.type("rth\r");
    EXPECT_TRUE(exitedWith(shell.finish(), 0)) << shell.screen();
    EXPECT_NE(shell.screen().find("[go north]\r\n"), std::string::npos) << shell.screen();
    EXPECT_TRUE(sameSettings(shell.settings(), shell.before()));
}

// Ctrl-Z with the cursor above the last row of a wrapped line: the cursor
// goes below the line before the shell gets the terminal, and fg draws
// prompt and line again there.
TEST(LineEditing, StoppedAboveTheLastRowOfAWrappedLineTheShellWritesBelowIt) {
    PtyChild shell = asJobOfAShell([] {
        ::setenv("TERM", "xterm", 1);
        TerminalConsole con;
        con.write("\nWhat? ");
        con.flushKeys();
        std::string line = con.readLine();
        say(con, "[" + line + "]\n");
        return 0;
    });
    ASSERT_TRUE(shell.started());
    pid_t job = jobOf(shell);
    ASSERT_GT(job, 0) << shell.screen();
    ASSERT_TRUE(shell.waitFor("What? ")) << shell.screen();
    shell.type(std::string(100, 'w') + "\x01");
    ASSERT_TRUE(shell.waitFor("\x1b[A")) << shell.screen();
    const std::size_t typed = shell.screen().size();
    ::kill(job, SIGTSTP);
    ASSERT_TRUE(shell.waitFor("<stopped>", typed)) << shell.screen();
    EXPECT_EQ(shell.screen().substr(typed, 5), "\x1b[B\r\n") << ::testing::PrintToString(shell.screen().substr(typed));
    ::kill(job, SIGCONT);
    ASSERT_TRUE(shell.waitFor("\r\x1b[KWhat? " + std::string(74, 'w'), typed)) << shell.screen();
    shell.type("\r");
    EXPECT_TRUE(exitedWith(shell.finish(), 0)) << shell.screen();
    EXPECT_NE(shell.screen().find("[" + std::string(100, 'w') + "]\r\n"), std::string::npos) << shell.screen();
}

// Ctrl-Z and fg at a key wait: the question is shown again, the row the
// cursor is on or, when that is empty, the line before it.
TEST(KeyWait, StoppedAndContinuedTheQuestionIsShownAgain) {
    for (const std::string question : {"(press any key)\n", "play again?(y/n)"}) {
        SCOPED_TRACE(question);
        PtyChild shell = asJobOfAShell([question] {
            ::setenv("TERM", "xterm", 1);
            TerminalConsole con;
            con.write("Your score is 0\n" + question);
            con.waitForKey();
            say(con, std::string("[") + con.readKey() + "]\n");
            return 0;
        });
        ASSERT_TRUE(shell.started());
        pid_t job = jobOf(shell);
        ASSERT_GT(job, 0) << shell.screen();
        ASSERT_TRUE(shell.waitFor(terminalText(question))) << shell.screen();
        ::kill(job, SIGTSTP);
        ASSERT_TRUE(shell.waitFor("<stopped>")) << shell.screen();
        const std::size_t stopped = shell.screen().size();
        ::kill(job, SIGCONT);
        ASSERT_TRUE(shell.waitFor(terminalText(question), stopped)) << shell.screen();
        shell.type("y");
        EXPECT_TRUE(exitedWith(shell.finish(), 0)) << shell.screen();
        EXPECT_NE(shell.screen().find("[y]\r\n"), std::string::npos) << shell.screen();
    }
}

// Stopped and continued during a pause, the game goes on with nothing drawn
// again.
TEST(LineEditing, StoppedAndContinuedInAPauseTheGameGoesOn) {
    PtyChild shell = asJobOfAShell([] {
        ::setenv("TERM", "xterm", 1);
        TerminalConsole con;
        say(con, "ready\n");
        con.readKey();  // the test's go-ahead
        say(con, "pausing\n");
        con.pause(1500);
        con.write("What? ");
        con.flushKeys();
        std::string line = con.readLine();
        say(con, "[" + line + "]\n");
        return 0;
    });
    ASSERT_TRUE(shell.started());
    pid_t job = jobOf(shell);
    ASSERT_GT(job, 0) << shell.screen();
    ASSERT_TRUE(shell.waitFor("ready\r\n")) << shell.screen();
    shell.type("k");
    ASSERT_TRUE(shell.waitFor("pausing\r\n")) << shell.screen();
    long long paused = testing::nowMs();
    ::kill(job, SIGTSTP);
    ASSERT_TRUE(shell.waitFor("<stopped>")) << shell.screen();
    ::kill(job, SIGCONT);
    ASSERT_TRUE(shell.waitFor("<continued>")) << shell.screen();
    ASSERT_TRUE(shell.waitFor("What? ")) << shell.screen();
    // The pause went on to its end: the continue did not cut it short. (A
    // lower bound only, with room for a slow look at the screen.)
    EXPECT_GE(testing::nowMs() - paused, 1000) << "the pause ended early";
    shell.type("go\r");
    EXPECT_TRUE(exitedWith(shell.finish(), 0)) << shell.screen();
    std::size_t at = shell.screen().find("pausing\r\n");
    EXPECT_NE(shell.screen().find("What? go\r\n[go]\r\n", at), std::string::npos) << shell.screen();
    EXPECT_EQ(shell.screen().find("\x1b[K"), std::string::npos) << "nothing is drawn again";
}

}  // namespace
}  // namespace torvak
