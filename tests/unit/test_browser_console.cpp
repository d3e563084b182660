// The console of the game in a web page, on a page of scripted keys: the
// terminal's line ends and clearing, pauses scaled by the pace, keys typed
// during a pause and after a prompt, key waits and reads, edited and
// recalled lines, the end of input, the seeds of the adventures, the world
// built in, and a whole winning game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/browser_console.h"
#include "console/program_commands.h"
#include "support/scripted_console.h"
#include "core/adventure.h"
#include "play/turn.h"
#include "support/paced_settings.h"
#include "support/model_screen.h"
#include "support/program_end.h"

namespace torvak {
namespace {

using testing::endStatus;
using testing::paced;

// A page whose player types on cue: `atWait` lists what is typed each time
// the game waits for keys (the page has nothing more once it runs out), and
// `inPause` what is typed during each of the next pauses. Everything the page
// is asked to do is logged in order.
class ScriptedPage : public BrowserPage {
public:
    std::deque<std::string> atWait;
    std::deque<std::string> inPause;
    // awaitTyped and sleep add to this buffer and takeTyped empties it. A test may also fill it
    // directly, for keys that arrive without a wait.
    std::string typed;  // typed and not yet taken
    std::string shown;
    std::vector<int> sleeps;
    std::vector<std::string> log;
    std::vector<bool> keysWaitingAtShow;  // for each show: typed bytes not yet taken
    std::int64_t seconds = 0;
    std::size_t width = 0;                  // the terminal's columns; 0: not said
    std::deque<std::size_t> widthAtWait;    // a new width at each wait, while any
    // Holds offsets into `shown`, so a test can replay the output before and after a resize at the
    // width that applied to each part.
    std::vector<std::size_t> shownAtResize;  // how much was shown at each new width

    std::string saidText;                // the game's text, as the page's log gets it
    std::vector<std::string> enteredLines;  // the lines typed, as the page hears of them
    std::vector<std::pair<std::string, std::size_t>> edits;  // the line and its cursor at each echo

