// The interactive console's policy, on a scripted port: the screen it keeps
// and clears, the keys it queues, waits for, reads and throws away, the
// end-of-file keys and the end of the input, the lines it edits (type-ahead,
// bells, the history, Ctrl-L, the escape wait, a continue, a new width) and
// the lines a port reads itself, and what the port is told on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "console/interactive_console.h"
#include "console/program_commands.h"
#include "support/keys.h"
#include "support/model_screen.h"
#include "support/program_end.h"
#include "support/scripted_port.h"

namespace torvak {
namespace {

using testing::endStatus;
using testing::ScriptedPort;
using testing::terminalFacts;

// The status with which the end of the input ends the program.
constexpr int inputEnded = 0;

void say(Console& con, const std::string& text) {
    con.write(text);
    con.flush();
}

// The entries of the port's log that begin with prefix.
std::vector<std::string> logged(const ScriptedPort& port, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& entry : port.log)
        if (entry.rfind(prefix, 0) == 0) out.push_back(entry);
    return out;
}

std::size_t bells(const std::string& screen) { return static_cast<std::size_t>(std::count(screen.begin(), screen.end(), '\a')); }

// ---------------------------------------------------------------------------
// The screen.

// Each way of clearing, after a last line with no line end: the clear
// sequence goes with the text before it, the mark begins a line of its own,
// a screen that cannot be cleared gets nothing, and the port's own clear
// comes once the text before it is out.
TEST(InteractiveScreen, EachWayOfClearingInItsPlace) {
    struct Case {
        Clearing clearing;
        const char* screen;
        std::vector<std::string> sends;  // the port's sends and own clears, in order
    } cases[] = {
        {Clearing::sequence, "go on?\x1b[H\x1b[2Jnext\n", {"send go on?\x1b[H\x1b[2Jnext\n"}},
        {Clearing::mark, "go on?\n-- new screen --\nnext\n", {"send go on?", "send \n-- new screen --\nnext\n"}},
        {Clearing::none, "go on?next\n", {"send go on?next\n"}},
        {Clearing::own, "go on?next\n", {"send go on?", "clear", "send next\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.clearing));
        PortFacts facts = terminalFacts();
        facts.clearing = c.clearing;
        ScriptedPort port(facts);
        InteractiveConsole con(port);
        con.write("go on?");
        con.clearScreen();
        say(con, "next\n");
        EXPECT_EQ(port.screen, c.screen);
        std::vector<std::string> order;
        for (const std::string& entry : port.log)
            if (entry.rfind("send ", 0) == 0 || entry == "clear") order.push_back(entry);
        EXPECT_EQ(order, c.sends);
    }
    // At the start of a row the mark needs no line end before it.
    PortFacts facts = terminalFacts();
    facts.clearing = Clearing::mark;
    ScriptedPort port(facts);
    InteractiveConsole con(port);
    say(con, "done\n");
    con.clearScreen();
    con.flush();
    EXPECT_EQ(port.screen, "done\n-- new screen --\n");
}

// Ctrl-L draws the screen again: cleared, then everything since the last
// clear, the lines typed included, and the line being typed.
TEST(InteractiveScreen, CtrlLDrawsTheScreenSinceItsLastClearAgain) {
    // The same after a clear with the port's own calls (a console window
    // that draws no sequences), whose screen too begins anew there.
    for (Clearing clearing : {Clearing::sequence, Clearing::own}) {
        SCOPED_TRACE(static_cast<int>(clearing));
        PortFacts facts = terminalFacts();
        facts.clearing = clearing;
        ScriptedPort port(facts);
        port.type("older\r");
        port.type("take sword\r");
        port.type("look\x0c");
        port.type("\r");
        InteractiveConsole con(port);
        con.write("gone\n");
        con.readLine();
        con.clearScreen();
        con.write("ready\n1? ");
        EXPECT_EQ(con.readLine(), "take sword");
        say(con, "[take sword]\n2? ");
        const std::size_t before = port.screen.size();
        EXPECT_EQ(con.readLine(), "look");
        EXPECT_EQ(port.screen.substr(before),
                  "look\x1b[H\x1b[2Jready\n1? take sword\n[take sword]\n\r\x1b[K2? look\n");
    }
}

// What the game wrote reaches the port as it wrote it, apart from the echo.
TEST(InteractiveScreen, ThePortHearsTheGamesTextApartFromTheEcho) {
    ScriptedPort port;
    port.type("north\r");
    InteractiveConsole con(port);
    con.write("Where? ");
    con.clearScreen();
    con.write("What? ");
    EXPECT_EQ(con.readLine(), "north");
    EXPECT_EQ(port.said, "Where? \x1b[H\x1b[2JWhat? ");
    EXPECT_EQ(port.entered, std::vector<std::string>{"north"});
    EXPECT_EQ(port.screen, "Where? \x1b[H\x1b[2JWhat? north\n");
}

// ---------------------------------------------------------------------------
// Keys.

// Keys typed during a pause wait, unseen, until a prompt throws them away:
// the console's queue and the port's input go first, then the prompt, and
// what is typed once it is out is kept.
TEST(InteractiveKeys, KeysTypedDuringAPauseAreThrownAwayBeforeThePromptGoesOut) {
    ScriptedPort port;
    port.inPause = {"xyz"};
    port.type("late\r");
    InteractiveConsole con(port);
    con.pause(1500);
    EXPECT_EQ(port.now, 1500);
    EXPECT_TRUE(con.keyPending());
    con.write("1? ");
    con.flushKeys();
    EXPECT_FALSE(con.keyPending());
    const std::vector<std::string> order(port.log.end() - 3, port.log.end());
    EXPECT_EQ(order[0], "discard");
    EXPECT_EQ(order[1], "send 1? ");
    EXPECT_EQ(con.readLine(), "late");
    EXPECT_EQ(port.screen, "1? late\n") << "no echo of the keys thrown away";
}

// A key wait leaves its key waiting; a key read takes one byte, without
// echo, and Enter as a line feed; the bytes of one batch are keys one by
// one.
TEST(InteractiveKeys, AKeyWaitLeavesTheKeyAndAKeyReadTakesOneByteOfIt) {
    ScriptedPort port;
    port.type("ny\r");
    InteractiveConsole con(port);
    con.write("play again?(y/n)");
    con.waitForKey();
    EXPECT_TRUE(con.keyPending());
    EXPECT_EQ(con.readKey(), 'n');
    EXPECT_EQ(con.readKey(), 'y');
    EXPECT_EQ(con.readKey(), '\n');
    EXPECT_FALSE(con.keyPending());
    EXPECT_EQ(port.screen, "play again?(y/n)");
    EXPECT_EQ(logged(port, "wait"), (std::vector<std::string>{"wait", "wait 0"})) << "one wait for the batch";
}

// The end-of-file key ends the input at a key wait and at a key read, the
// last line finished; where the port has none, or another one, Ctrl-D is a
// key like any other.
TEST(InteractiveKeys, TheEndOfFileKeyEndsTheInputAtAKeyWaitOrRead) {
    struct Case {
        const char* what;
        std::optional<char> endOfFileKey;
        const char* typed;
        bool wait;
        bool ends;
    } cases[] = {
        {"Ctrl-D at a key wait", '\x04', "\x04", true, true},
        {"Ctrl-D at a key read", '\x04', "\x04", false, true},
        {"Ctrl-Z where it is the key", '\x1a', "\x1a", true, true},
        {"Ctrl-D where Ctrl-Z is the key", '\x1a', "\x04", false, false},
        {"Ctrl-D where no key ends the input", std::nullopt, "\x04", true, false},
        {"a key before Ctrl-D", '\x04', "k\x04", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PortFacts facts = terminalFacts();
        facts.endOfFileKey = c.endOfFileKey;
        ScriptedPort port(facts);
        port.type(c.typed);
        InteractiveConsole con(port);
        con.write("(press any key)");
        const int status = endStatus([&] {
            if (c.wait) con.waitForKey();
            else con.readKey();
        });
        EXPECT_EQ(status, c.ends ? inputEnded : -1);
        EXPECT_EQ(port.screen, c.ends ? "(press any key)\n" : "(press any key)");
    }
}

// When the port's input ends, every read ends the game, and a look counts
// it as a key waiting, for the read that follows to end it.
TEST(InteractiveKeys, TheEndOfThePortsInputEndsEveryRead) {
    struct Case {
        const char* what;
        void (*read)(InteractiveConsole&);
    } cases[] = {
        {"a key wait", [](InteractiveConsole& c) { c.waitForKey(); }},
        {"a key read", [](InteractiveConsole& c) { c.readKey(); }},
        {"a line read", [](InteractiveConsole& c) { c.readLine(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPort port;
        port.endInput();
        InteractiveConsole con(port);
        con.write("What? ");
        EXPECT_EQ(endStatus([&] { c.read(con); }), inputEnded);
        EXPECT_EQ(port.screen, "What? \n");
    }
    // Half a line typed, then the end: the echo, then the last line finished.
    ScriptedPort port;
    port.type("tak");
    port.endInput();
    InteractiveConsole con(port);
    con.write("What? ");
    EXPECT_EQ(endStatus([&] { con.readLine(); }), inputEnded);
    EXPECT_EQ(port.screen, "What? tak\n");
    EXPECT_TRUE(port.entered.empty());

    ScriptedPort looked;
    looked.endInput();
    InteractiveConsole seen(looked);
    EXPECT_EQ(endStatus([&] { seen.readKey(); }), inputEnded);
    EXPECT_TRUE(seen.keyPending()) << "the end stays the end";
}

// A port of key events: what is no key (an arrow, Shift alone) is skipped
// at a key wait; the key events make the line; the end-of-file key is a key
// event too.
TEST(InteractiveKeys, KeyEventsMakeKeysAndLines) {
    using Kind = EditKey::Kind;
    PortFacts facts = terminalFacts();
    facts.endOfFileKey = '\x1a';
    facts.escapeWaitMs = 0;
    ScriptedPort port(facts);
    port.press({{EditKey::of(Kind::left), 0}, {EditKey::of(Kind::ignored), 0}});
    port.press({{EditKey::character("y"), 'y'}});
    port.press({{EditKey::character("e"), 'e'}, {EditKey::character("s"), 's'}, {EditKey::of(Kind::left), 0},
                {EditKey::character("a"), 'a'}, {EditKey::of(Kind::enter), '\r'}});
    port.press({{EditKey::of(Kind::ignored), 0x1a}});
    InteractiveConsole con(port);
    con.waitForKey();
    EXPECT_EQ(con.readKey(), 'y');
    EXPECT_EQ(con.readLine(), "eas");
    EXPECT_EQ(endStatus([&] { con.waitForKey(); }), inputEnded);
}

// A continue at a key wait shows the question again: the cursor's row, or
// the line before it when the row is empty; a key read shows nothing again.
TEST(InteractiveKeys, AContinueAtAKeyWaitShowsTheQuestionAgain) {
    struct Case {
        const char* question;
        const char* again;
    } cases[] = {{"play again?(y/n)", "play again?(y/n)"}, {"(press any key)\n", "(press any key)\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        ScriptedPort port;
        port.continueGame();
        port.type("y");
        InteractiveConsole con(port);
        con.write(std::string("Your score is 0\n") + c.question);
        con.waitForKey();
        EXPECT_EQ(port.screen, std::string("Your score is 0\n") + c.question + c.again);
    }
    ScriptedPort port;
    port.continueGame();
    port.type("q");
    InteractiveConsole con(port);
    say(con, "ready\n");
    EXPECT_EQ(con.readKey(), 'q');
    EXPECT_EQ(port.screen, "ready\n");
}

// ---------------------------------------------------------------------------
// Lines.

// Lines typed ahead in one go are read one by one, and a key after them.
TEST(InteractiveLines, LinesTypedAheadInOneGoAreReadOneByOne) {
    ScriptedPort port;
    port.type("first\rsecond\ry");
    InteractiveConsole con(port);
    EXPECT_EQ(con.readLine(), "first");
    EXPECT_EQ(con.readLine(), "second");
    EXPECT_EQ(con.readKey(), 'y');
    EXPECT_EQ(logged(port, "wait"), std::vector<std::string>{"wait"});
}

// Keys past the line's limit are refused, with one bell for each burst
// that brought refused keys, however many batches it came in: a batch that
// comes within the burst's gap after the one before is the same burst (a
// paste of 20,000 letters comes in 256-byte reads), one that comes later a
// new one.
TEST(InteractiveLines, OneBellForEachBurstThatBroughtRefusedKeys) {
    struct Batch {
        std::size_t letters;
        long long after;  // ms after the wait for it begins
    };
    struct Case {
        const char* what;
        std::vector<Batch> batches;
        std::size_t bells;
    } cases[] = {
        {"too long in one batch", {{250, 0}}, 1},
        {"as long as the line", {{199, 0}}, 0},
        {"two batches back to back", {{210, 0}, {10, 0}}, 1},
        {"two batches a pause apart", {{210, 0}, {10, burstGapMs + 1}}, 2},
        {"the second batch just within the gap", {{210, 0}, {10, burstGapMs}}, 1},
        {"the limit reached in the second of three", {{100, 0}, {99, 0}, {20, 0}}, 1},
        {"a refused burst, then a pause", {{100, 0}, {100, 0}, {50, 300}}, 2},
        {"20,000 letters in 256-byte reads", std::vector<Batch>(79, Batch{256, 0}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPort port;
        for (const Batch& b : c.batches) port.type(std::string(b.letters, 'a'), b.after);
        port.type("\r", burstGapMs + 1);
        InteractiveConsole con(port);
        con.write("1? ");
        EXPECT_EQ(con.readLine(), std::string(maxLineLength, 'a'));
        EXPECT_EQ(bells(port.screen), c.bells);
        // At 80 columns the line wraps twice; the editor blanks the first
        // cell of each new row and comes back to it.
        std::string screen = port.screen;
        std::erase(screen, '\a');
        EXPECT_EQ(screen, "1? " + std::string(77, 'a') + " \r" + std::string(80, 'a') + " \r" +
                              std::string(maxLineLength - 157, 'a') + "\n");
    }
}

// A paste that the terminal marks is typed text, in as many reads and with
// as long a wait between them as it comes, its marks cut anywhere: an
// arrow, Backspace or Ctrl-C inside it is no key (the bytes after an ESC
// are text), and the Enter after its end mark ends the line. Its refused
// keys ring once, however long it lasts.
TEST(InteractiveLines, AMarkedPasteIsTypedTextWithOneBell) {
    struct Piece {
        std::string bytes;
        long long after;
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        std::string line;
        std::size_t bells;
    } cases[] = {
        {"in one read", {{"\x1b[200~take sword\x1b[201~\r", 0}}, "take sword", 0},
        {"its marks cut between reads",
         {{"go\x1b[20", 0}, {"0~ nor", 0}, {"th\x1b", 500}, {"[2", 500}, {"01", 0}, {"~!\r", 0}},
         "go north!", 0},
        {"key sequences and control bytes inside",
         {{"\x1b[200~go\x1b[D\x1b[Dn\x7forth\x03\x1b\x1b[201~" + testing::left + "!\r", 0}},
         "go[D[Dnort!h", 0},
        {"something like its end mark inside", {{"\x1b[200~a\x1b[20x\x1b[201b\x1b[201~\r", 0}}, "a[20x[201b", 0},
        {"far too long, in reads a long wait apart",
         {{"\x1b[200~" + std::string(150, 'a'), 0}, {std::string(150, 'a'), 1000}, {std::string(150, 'a'), 1000},
          {"\x1b[201~", 1000}, {"\r", 1000}},
         std::string(maxLineLength, 'a'), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPort port;
        for (const Piece& p : c.pieces) port.type(p.bytes, p.after);
        InteractiveConsole con(port);
        EXPECT_EQ(con.readLine(), c.line);
        EXPECT_EQ(bells(port.screen), c.bells);
        EXPECT_TRUE(port.steps.empty()) << "the line ends at the Enter after the paste";
    }
}

// A line end inside a marked paste is Enter: a paste of several lines ends
// the line at its first, and the rest is typed ahead, as on the page and in
// a Windows console, never the lines run together into one nobody typed.
TEST(InteractiveLines, ALineEndInAMarkedPasteEndsTheLine) {
    ScriptedPort port;
    port.type("\x1b[200~take sword\r\ntake amulet\r\x1b[201~");
    InteractiveConsole con(port);
    EXPECT_EQ(con.readLine(), "take sword");
    EXPECT_EQ(con.readLine(), "take amulet") << "what follows the first line end is typed ahead";
    EXPECT_TRUE(port.steps.empty());
    EXPECT_EQ(bells(port.screen), 0u);
}

// The port is asked to have pastes marked from the start of each line read
// (once the prompt is out) to its end (once the echo is), on every way out
// of it; never at a key wait, nor where the port reads lines itself.
TEST(InteractiveLines, PastesAreMarkedWhileALineIsRead) {
    auto marksAndSends = [](const ScriptedPort& port) {
        std::vector<std::string> out;
        for (const std::string& entry : port.log)
            if (entry.rfind("marks", 0) == 0 || entry.rfind("send", 0) == 0) out.push_back(entry);
        return out;
    };
    ScriptedPort port;
    port.type("n\r");
    port.type("k");
    InteractiveConsole con(port);
    con.write("1? ");
    con.readLine();
    con.readKey();
    con.write("2? ");
    EXPECT_EQ(endStatus([&] { con.readLine(); }), inputEnded);
    EXPECT_EQ(marksAndSends(port), (std::vector<std::string>{"send 1? ", "marks on", "send n\n", "marks off",
                                                             "send 2? ", "marks on", "marks off", "send \n"}));

    PortFacts facts = terminalFacts();
    facts.editsLines = false;
    ScriptedPort plain(facts);
    plain.plainLines = {"north"};
    InteractiveConsole plainCon(plain);
    EXPECT_EQ(plainCon.readLine(), "north");
    EXPECT_TRUE(logged(plain, "marks").empty());
}

// Commands go into the history that Up walks through, and so do the ones a
// kept game played back; answers do not, and have none.
TEST(InteractiveLines, UpRecallsCommandsButNotAnswers) {
    const std::string up = testing::up;
    ScriptedPort port;
    port.type("take sword\r");
    port.type("3 4\r");
    port.type(up + "\r");
    port.type(up + "5\r");
    port.type(up + up + up + "\r");
    InteractiveConsole con(port);
    con.remember("go north");
    EXPECT_EQ(con.readLine(LineUse::command), "take sword");
    EXPECT_EQ(con.readLine(LineUse::answer), "3 4");
    EXPECT_EQ(con.readLine(LineUse::command), "take sword");
    const std::size_t before = port.screen.size();
    EXPECT_EQ(con.readLine(LineUse::answer), "5");
    EXPECT_EQ(port.screen.substr(before), "\a5\n") << "an answer's Up only rings";
    EXPECT_EQ(con.readLine(LineUse::command), "go north");
}

// Keys that are not the editor's are not inserted: function keys, Page Up,
// Alt with a letter, an SS3 key, Ctrl-Right with nothing to its right.
TEST(InteractiveLines, FunctionKeysAndAltCombinationsAreNotInserted) {
    ScriptedPort port;
    port.type("go\x1b[15~ \x1b[5~n\x1bxor\x1bOPth\x1b[1;5C\r");
    InteractiveConsole con(port);
    EXPECT_EQ(con.readLine(), "go north");
    EXPECT_EQ(port.screen, "go north\n");
}

// Ctrl-D deletes in a line and ends the input only on an empty one, also
// once a typed line was erased.
TEST(InteractiveLines, CtrlDDeletesInALineAndEndsTheInputOnAnEmptyOne) {
    const std::string left = testing::left;
    struct Case {
        std::string typed;
        int status;  // -1: the line is read
        const char* screen;
    } cases[] = {
        {"abc" + left + left + "\x04\r", -1, "1? abc\b\bc \b\b\n"},
        {"\x04", inputEnded, "1? \n"},
        {"ab\x15\x04", inputEnded, "1? ab\b\b\x1b[K\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedPort port;
        port.type(c.typed);
        InteractiveConsole con(port);
        con.write("1? ");
        std::string line;
        EXPECT_EQ(endStatus([&] { line = con.readLine(); }), c.status);
        if (c.status == -1) {
            EXPECT_EQ(line, "ac");
        }
        EXPECT_EQ(port.screen, c.screen);
    }
}

// After an ESC the console waits the port's escape wait for the rest of a
// key's sequence: an arrow whose bytes lag behind is the arrow, an ESC with
// nothing after it the Escape key alone. A port whose keys come whole only
// looks.
TEST(InteractiveLines, AfterAnEscTheConsoleWaitsForTheRestOfTheSequence) {
    const std::string left = testing::left;
    struct Case {
        const char* what;
        long long escapeWaitMs;
        long long lag;  // how long after the ESC its next bytes come
        const char* next;
        const char* line;
        long long clock;  // where the clock stands after the line
    } cases[] = {
        {"the arrow's bytes within the wait", 100, 30, "[Dx\r", "gxo", 30},
        {"the Escape key alone, then keys", 100, 500, "[Dx\r", "go[Dx", 600},
        {"a page that only looks", 0, 500, "[Dx\r", "go[Dx", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PortFacts facts = terminalFacts();
        facts.escapeWaitMs = c.escapeWaitMs;
        ScriptedPort port(facts);
        port.type("go\x1b");
        port.type(c.next, c.lag);
        InteractiveConsole con(port);
        EXPECT_EQ(con.readLine(), c.line);
        EXPECT_EQ(port.now, c.clock);
        EXPECT_EQ(logged(port, "wait ").front(), "wait " + std::to_string(c.escapeWaitMs));
    }
}

// A continue in the middle of a line draws prompt and line again, with the
// cursor back in place, and the line goes on.
TEST(InteractiveLines, AContinueDrawsThePromptAndTheLineAgain) {
    const std::string left = testing::left;
    ScriptedPort port;
    port.type("go nrth" + left + left);
    port.continueGame();
    port.type(left + "o\r");
    InteractiveConsole con(port);
    con.write("\n1? ");
    EXPECT_EQ(con.readLine(), "go north");
    EXPECT_EQ(port.screen, "\n1? go nrth\b\b\r\x1b[K1? go nrth\b\b\borth\b\b\b\n");
}

// A new width in the middle of a line: the console asks where the cursor
// is, keeps what is typed meanwhile, and draws prompt and line again at the
// new width from the row where the screen has put the prompt.
TEST(InteractiveLines, ANewWidthDrawsPromptAndLineAgainWhereTheScreenSaysItsCursorIs) {
    const std::string prompt = "What do you want to do? ";
    const std::string line = "take the pearl necklace please";
    for (bool rewraps : {true, false}) {
        SCOPED_TRACE(rewraps ? "a screen that rewraps" : "one that does not");
        ScriptedPort port;
        port.width = 40;
        port.type(line);
        port.resize(25);
        port.type("\r");
        // Where a screen that rewraps puts the cursor after the line, and
        // where one that does not leaves it: on the line's second row.
        const std::size_t cells = prompt.size() + line.size();
        port.reported = rewraps ? cells % 25 : cells - 40;
        port.typedDuringReport = "!";
        InteractiveConsole con(port);
        con.write(prompt);
        EXPECT_EQ(con.readLine(), line + "!");
        ASSERT_EQ(port.shownAtReport.size(), 1u);
        const std::size_t resizedAt = port.shownAtReport[0];
        testing::ModelScreen screen(40);
        ASSERT_TRUE(screen.play(port.screen.substr(0, resizedAt))) << screen.why();
        screen.resize(25, rewraps);
        ASSERT_TRUE(screen.play(port.screen.substr(resizedAt))) << screen.why() << port.screen;
        EXPECT_EQ(screen.joined(screen.row() - 3, screen.row() - 1), prompt + line + "!") << screen.text();
        EXPECT_EQ(screen.col(), 0u);
    }
}

// What takes the cursor below the line is noted before each echo goes out,
// for a signal that ends the program in the middle of it, and forgotten
// once the line is read.
TEST(InteractiveLines, TheBytesThatLeaveTheLineAreNotedBeforeEachEcho) {
    ScriptedPort port;
    port.type(std::string(100, 'w'));
    port.type("\x01");
    port.type("\r");
    InteractiveConsole con(port);
    con.write("1? ");
    con.flush();
    con.readLine();
    ASSERT_EQ(port.leaveAtSend.size(), 4u);  // the prompt, and the echo of each batch
    EXPECT_EQ(port.leaveAtSend[0], "");
    EXPECT_EQ(port.leaveAtSend[1], "\n") << "the cursor at the end of the line's second row";
    EXPECT_EQ(port.leaveAtSend[2], "\x1b[B\n") << "Home put the cursor on the first of two rows";
    EXPECT_EQ(port.leave, "") << "no line is edited now";
}

// The port hears what the console waits for from the start of each wait or
// read to its end, on every way out.
TEST(InteractiveLines, ThePortHearsWhatTheConsoleWaitsFor) {
    ScriptedPort port;
    port.type("n\r");
    port.type("3\r");
    port.type("k");
    InteractiveConsole con(port);
    con.readLine(LineUse::command);
    con.readLine(LineUse::answer);
    con.waitForKey();
    con.readKey();
    EXPECT_EQ(endStatus([&] { con.readLine(); }), inputEnded);
    EXPECT_EQ(logged(port, "awaiting "),
              (std::vector<std::string>{"awaiting command", "awaiting none", "awaiting answer", "awaiting none",
                                        "awaiting key", "awaiting none", "awaiting key", "awaiting none",
                                        "awaiting command", "awaiting none"}));
}

// On a screen that takes no cursor moves the port reads the line itself;
// keys typed ahead of it begin it, and a line end among them ends it.
TEST(InteractiveLines, APortThatEditsNoLinesReadsThemItself) {
    PortFacts facts = terminalFacts();
    facts.editsLines = false;
    ScriptedPort port(facts);
    port.plainLines = {"sword", "north"};
    port.type("k");
    port.type("up\rget");
    InteractiveConsole con(port);
    con.write("What? ");
    con.waitForKey();
    EXPECT_EQ(con.readLine(), "ksword");
    EXPECT_EQ(con.readKey(), 'u');
    EXPECT_EQ(con.readLine(), "p");
    EXPECT_EQ(con.readLine(), "getnorth");
    EXPECT_EQ(endStatus([&] { con.readLine(); }), inputEnded);
    EXPECT_EQ(port.screen, "What? kp\nget\n");
    EXPECT_EQ(logged(port, "plain").size(), 3u);
}

// ---------------------------------------------------------------------------
// The program's lines.

// The program's commands of a test: each line they hear is noted and
// answered with a line that names it; "/go" changes the place.
struct HeardCommands : ProgramCommands {
    std::vector<std::string> heard;
    std::string answer(std::string_view line) override {
        heard.emplace_back(line);
        if (line == "/go") throw PlaceChanged{};
        return "[" + std::string(line) + "]\n";
    }
};

// At a command prompt and at a fight's question, a line that begins with
// '/' is the program's: its answer, the prompt again, and the game gets the
// next line; without the program's commands it is the game's.
TEST(InteractiveProgramLines, ALineThatBeginsWithASlashIsAnsweredAndThePromptComesBack) {
    for (LineUse use : {LineUse::command, LineUse::answer}) {
        SCOPED_TRACE(static_cast<int>(use));
        ScriptedPort port;
        port.type("/save one\r");
        port.type("/\r");
        port.type(" /x\rnorth\r");
        InteractiveConsole con(port);
        HeardCommands commands;
        con.commandsTo(&commands);
        con.write("Where? ");
        EXPECT_EQ(con.readLine(use), " /x");
        EXPECT_EQ(con.readLine(use), "north");
        EXPECT_EQ(commands.heard, (std::vector<std::string>{"/save one", "/"}));
        EXPECT_EQ(port.said, "Where? [/save one]\nWhere? [/]\nWhere? ");
        EXPECT_EQ(port.entered, (std::vector<std::string>{"/save one", "/", " /x", "north"}));
        testing::ModelScreen screen(80);
        ASSERT_TRUE(screen.play(port.screen)) << screen.why();
        EXPECT_EQ(screen.text(), "Where? /save one\n[/save one]\nWhere? /\n[/]\nWhere?  /x\nnorth");
    }
    ScriptedPort port;
    port.type("/save one\r");
    InteractiveConsole con(port);
    EXPECT_EQ(con.readLine(), "/save one") << "no program's commands: the game's line";
}

// At a key read the '/' key begins the program's line on the question's
// row; its answer, then the question again, and the next key is the game's.
// Emptied of its '/', the line is nothing, and the question comes again.
// The same over key events and a port that reads its own lines.
TEST(InteractiveProgramLines, TheSlashKeyAtAKeyReadOpensTheLine) {
    using Kind = EditKey::Kind;
    struct Case {
        const char* what;
        PortFacts facts;
        std::function<void(ScriptedPort&)> type;
        std::vector<std::string> heard;
        const char* shown;
    };
    PortFacts keyEvents = terminalFacts();
    keyEvents.escapeWaitMs = 0;
    PortFacts plain = terminalFacts();
    plain.editsLines = false;
    const Case cases[] = {
        {"bytes", terminalFacts(), [](ScriptedPort& p) { p.type("/help\r/\x7fno\ry"); }, {"/help"},
         "play again?(y/n)/help\n[/help]\nplay again?(y/n)no\nplay again?(y/n)"},
        {"key events", keyEvents,
         [](ScriptedPort& p) {
             p.press({{EditKey::character("/"), '/'}});
             p.press({{EditKey::character("u"), 'u'}, {EditKey::of(Kind::enter), '\r'}});
             p.press({{EditKey::character("y"), 'y'}});
         },
         {"/u"}, "play again?(y/n)/u\n[/u]\nplay again?(y/n)"},
        {"the port's own lines", plain,
         [](ScriptedPort& p) {
             p.type("/");
             p.plainLines = {"saves"};
             p.type("y");
         },
         {"/saves"}, "play again?(y/n)/[/saves]\nplay again?(y/n)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPort port(c.facts);
        c.type(port);
        InteractiveConsole con(port);
        HeardCommands commands;
        con.commandsTo(&commands);
        con.write("play again?(y/n)");
        con.waitForKey();
        EXPECT_EQ(con.readKey(), 'y');
        EXPECT_EQ(commands.heard, c.heard);
        testing::ModelScreen screen(80);
        ASSERT_TRUE(screen.play(port.screen)) << screen.why();
        EXPECT_EQ(screen.text(), c.shown);
    }
    ScriptedPort port;
    port.type("/");
    InteractiveConsole con(port);
    EXPECT_EQ(con.readKey(), '/') << "no program's commands: the game's key";
}

// A command that changes the place ends the read by its exception, the
// port told that the console waits no more.
TEST(InteractiveProgramLines, ACommandThatChangesThePlaceEndsTheRead) {
    ScriptedPort port;
    port.type("/go\r");
    port.type("/go\r");
    InteractiveConsole con(port);
    HeardCommands commands;
    con.commandsTo(&commands);
    EXPECT_THROW(con.readLine(), PlaceChanged);
    EXPECT_EQ(port.log.back(), "awaiting none");
    con.write("play again?(y/n)");
    EXPECT_THROW(con.readKey(), PlaceChanged);
    EXPECT_EQ(port.log.back(), "awaiting none");
    EXPECT_EQ(commands.heard.size(), 2u);
}

// A line of the program's that the port brings (a control of the page),
// whatever the console waits for: in the middle of a line, the line stays
// on the screen as typed and a new one begins after the prompt; at a key
// wait or read, the answer on a row of its own and the question again.
TEST(InteractiveProgramLines, ALineThatThePortBringsIsAnsweredWhateverTheConsoleWaitsFor) {
    struct Case {
        const char* what;
        const char* question;
        const char* before;  // typed before the command comes
        const char* after;
        std::function<void(InteractiveConsole&)> read;
        const char* shown;
    };
    const Case cases[] = {
        {"a line half typed", "Where? ", "go no", "north\r",
         [](InteractiveConsole& con) { EXPECT_EQ(con.readLine(), "north"); },
         "Where? go no\n[/save x]\nWhere? north"},
        {"the replay question", "play again?(y/n)", "", "n",
         [](InteractiveConsole& con) {
             con.waitForKey();
             EXPECT_EQ(con.readKey(), 'n');
         },
         "play again?(y/n)\n[/save x]\nplay again?(y/n)"},
        {"the welcome's key", "(press any key)\n", "", "k", [](InteractiveConsole& con) { con.waitForKey(); },
         "(press any key)\n[/save x]\n(press any key)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPort port;
        if (*c.before != '\0') port.type(c.before);
        port.command("/save x");
        port.type(c.after);
        InteractiveConsole con(port);
        HeardCommands commands;
        con.commandsTo(&commands);
        con.write(c.question);
        c.read(con);
        EXPECT_EQ(commands.heard, std::vector<std::string>{"/save x"});
        testing::ModelScreen screen(80);
        ASSERT_TRUE(screen.play(port.screen)) << screen.why();
        EXPECT_EQ(screen.text(), c.shown);
    }
    ScriptedPort port;
    port.command("/go");
    InteractiveConsole con(port);
    HeardCommands commands;
    con.commandsTo(&commands);
    con.write("play again?(y/n)");
    EXPECT_THROW(con.waitForKey(), PlaceChanged);
}

// The welcome's "(press any key)" ends its row: a control's line answered
// at its wait shows it again as it stood, the cursor on the row below, so
// that what the game writes after the key lies where it lies in a game
// without the control's line (here one empty row before the story).
TEST(InteractiveProgramLines, AQuestionThatEndsItsRowIsShownAgainWithItsLineEnd) {
    const auto shown = [](bool withCommand) {
        ScriptedPort port;
        if (withCommand) port.command("/save x");
        port.type("k");
        InteractiveConsole con(port);
        HeardCommands commands;
        con.commandsTo(&commands);
        con.write("(press any key)\n");
        con.waitForKey();
        con.flushKeys();
        con.write("\nWhile out walking");
        con.flush();
        testing::ModelScreen screen(80);
        EXPECT_TRUE(screen.play(port.screen)) << screen.why();
        return screen.text();
    };
    EXPECT_EQ(shown(false), "(press any key)\n\nWhile out walking");
    EXPECT_EQ(shown(true), "(press any key)\n[/save x]\n(press any key)\n\nWhile out walking");
}

}  // namespace
}  // namespace torvak