    std::size_t columns() override { return width; }
    void said(std::string_view text) override { saidText.append(text); }
    void entered(std::string_view line) override { enteredLines.emplace_back(line); }
    void editing(std::string_view line, std::size_t cursor) override { edits.emplace_back(line, cursor); }
    std::vector<std::string> heard;  // what the game said it waits for, and the waits
    void expecting(PageInput what) override { heard.push_back("expect " + std::to_string(static_cast<int>(what))); }
    void show(std::string_view bytes) override {
        shown.append(bytes);
        keysWaitingAtShow.push_back(!typed.empty());
        log.push_back("show " + std::string(bytes));
    }
    std::string takeTyped() override {
        std::string out;
        out.swap(typed);
        return out;
    }
    std::deque<std::string> commands;  // sent by the page's controls, not yet taken
    std::optional<std::string> takeCommand() override {
        if (commands.empty()) return std::nullopt;
        std::string line = commands.front();
        commands.pop_front();
        return line;
    }
    bool awaitTyped() override {
        log.push_back("wait");
        heard.push_back("wait");
        if (!widthAtWait.empty()) {
            if (widthAtWait.front() != width) shownAtResize.push_back(shown.size());
            width = widthAtWait.front();
            widthAtWait.pop_front();
        }
        if (atWait.empty()) return false;
        typed += atWait.front();
        atWait.pop_front();
        return true;
    }
    void sleep(int ms) override {
        sleeps.push_back(ms);
        log.push_back("sleep " + std::to_string(ms));
        if (!inPause.empty()) {
            typed += inPause.front();
            inPause.pop_front();
        }
    }
    std::int64_t calendarSeconds() override { return seconds; }
    void reportError(std::string_view message) override { log.push_back("error " + std::string(message)); }
};

// ---------------------------------------------------------------------------
// The screen.

TEST(BrowserScreen, LineFeedsBecomeCarriageReturnAndLineFeed) {
    struct Case {
        const char* text;
        const char* terminal;
    } cases[] = {{"", ""}, {"no end", "no end"}, {"a\nb\n", "a\r\nb\r\n"}, {"\n\n", "\r\n\r\n"}};
    for (const Case& c : cases) EXPECT_EQ(terminalLineEnds(c.text), c.terminal) << c.text;
}

TEST(BrowserScreen, TextGoesOutInOnePieceWithTerminalLineEnds) {
    ScriptedPage page;
    BrowserConsole con(page);
    con.write("You are in a long, empty corridor.\n");
    con.write({"   You can see ", "sword", "\n"});
    // Writing only queues text. The single "show" entry in the log below proves that both writes
    // went out together at the flush.
    EXPECT_EQ(page.shown, "");
    con.flush();
    EXPECT_EQ(page.log, (std::vector<std::string>{"show You are in a long, empty corridor.\r\n   You can see sword\r\n"}));
}

TEST(BrowserScreen, ClearingIsThePagesClearInOrderWithTheText) {
    ScriptedPage page;
    BrowserConsole con(page);
    con.write("before");
    con.clearScreen();
    con.write("after");
    con.flush();
    EXPECT_EQ(page.shown, "before" + std::string(pageClearSequence) + "after");
    EXPECT_EQ(page.saidText, "before" + std::string(clearScreenSequence) + "after") << "the log's text";
}

// On a phone's 40 columns the game's widest lines go on from their last
// space; what the page's log gets is the game's text as it is.
TEST(BrowserScreen, AtAPhonesWidthALongLineWrapsAtItsLastSpaceOnTheScreenOnly) {
    const std::string text = "         Look out! There is a cave bear here!\n";
    ScriptedPage page;
    page.width = 40;
    BrowserConsole con(page);
    con.write(text);
    con.flush();
    testing::ModelScreen screen(40);
    ASSERT_TRUE(screen.play(page.shown)) << screen.why();
    EXPECT_EQ(screen.text(), "         Look out! There is a cave bear\nhere!");
    EXPECT_EQ(page.saidText, text);
}

// A new width at a key wait: the screen is drawn again at it, whole.
TEST(BrowserScreen, ANewWidthDrawsTheScreenAgain) {
    ScriptedPage page;
    page.width = 60;
    page.atWait = {"", "x"};
    page.widthAtWait = {40, 40};
    BrowserConsole con(page);
    con.clearScreen();
    con.write("        Dexterity - 12  Intelligence - 10\n(press any key)\n");
    con.waitForKey();
    ASSERT_EQ(page.shownAtResize.size(), 1u);
    const std::string redrawn = page.shown.substr(page.shownAtResize[0]);
    EXPECT_EQ(redrawn.rfind(pageClearSequence, 0), 0u) << redrawn;
    testing::ModelScreen screen(40);
    ASSERT_TRUE(screen.play(redrawn)) << screen.why();
    EXPECT_EQ(screen.text(), "        Dexterity - 12  Intelligence -\n10\n(press any key)");
}

TEST(BrowserScreen, QueuedTextReachesThePageWhenTheConsoleGoes) {
    ScriptedPage page;
    {
        BrowserConsole con(page);
        con.write("last words\n");
    }
    EXPECT_EQ(page.shown, "last words\r\n");
}

// ---------------------------------------------------------------------------
// Pauses.

TEST(BrowserPause, LastsItsLengthScaledByThePace) {
    struct Case {
        // The length is ms * pace / 100: 1500 ms at pace 50 gives 750, and 3000 ms at pace 400
        // gives 12000. Pace 0 still calls sleep, with 0, so the list has one entry even then.
        int pace, ms, slept;
    } cases[] = {{100, 1000, 1000}, {100, 500, 500}, {0, 3000, 0}, {50, 1500, 750}, {10, 300, 30}, {400, 3000, 12000}};
    for (const Case& c : cases) {
        ScriptedPage page;
        BrowserConsole con(page);
        Session session(con, paced(c.pace), {});
        session.pause(c.ms);
        EXPECT_EQ(page.sleeps, std::vector<int>{c.slept}) << "pace " << c.pace << ", " << c.ms << " ms";
    }
}

TEST(BrowserPause, TheTextBeforeAPauseIsShownBeforeItStarts) {
    ScriptedPage page;
    BrowserConsole con(page);
    con.write("Please stand by...\n");
    // The pause has to flush first, or the player would look at an old screen for its whole length
    // and see the message only afterwards.
    con.pause(1000);
    EXPECT_EQ(page.log, (std::vector<std::string>{"show Please stand by...\r\n", "sleep 1000"}));
}

// ---------------------------------------------------------------------------
// Keys.

TEST(BrowserKeys, KeysTypedDuringAPauseWaitUntilTheNextPromptThrowsThemAway) {
    ScriptedPage page;
    // The script puts "zz" into the buffer during the pause. If flushKeys left it there, the line
    // read below would be "zze", and the z's would be echoed after the prompt.
    page.inPause = {"zz"};
    page.atWait = {"e\r"};
    BrowserConsole con(page);
    con.pause(1000);
    EXPECT_TRUE(con.keyPending());
    con.write("What do you want to do? ");
    con.flushKeys();
    EXPECT_FALSE(con.keyPending());
    EXPECT_EQ(con.readLine(), "e");
    EXPECT_EQ(page.shown, "What do you want to do? e\r\n");
}

// A control's command sent during a pause waits for the game's next wait,
// which takes it before the keys; the keys thrown away at the prompt never
// take it with them, and a look at the keys leaves it.
TEST(BrowserKeys, AControlsCommandWaitsForTheNextWaitAndIsNoKey) {
    struct Heard : ProgramCommands {
        std::vector<std::string> lines;
        std::string answer(std::string_view line) override {
            lines.emplace_back(line);
            return "ok\n";
        }
    } heard;
    ScriptedPage page;
    page.inPause = {"zz"};
    page.atWait = {"e\r"};
    BrowserConsole con(page);
    con.commandsTo(&heard);
    con.pause(1000);
    page.commands.push_back("/undo");
    EXPECT_TRUE(con.keyPending());
    con.write("What do you want to do? ");
    con.flushKeys();
    EXPECT_FALSE(con.keyPending());
    EXPECT_EQ(page.commands.size(), 1u) << "a look leaves it";
    EXPECT_EQ(con.readLine(), "e");
    EXPECT_EQ(heard.lines, std::vector<std::string>{"/undo"});
    EXPECT_EQ(page.shown, "What do you want to do? \r\nok\r\nWhat do you want to do? e\r\n");
}

TEST(BrowserKeys, ThePromptGoesOutOnlyOnceTheKeysBeforeItAreGone) {
    ScriptedPage page;
    BrowserConsole con(page);
    page.typed = "zz";
    con.write("What do you want to do? ");
    con.flushKeys();
    // flushKeys drops the waiting keys and then shows the prompt, so the one show finds nothing
    // typed. In the opposite order, a quick reply to the visible prompt could be thrown away with
    // the old keys.
    EXPECT_EQ(page.keysWaitingAtShow, std::vector<bool>{false});
    EXPECT_EQ(page.shown, "What do you want to do? ");
}

TEST(BrowserKeys, KeysTypedAfterThePromptAreKept) {
    ScriptedPage page;
    BrowserConsole con(page);
    con.flushKeys();
    // The script has nothing for a wait, so readLine must look at the keys already typed before it
    // waits; waiting first would end the input.
    page.typed = "go up\r";  // typed before the game came back for them
    EXPECT_EQ(con.readLine(), "go up");
}

TEST(BrowserKeys, AfterThePromptThrewKeysAwayALineFeedIsAnEnterOfItsOwn) {
    // A line feed right after a carriage return is part of the same Enter,
    // but not once the prompt has thrown the keys in between away.
    ScriptedPage page;
    // The line feed comes in a separate arrival, after flushKeys has made the console forget the
    // carriage return. It therefore ends an empty line, and the final check shows that the second
    // arrival was really used.
    page.atWait = {"e\r", "\n"};
    BrowserConsole con(page);
    EXPECT_EQ(con.readLine(), "e");
    con.flushKeys();
    EXPECT_EQ(con.readLine(), "");
    EXPECT_TRUE(page.atWait.empty());
}

TEST(BrowserKeys, AKeyWaitLeavesTheKeyPendingForTheRead) {
    ScriptedPage page;
    page.atWait = {"y"};
    BrowserConsole con(page);
    con.write("play again?(y/n)");
    // The wait flushes the question first and then only looks at the key: it stays pending, and
    // readKey takes it without a second wait.
    con.waitForKey();
    EXPECT_EQ(page.log, (std::vector<std::string>{"show play again?(y/n)", "wait"}));
    EXPECT_TRUE(con.keyPending());
    EXPECT_EQ(con.readKey(), 'y');
    EXPECT_FALSE(con.keyPending());
    EXPECT_EQ(page.shown, "play again?(y/n)");  // no echo
}

TEST(BrowserKeys, AKeyReadTakesOneByteAndEnterIsALineFeed) {
    ScriptedPage page;
    // Both bytes come in one arrival. The second read finds the carriage return still buffered and
    // needs no further wait.
    page.atWait = {"n\r"};
    BrowserConsole con(page);
    EXPECT_EQ(con.readKey(), 'n');
    EXPECT_EQ(con.readKey(), '\n');
}

TEST(BrowserKeys, CtrlDOrNoMoreInputEndsTheInput) {
    struct Case {
        const char* name;
        // The last case types "take" without Enter: when the input ends there, the unfinished line
        // is not returned as a command.
        std::deque<std::string> atWait;
        void (*call)(BrowserConsole&);
    } cases[] = {
        {"Ctrl-D at a key wait", {"\x04"}, [](BrowserConsole& c) { c.waitForKey(); }},
        {"Ctrl-D at a key read", {"\x04"}, [](BrowserConsole& c) { c.readKey(); }},
        {"Ctrl-D on an empty line", {"\x04"}, [](BrowserConsole& c) { c.readLine(); }},
        {"no more input at a key wait", {}, [](BrowserConsole& c) { c.waitForKey(); }},
        {"no more input in a line", {"take"}, [](BrowserConsole& c) { c.readLine(); }},
    };
    for (Case& c : cases) {
        ScriptedPage page;
        page.atWait = c.atWait;
        BrowserConsole con(page);
        // These calls do not return to their caller; endStatus runs them and gives back the exit
        // status they ended with.
        EXPECT_EQ(endStatus([&] { c.call(con); }), exitInputEnded) << c.name;
        EXPECT_TRUE(page.shown.ends_with("\r\n")) << c.name << ": the last line is not finished";
    }
}

// ---------------------------------------------------------------------------
// Lines.

struct LineCase {
    const char* name;
    std::vector<std::string> typed;  // what arrives at each wait
    const char* line;
};

class BrowserLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(BrowserLineTest, ReadsTheEditedLine) {
    const LineCase& c = GetParam();
    ScriptedPage page;
    // The cases hold a vector and the page a deque, so the arrivals are copied over one by one, in
    // order.
    page.atWait.assign(c.typed.begin(), c.typed.end());
    BrowserConsole con(page);
    EXPECT_EQ(con.readLine(), c.line);
    EXPECT_TRUE(page.shown.ends_with("\r\n")) << "Enter does not end the line on the screen";
}

// In the Home case "ast" becomes "east" by typing e at the start; the arrows then leave the cursor
// in mid-line, and Enter still sends the whole line. An Escape that ends its arrival counts as a
// key of its own, so the "e" after it is typed as text and not taken as part of a sequence.
INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserLineTest,
    ::testing::Values(LineCase{"a whole line at once", {"go north\r"}, "go north"},
                      LineCase{"key by key", {"g", "o", " ", "u", "p", "\r"}, "go up"},
                      LineCase{"Backspace", {"take roq", "\x7f", "pe\r"}, "take rope"},
                      LineCase{"Home and Left", {"ast", "\x1b[H", "e", "\x1b[C\x1b[C\x1b[D", "\r"}, "east"},
                      LineCase{"the Escape key on its own", {"\x1b", "e\r"}, "e"},
                      LineCase{"Enter as CR LF", {"w\r\n"}, "w"},
                      LineCase{"an empty line", {"\r"}, ""}),
    [](const ::testing::TestParamInfo<LineCase>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so "Home and Left" becomes
        // Home_and_Left. The cast is needed because isalnum is undefined for negative char values.
        for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// The page's terminal hands a paste over whole, in one input: a paste of
// 20,000 letters rings once, and a refused key typed after it once more.
TEST(BrowserLines, APasteRingsOnce) {
    ScriptedPage page;
    page.atWait = {std::string(20000, 'a'), "b", "\r"};
    BrowserConsole con(page);
    EXPECT_EQ(con.readLine(), std::string(maxLineLength, 'a'));
    EXPECT_EQ(std::count(page.shown.begin(), page.shown.end(), '\a'), 2);
    EXPECT_EQ(page.shown.find('\a'), 0u) << "the paste's bell, before its echo";
}

TEST(BrowserLines, TheEchoIsWhatTheEditorDrew) {
    ScriptedPage page;
    page.atWait = {"ex", "\x7f", "\r"};
    BrowserConsole con(page);
    con.readLine();
    EXPECT_EQ(page.shown.substr(0, 2), "ex");
    EXPECT_EQ(page.shown.back(), '\n');
    // The search starts at 2, past the first echo of "ex", so an x found later could only come
    // from a redraw of the deleted letter.
    EXPECT_EQ(page.shown.find('x', 2), std::string::npos) << "Backspace drew an x again: " << page.shown;
}

// At a phone's 40 columns, and after the terminal is fitted to 30 in the
// middle of the line, where the console draws the screen again and the
// line after it: the page's terminal shows the prompt and the line that
// Enter sends.
TEST(BrowserLines, AtAPhonesWidthAWrappedLineShowsWhatEnterSends) {
    const std::string prompt = "What do you want to do? ";
    ScriptedPage page;
    page.width = 40;
    // Home and five Rights put the cursor after "take ", then Ctrl-K cuts the rest of the line and
    // "sword" replaces it.
    page.atWait = {"take pearl necklace", "\x1b[H\x1b[C\x1b[C\x1b[C\x1b[C\x1b[C", "\x0bsword", "\r"};
    page.widthAtWait = {40, 30, 30, 30};
    BrowserConsole con(page);
    con.write("IN THE HALL\n" + prompt);
    EXPECT_EQ(con.readLine(), "take sword");
    // A single resize is expected, and its offset splits the output below, so the test stops here
    // if there is none.
    ASSERT_EQ(page.shownAtResize.size(), 1u);
    // The prompt has 24 characters and "take pearl necklace" 19, so the 43 wrap at 40 columns. Row
    // 0 holds the room's name, which is why the line is read from row 1.
    testing::ModelScreen screen(40);
    ASSERT_TRUE(screen.play(page.shown.substr(0, page.shownAtResize[0]))) << screen.why();
    EXPECT_EQ(screen.joined(1), prompt + "take pearl necklace");
    // The screen must be resized between the two parts, because the later bytes move the cursor by
    // the rows of the 30-column layout.
    screen.resize(30);
    ASSERT_TRUE(screen.play(page.shown.substr(page.shownAtResize[0]))) << screen.why() << page.shown;
    EXPECT_EQ(screen.joined(1), prompt + "take sword");
    // Prompt and "take sword" make 34 characters: the first 30 end in "take s", which leaves
    // "word" for row 2 and puts the cursor on row 3 after Enter.
    EXPECT_EQ(screen.rowText(2), "word");
    EXPECT_EQ(screen.row(), 3u) << "the cursor is below the line";
}

// The page hears the line as it is edited (with its cursor) and as Enter
// sends it, apart from the game's own text.
TEST(BrowserLines, ThePageHearsTheLineAsItIsEditedAndAsItIsSent) {
    ScriptedPage page;
    page.atWait = {"north\r", "ab", "\x1b[D", "\x1b[A", "\r"};
    BrowserConsole con(page);
    con.write("What do you want to do? ");
    EXPECT_EQ(con.readLine(LineUse::command), "north");
    page.edits.clear();
    EXPECT_EQ(con.readLine(LineUse::command), "north");
    using Edit = std::pair<std::string, std::size_t>;
    EXPECT_EQ(page.edits, (std::vector<Edit>{{"ab", 2}, {"ab", 1}, {"north", 5}, {"north", 5}}));
    EXPECT_EQ(page.enteredLines, (std::vector<std::string>{"north", "north"}));
    EXPECT_EQ(page.saidText, "What do you want to do? ") << "the echo is not the game's text";
}

// The page hears what the game waits for, around each wait and read.
TEST(BrowserLines, ThePageHearsWhetherACommandAnAnswerOrAKeyIsAwaited) {
    ScriptedPage page;
    page.atWait = {"n\r", "3\r", "k"};
    BrowserConsole con(page);
    con.readLine(LineUse::command);
    con.readLine(LineUse::answer);
    con.readKey();
    EXPECT_EQ(page.heard, (std::vector<std::string>{"expect 1", "wait", "expect 0", "expect 2", "wait", "expect 0",
                                               "expect 3", "wait", "expect 0"}));
}

TEST(BrowserLines, ALineIsCutToWhatTheGameKeepsAndTheBellSaysSo) {
    ScriptedPage page;
    // The 20 letters too many are dropped with a bell, but the Enter behind them still counts, or
    // the read would wait for more and end the input.
    page.atWait = {std::string(maxLineLength + 20, 'a') + "\r"};
    BrowserConsole con(page);
    EXPECT_EQ(con.readLine(), std::string(maxLineLength, 'a'));
    EXPECT_NE(page.shown.find('\a'), std::string::npos);
}

TEST(BrowserLines, ACrLfEnterEndsOneLineNotTwo) {
    ScriptedPage page;
    // The line feed is still buffered when the first line returns. The second read must skip it as
    // the tail of that Enter, or it would return an empty line before "w".
    page.atWait = {"e\r\nw\r"};
    BrowserConsole con(page);
    EXPECT_EQ(con.readLine(), "e");
    EXPECT_EQ(con.readLine(), "w");
}

TEST(BrowserLines, UpRecallsCommandsButNotAnswers) {
    ScriptedPage page;
    // In the third read Up passes over the answer "1 6" and brings back "east". Sending "east"
    // again adds no second entry, so in the fourth read the second Up finds nothing older.
    page.atWait = {"east\r", "1 6\r", "\x1b[A\r", "\x1b[A\x1b[A\r"};
    BrowserConsole con(page);
    EXPECT_EQ(con.readLine(LineUse::command), "east");
    EXPECT_EQ(con.readLine(LineUse::answer), "1 6");
    EXPECT_EQ(con.readLine(LineUse::command), "east");
    // "east" once in the history: the second Up rings and keeps it.
    std::size_t before = page.shown.size();
    EXPECT_EQ(con.readLine(LineUse::command), "east");
    EXPECT_NE(page.shown.find('\a', before), std::string::npos);
}

TEST(BrowserLines, AnAnswerHasNoHistory) {
    ScriptedPage page;
    page.atWait = {"north\r", "\x1b[A\r"};
    BrowserConsole con(page);
    con.readLine(LineUse::command);
    // Up finds nothing to recall in an answer, although "north" is in the commands' history, so
    // Enter sends an empty line.
    EXPECT_EQ(con.readLine(LineUse::answer), "");
}

// ---------------------------------------------------------------------------
// The random source and the world.

TEST(BrowserSeeds, AdventureKIsSeededWithTheAddressSeedPlusKMinusOne) {
    ScriptedPage page;
    SessionSettings options;
    options.seed = 41;
    BrowserConsole con(page);
    Session session(con, options, {});
    // The seed moves on by one for each adventure: 41, 42, then 43. A new source per round gives
    // the expected draws, so numbers drawn in an earlier adventure cannot shift the later ones.
    for (std::uint32_t k = 1; k <= 3; ++k) {
        session.seedRandom();
        RandomSource expected;
        expected.seed(41 + k - 1);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(session.random(), expected.next()) << "adventure " << k << ", draw " << i;
    }
}

TEST(BrowserSeeds, WithoutASeedTheCalendarTimeSeedsEachAdventure) {
    ScriptedPage page;
    BrowserConsole con(page);
    Session session(con, {}, {});
    for (std::int64_t seconds : {1766380800, 1766380861}) {
        // The clock is changed between the rounds to show that it is read again at each seeding
        // and not just once per session.
        page.seconds = seconds;
        session.seedRandom();
        RandomSource expected;
        expected.seed(static_cast<std::uint32_t>(seconds));
        EXPECT_EQ(session.random(), expected.next());
        EXPECT_EQ(session.random(), expected.next());
    }
}

TEST(BrowserWorld, TheBuiltInWorldIsFoundAndCutToTheFileLimit) {
    WorldFile file = builtInWorld("0\n11\n");
    EXPECT_TRUE(file.found);
    EXPECT_EQ(file.name, "zelkdata.txt");
    EXPECT_EQ(file.contents, "0\n11\n");
    // The text is 10 bytes over the limit; the surplus is cut from the contents and the world is
    // still usable.
    std::string huge(maxWorldFileBytes + 10, '7');
    EXPECT_EQ(builtInWorld(huge).contents.size(), maxWorldFileBytes);
}

TEST(BrowserWorld, AnErrorGoesToThePageAfterTheQueuedText) {
    ScriptedPage page;
    BrowserConsole con(page);
    con.write("text\n");
    con.reportError("torvak: trouble\n");
    // The error must not overtake text still in the queue, so reporting it flushes first and the
    // log shows the text ahead of it.
    EXPECT_EQ(page.log, (std::vector<std::string>{"show text\r\n", "error torvak: trouble\n"}));
}

// ---------------------------------------------------------------------------
// A whole game.

// The moves of the winning transcript and its seed.
struct Moves {
    std::uint32_t seed = 1;
    std::vector<std::string> lines;
};

Moves winningMoves() {
    // A missing file gives no lines and no error here; the caller's check on the number of moves
    // catches it.
    std::ifstream in(TORVAK_SOURCE_DATADIR "/../tests/transcripts/win.in");
    Moves moves;
    std::string line;
    while (std::getline(in, line)) {
        // The number starts after the 6 characters of "#seed ". Other lines starting with # are
        // comments, and empty lines are skipped, so a transcript cannot hold a bare Enter as a
        // move.
        if (line.rfind("#seed ", 0) == 0) moves.seed = static_cast<std::uint32_t>(std::stoul(line.substr(6)));
        if (!line.empty() && line[0] != '#') moves.lines.push_back(line);
    }
    return moves;
}

TEST(BrowserGame, TheSeededWinningGameEscapesWithStatusOne) {
    Moves moves = winningMoves();
    ASSERT_GT(moves.lines.size(), 10u);
    ScriptedPage page;
    // This move gets no Enter: the welcome takes one key, and an extra carriage return would stay
    // in the buffer for a later read.
    page.atWait.push_back(moves.lines[0]);  // the welcome's key
    for (std::size_t i = 1; i < moves.lines.size(); ++i) page.atWait.push_back(moves.lines[i] + "\r");
    SessionSettings options;
    options.seed = moves.seed;
    BrowserConsole con(page);
    // The session's loader refers to this string instead of copying it, so it has to be declared
    // before the session and outlive it.
    const std::string world = shippedWorldText();
    Session session(con, options, [&] { return builtInWorld(world); });
    GameState game;
    EXPECT_EQ(endStatus([&] { playGame(game, session); }), exitEscaped);
    // Leftover moves mean that the game ended earlier than the transcript does; too few moves
    // would have given the status for ended input above.
    EXPECT_TRUE(page.atWait.empty()) << page.atWait.size() << " moves left over";
    EXPECT_NE(page.shown.find("You smell fresh air and see sunlight!\r\n"), std::string::npos);
    EXPECT_TRUE(page.shown.ends_with("BRAVO!\r\n")) << page.shown.substr(page.shown.size() - 80);
    // Walks through every line feed in the whole output; one at position 0 has nothing before it
    // and fails as well.
    for (std::size_t at = page.shown.find('\n'); at != std::string::npos; at = page.shown.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && page.shown[at - 1] == '\r') << "a bare line feed at " << at;
    // The game's own pauses, at full pace.
    EXPECT_NE(std::find(page.sleeps.begin(), page.sleeps.end(), 1000), page.sleeps.end());
}

}  // namespace
}  // namespace torvak
