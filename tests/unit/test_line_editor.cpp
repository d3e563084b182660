// The line editor: what each key does to the line and the cursor, the
// history, and the bytes written to the screen, checked against a model of
// a terminal's screen (support/model_screen.h) at several widths.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/line_editor.h"
#include "support/keys.h"
#include "support/model_screen.h"

namespace torvak {
namespace {

using Kind = EditKey::Kind;
using testing::ch;
using testing::decode;
using testing::key;

using testing::ModelScreen;

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// What a screen of width columns shows of prompt and line written out
// plainly from the start of a row: the rows read as one text, and the cell
// of the character at byte `cursor` of the line (where the next character
// goes, at the end), as a terminal places it.
struct Plain {
    std::string joined;
    std::size_t row, col;
    std::size_t lastRow;  // the line's last row
};
Plain plainly(const std::string& prompt, const std::string& line, std::size_t cursor, std::size_t width) {
    ModelScreen all(width), before(width);
    all.play(prompt + line);
    before.play(prompt + line.substr(0, cursor));
    Plain p{all.joined(), before.row(), before.col(), all.row()};
    const std::size_t next = cursor < line.size() ? nextCharacter(line, cursor) : cursor;
    const std::size_t w = cursor < line.size() ? columnsOf(line.substr(cursor, next - cursor)) : 1;
    if (before.pending() || before.col() + w > width) {
        p.row = before.row() + 1;
        p.col = 0;
    }
    return p;
}

// An editor after a prompt on a model screen of some width; every key's
// bytes go to the screen, which must then show exactly the prompt and the
// line, with the cursor on the cell of the cursor's character, as the
// prompt and line written out plainly show them.
struct Screen {
    LineEditor editor;
    ModelScreen screen;
    std::string prompt;
    std::vector<LineEditor::Outcome> outcomes;
    std::size_t bytesWritten = 0;

    explicit Screen(const History* history = nullptr, std::size_t limit = maxLineLength, std::size_t width = 80,
                    std::string promptText = "What? ")
        : editor(limit), screen(width), prompt(std::move(promptText)) {
        editor.begin(history, prompt, width);
        screen.play(prompt);
    }
    void press(const EditKey& k) {
        std::string out;
        LineEditor::Outcome o = editor.apply(k, out);
        outcomes.push_back(o);
        bytesWritten += out.size();
        ASSERT_TRUE(screen.play(out)) << screen.why() << " in " << ::testing::PrintToString(out);
        const Plain plain = plainly(prompt, editor.line(), editor.cursor(), screen.width());
        ASSERT_EQ(screen.joined(), plain.joined) << ::testing::PrintToString(out);
        ASSERT_EQ(plain.joined, trimmed(prompt + editor.line())) << "no row wrapped early";
        ASSERT_FALSE(screen.pending()) << ::testing::PrintToString(out);
        if (o == LineEditor::Outcome::done) {
            // The cursor waits on a fresh row below the line.
            EXPECT_EQ(screen.row(), plain.lastRow + 1);
            EXPECT_EQ(screen.col(), 0u);
            return;
        }
        ASSERT_EQ(screen.row(), plain.row) << ::testing::PrintToString(out);
        ASSERT_EQ(screen.col(), plain.col) << ::testing::PrintToString(out);
    }
    void type(const std::string& bytes) {
        KeyDecoder d;
        for (const EditKey& k : decode(d, bytes)) {
            press(k);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    LineEditor::Outcome last() const { return outcomes.back(); }
};

// --- the editor ----------------------------------------------------------------

using testing::bs;
using testing::del;
using testing::down;
using testing::end;
using testing::home;
using testing::left;
using testing::right;
using testing::up;

TEST(LineEditor, KeysChangeTheLineAndTheCursor) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string line;
        std::size_t column;
    } cases[] = {
        {"typing", "go north", "go north", 8},
        {"an insert in the middle", "go nrth" + left + left + left + "o", "go north", 5},
        {"Home then a letter", "et" + home + "g", "get", 1},
        {"Ctrl-A and Ctrl-E", "bc\x01" "a\x05" "d", "abcd", 4},
        {"End after a move", "abc" + left + left + end + "d", "abcd", 4},
        {"Right stops at the end", "ab" + left + right + right + right + "c", "abc", 3},
        {"Left stops at the start", "ab" + left + left + left + "x", "xab", 1},
        {"Backspace at the end", "get swx" + bs + "ord", "get sword", 9},
        {"Backspace in the middle", "abxc" + left + bs, "abc", 2},
        {"Backspace at the start does nothing", "ab" + home + bs, "ab", 0},
        {"Delete under the cursor", "abxc" + left + left + del, "abc", 2},
        {"Delete at the end does nothing", "abc" + del, "abc", 3},
        {"Ctrl-D in a line deletes", "abxc" + left + left + "\x04", "abc", 2},
        {"Ctrl-U clears to the start", "go nowhere" + left + left + left + left + "\x15", "here", 0},
        {"Ctrl-K clears to the end", "go nowhere" + left + left + left + left + "\x0b", "go now", 6},
        {"Ctrl-W removes the word before the cursor", "take the sword\x17", "take the ", 9},
        {"Ctrl-W takes the blanks before the cursor too", "take the   \x17", "take ", 5},
        {"Ctrl-W in the middle of a word", "take sword" + left + left + "\x17", "take rd", 5},
        {"Ctrl-W at the start does nothing", "ab" + home + "\x17", "ab", 0},
        {"a character moves as one", "\xc3\xa9t\xc3\xa9" + left + left + "x", "\xc3\xa9xt\xc3\xa9", 2},
        {"a character is deleted as one", "a\xe2\x82\xac" "b" + left + bs, "ab", 1},
        {"Delete takes a whole character", "a\xf0\x9f\x90\x89" "b" + home + right + del, "ab", 1},
        {"a function key is not inserted", "go\x1b[15~ n\x1bOP", "go n", 4},
        {"a control character is not inserted", "a\tb\x07" "c", "abc", 3},
        {"Alt and a key are not inserted", "ab\x1b" "cd", "abd", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.type(c.bytes);
        EXPECT_EQ(s.editor.line(), c.line);
        EXPECT_EQ(s.editor.cursorColumn(), c.column);
    }
}

TEST(LineEditor, EnterEndsTheLineAndCtrlDOnAnEmptyLineEndsTheInput) {
    Screen s;
    s.type("go n");
    EXPECT_EQ(s.last(), LineEditor::Outcome::goOn);
    s.type("\r");
    EXPECT_EQ(s.last(), LineEditor::Outcome::done);
    EXPECT_EQ(s.editor.line(), "go n");

    // Enter in the middle of the line gives the whole line.
    Screen mid;
    mid.type("go north" + left + left + "\r");
    EXPECT_EQ(mid.last(), LineEditor::Outcome::done);
    EXPECT_EQ(mid.editor.line(), "go north");

    Screen empty;
    empty.type("\x04");
    EXPECT_EQ(empty.last(), LineEditor::Outcome::endOfInput);
    // Emptied by editing counts as empty too.
    Screen emptied;
    emptied.type("ab\x15\x04");
    EXPECT_EQ(emptied.last(), LineEditor::Outcome::endOfInput);
}

TEST(LineEditor, TheLengthLimitHoldsWhileTyping) {
    Screen s(nullptr, 5);
    s.type("abcde");
    EXPECT_EQ(s.last(), LineEditor::Outcome::goOn);
    std::size_t written = s.bytesWritten;
    s.type("f");
    EXPECT_EQ(s.last(), LineEditor::Outcome::bell);
    EXPECT_EQ(s.bytesWritten, written) << "a refused character is not shown";
    s.type(home + "z");
    EXPECT_EQ(s.last(), LineEditor::Outcome::bell);
    EXPECT_EQ(s.editor.line(), "abcde");
    // The limit is in bytes: a two-byte character does not fit in one.
    s.type(end + bs + "\xc3\xa9");
    EXPECT_EQ(s.last(), LineEditor::Outcome::bell);
    EXPECT_EQ(s.editor.line(), "abcd");
    s.type(bs + "\xc3\xa9");
    EXPECT_EQ(s.last(), LineEditor::Outcome::goOn);
    EXPECT_EQ(s.editor.line(), "abc\xc3\xa9");

    // The game's own limit.
    Screen game;
    game.type(std::string(250, 'a'));
    EXPECT_EQ(game.editor.line().size(), maxLineLength);
}

TEST(LineEditor, UpAndDownWalkTheHistoryOldestToNewest) {
    History h;
    for (const char* l : {"go north", "take sword", "go up"}) h.add(l);
    Screen s(&h);
    s.type("dr");  // the line being typed comes back past the newest entry
    s.type(up);
    EXPECT_EQ(s.editor.line(), "go up");
    EXPECT_EQ(s.editor.cursorColumn(), 5u);
    s.type(up);
    EXPECT_EQ(s.editor.line(), "take sword");
    s.type(up);
    EXPECT_EQ(s.editor.line(), "go north");
    s.type(up);
    EXPECT_EQ(s.last(), LineEditor::Outcome::bell) << "nothing older";
    EXPECT_EQ(s.editor.line(), "go north");
    s.type(down + down);
    EXPECT_EQ(s.editor.line(), "go up");
    s.type(down);
    EXPECT_EQ(s.editor.line(), "dr");
    s.type(down);
    EXPECT_EQ(s.last(), LineEditor::Outcome::bell) << "nothing newer";
    EXPECT_EQ(s.editor.line(), "dr");
}

TEST(LineEditor, AnEditedRecalledLineIsANewLineAndTheEntryStays) {
    History h;
    h.add("take sword");
    Screen s(&h);
    s.type(up + bs + bs + bs + bs + bs + "axe");
    EXPECT_EQ(s.editor.line(), "take axe");
    s.type("\r");
    h.add(s.editor.line());
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0], "take sword");
    EXPECT_EQ(h[1], "take axe");

    // Edits to a recalled entry are dropped when walking away from it.
    Screen t(&h);
    t.type(up + "XX" + up + down);
    EXPECT_EQ(t.editor.line(), "take axe");
}

TEST(LineEditor, ALineWithoutHistoryRingsAtUpAndDown) {
    Screen s;  // a fight's answer
    s.type("3 4" + up);
    EXPECT_EQ(s.last(), LineEditor::Outcome::bell);
    s.type(down);
    EXPECT_EQ(s.last(), LineEditor::Outcome::bell);
    EXPECT_EQ(s.editor.line(), "3 4");
}

TEST(LineEditor, BeginStartsAnEmptyLineWithTheNewHistory) {
    History h;
    h.add("go west");
    LineEditor e;
    std::string out;
    e.begin(&h);
    for (const EditKey& k : decode("abc")) e.apply(k, out);
    e.begin(nullptr);
    EXPECT_EQ(e.line(), "");
    EXPECT_EQ(e.cursor(), 0u);
    EXPECT_EQ(e.apply(key(Kind::up), out), LineEditor::Outcome::bell);
    e.begin(&h);
    EXPECT_EQ(e.apply(key(Kind::up), out), LineEditor::Outcome::goOn);
    EXPECT_EQ(e.line(), "go west");
}

TEST(History, KeepsNonEmptyLinesSkipsARepeatOfTheNewestAndDropsTheOldestPastItsLimit) {
    History h;
    h.add("");
    EXPECT_EQ(h.size(), 0u);
    h.add("n");
    h.add("n");
    h.add("s");
    h.add("n");
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0], "n");
    EXPECT_EQ(h[1], "s");
    EXPECT_EQ(h[2], "n");
    for (std::size_t i = 0; i < History::limit; ++i) h.add("line " + std::to_string(i));
    EXPECT_EQ(h.size(), History::limit);
    EXPECT_EQ(h[0], "line 0");
    EXPECT_EQ(h[History::limit - 1], "line " + std::to_string(History::limit - 1));
}

// --- the bytes for the screen --------------------------------------------------

std::string bytesFor(const std::string& before, const std::string& keys) {
    LineEditor e;
    e.begin();
    std::string out;
    for (const EditKey& k : decode(before)) e.apply(k, out);
    out.clear();
    for (const EditKey& k : decode(keys)) e.apply(k, out);
    return out;
}

TEST(LineEditor, WritesFewBytesForEachChange) {
    struct Case {
        const char* what;
        std::string before, keys, bytes;
    } cases[] = {
        {"a letter at the end is just itself", "go", " ", " "},
        {"a character at the end is just its bytes", "", "\xc3\xa9", "\xc3\xa9"},
        {"Left is a backspace", "abc", left, "\b"},
        {"Right writes the character passed over", "abc" + left, right, "c"},
        {"Right over a four-byte character is CSI C", "a\xf0\x90\x8d\x88" + left, right, "\x1b[C"},
        {"Right over a wide character rewrites it", "a\xf0\x9f\x90\x89" + left, right, "\xf0\x9f\x90\x89"},
        {"Left over a wide character is two backspaces", "a\xe6\x97\xa5", left, "\b\b"},
        {"a mark comes with the character it stands on", "cafe", "\xcc\x81", "\be\xcc\x81"},
        {"Backspace at the end", "abc", bs, "\b \b"},
        {"an insert rewrites the rest and comes back", "go nrth" + left + left + left, "o", "orth\b\b\b"},
        {"a long way left is CSI n D", "abcdefghij", home, "\x1b[10D"},
        {"a short way left is backspaces", "abc", home, "\b\b\b"},
        {"a long way right is CSI n C", "abcdefghij" + home, end, "\x1b[10C"},
        {"Delete in the middle", "abxc" + left + left, del, "c \b\b"},
        {"Ctrl-K blanks the rest with CSI K", "abcdef" + left + left + left, "\x0b", "\x1b[K"},
        {"Ctrl-U rewrites what is left", "abcdef" + left + left, "\x15", "\b\b\b\bef\x1b[K\b\b"},
        {"a key that changes nothing writes nothing", "abc", right + del + "\x1b[15~", ""},
        {"Enter writes a line end", "abc" + left, "\r", "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bytesFor(c.before, c.keys), c.bytes);
    }
}

TEST(LineEditor, RedrawShowsThePromptAndTheLineWithTheCursorInPlace) {
    LineEditor game;
    game.begin(nullptr, "What do you want to do? ");
    std::string out;
    for (const EditKey& k : decode("go n\xc3\xb6rth" + left + left)) game.apply(k, out);
    EXPECT_EQ(game.redraw(), "\r\x1b[KWhat do you want to do? go n\xc3\xb6rth\b\b");

    LineEditor e;
    e.begin(nullptr, "What? ");
    for (const EditKey& k : decode("go n\xc3\xb6rth" + left + left)) e.apply(k, out);
    ModelScreen row(80);
    row.play("garbage left on the row by the shell");
    ASSERT_TRUE(row.play(e.redraw())) << row.why();
    EXPECT_EQ(row.text(), "What? go n\xc3\xb6rth");
    EXPECT_EQ(row.col(), 6 + 6u);

    LineEditor empty;
    empty.begin(nullptr, "What? ");
    EXPECT_EQ(empty.redraw(), "\r\x1b[KWhat? ");
}

// Whatever the keys, the row shows the prompt and the line with the cursor
// where the editor has it (Screen checks it after every key).
TEST(LineEditor, TheScreenAlwaysShowsTheLine) {
    const std::vector<std::string> keys = {"a", "b", " ", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x90\x89", left, right,
                                           home, end, bs, del, "\x15", "\x0b", "\x17", up, down, "\x04"};
    History h;
    for (const char* l : {"go north", "take the \xc3\xa9p\xc3\xa9\x65", "x"}) h.add(l);
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        Screen s(&h, 12);
        for (int n = 0; n < 40; ++n) {
            const std::string& k = keys[rng() % keys.size()];
            s.type(k);
            if (::testing::Test::HasFatalFailure()) return;
            if (s.last() == LineEditor::Outcome::endOfInput) break;
        }
    }
}

// --- lines that wrap ----------------------------------------------------------

const std::string gamePrompt = "What do you want to do? ";

// At 40 columns a command runs onto the next row; emptied with Home and
// Ctrl-K, the screen shows the prompt alone, as Enter sends an empty line.
TEST(LineEditorAtAnyWidth, AnEmptiedWrappedLineLeavesNothingOnTheScreen) {
    Screen s(nullptr, maxLineLength, 40, gamePrompt);
    s.type("take pearl necklace");
    EXPECT_EQ(s.screen.rows(), 2u);
    s.type(home + "\x0b");
    EXPECT_EQ(s.screen.text(), trimmed(gamePrompt));
    s.type("\r");
    EXPECT_EQ(s.editor.line(), "");
    EXPECT_EQ(s.screen.text(), trimmed(gamePrompt));
}

// The cases where a terminal's wrapping matters: each leaves the screen as
// Screen checks it after every key, and some rows as given.
TEST(LineEditorAtAnyWidth, EdgesOfTheRows) {
    const std::string a10 = std::string(10, 'a');
    struct Case {
        const char* what;
        std::size_t width;
        std::string prompt, keys;
        std::vector<std::string> rows;  // the rows at the end
    } cases[] = {
        {"a line that ends on the last column puts the cursor on the next row", 10, "> ", "abcdefgh",
         {"> abcdefgh", ""}},
        {"and Backspace there takes the last character", 10, "> ", "abcdefgh" + bs, {"> abcdefg", ""}},
        {"Left from the next row goes back to the last column", 10, "> ", "abcdefgh" + left + "X",
         {"> abcdefgX", "h"}},
        {"a prompt that fills the row", 10, "0123456789", "ab", {"0123456789", "ab"}},
        {"a prompt that fills the row, then Enter", 10, "0123456789", "\r", {"0123456789", ""}},
        {"a prompt longer than the row", 10, "012345678901", "ab" + home + "x", {"0123456789", "01xab"}},
        {"an insert pushes the rest over the row break", 10, "> ", "abcdefgh" + home + "12",
         {"> 12abcdef", "gh"}},
        {"a deletion pulls it back", 10, "> ", "abcdefghij" + home + del + del + del, {"> defghij", ""}},
        {"Home and End over three rows", 10, "> ", a10 + a10 + home + "x" + end + "y",
         {"> xaaaaaaa", "aaaaaaaaaa", "aaay"}},
        {"Ctrl-U over rows", 10, "> ", a10 + a10 + left + "\x15", {"> a"}},
        {"Ctrl-W over a row break", 10, "> ", "take pearlnecklace\x17", {"> take"}},
        {"UTF-8 over a row break", 10, "> ", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xe2\x82\xac" + left + bs,
         {"> \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xe2\x82\xac", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s(nullptr, maxLineLength, c.width, c.prompt);
        s.type(c.keys);
        if (::testing::Test::HasFatalFailure()) return;
        std::vector<std::string> rows;
        for (std::size_t r = 0; r < s.screen.rows(); ++r) rows.push_back(s.screen.rowText(r));
        EXPECT_EQ(rows, c.rows);
    }
}

// Up and Down through lines of every length leave nothing of the longer
// ones behind.
TEST(LineEditorAtAnyWidth, RecalledLinesOfAnyLengthReplaceEachOther) {
    History h;
    for (const std::string& l : {std::string(150, 'x'), std::string("n"), std::string(39, 'y') + "\xc3\xa9",
                                 std::string(76, 'z')})
        h.add(l);
    for (std::size_t width : {10u, 20u, 40u, 80u, 132u}) {
        SCOPED_TRACE(width);
        Screen s(&h, maxLineLength, width, gamePrompt);
        for (const std::string& keys : {up, up, up, up, down, down, down, down, up, up + home + "\x0b"}) {
            s.type(keys);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// Random keys at every width, after prompts short, long and filling a row,
// up to the game's own limit: Screen checks the screen after every key.
TEST(LineEditorAtAnyWidth, TheScreenAlwaysShowsThePromptAndTheLine) {
    const std::vector<std::string> keys = {"a", "b", " ", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x90\x89", left, right,
                                           home, end, bs, del, "\x15", "\x0b", "\x17", up, down, std::string(37, 'w')};
    History h;
    for (const char* l : {"go north", "take the \xc3\xa9p\xc3\xa9\x65", "x"}) h.add(l);
    h.add(std::string(maxLineLength, 'q'));
    std::mt19937 rng(18);
    for (std::size_t width : {10u, 20u, 40u, 80u, 132u}) {
        for (const std::string& prompt : {std::string(), std::string("? "), gamePrompt, std::string(width, 'p'),
                                          std::string(width + 3, 'p')}) {
            SCOPED_TRACE("width " + std::to_string(width) + ", prompt of " + std::to_string(prompt.size()));
            for (int round = 0; round < 40; ++round) {
                Screen s(&h, maxLineLength, width, prompt);
                for (int n = 0; n < 60; ++n) {
                    s.type(keys[rng() % keys.size()]);
                    if (::testing::Test::HasFatalFailure()) return;
                }
                s.type("\r");
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

// An editor that has seen, at one change of width, whether the terminal
// rewraps: the cursor's column told it.
LineEditor taught(bool rewrap) {
    LineEditor e;
    e.begin(nullptr, gamePrompt, 40);
    ModelScreen screen(40);
    screen.play(gamePrompt);
    std::string out;
    for (const EditKey& k : decode(std::string(25, 'x'))) e.apply(k, out);
    screen.play(out);
    screen.resize(30, rewrap);
    e.resize(30, screen.reportedColumn());
    return e;
}

// The window changes width during an edit: the terminal rewraps its rows,
// or leaves them as they were, and the editor draws prompt and line again
// at the new width from the prompt's row, leaving the game's text above
// them as it was.
TEST(LineEditorAtAnyWidth, AResizeDrawsThePromptAndTheLineAgain) {
    const std::size_t widths[] = {10, 20, 40, 80, 132};
    std::mt19937 rng(180);
    for (bool rewrap : {true, false})
    for (std::size_t from : widths) {
        for (std::size_t to : widths) {
            if (from == to) continue;
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + " columns" +
                         (rewrap ? "" : ", not rewrapped"));
            for (int round = 0; round < 10; ++round) {
                LineEditor e = taught(rewrap);
                ModelScreen screen(from);
                const std::string above = "IN A HALL\n";
                screen.play(above + gamePrompt);
                e.begin(nullptr, gamePrompt, from);
                std::string out;
                const std::size_t length = rng() % 120;
                for (const EditKey& k : decode(std::string(length, 'r') + std::string(rng() % (length + 1), '\x02')))
                    e.apply(k, out);
                for (std::size_t n = rng() % (length + 1); n > 0; --n) e.apply(key(Kind::left), out);
                ASSERT_TRUE(screen.play(out)) << screen.why();
                screen.resize(to, rewrap);
                std::string again = e.resize(to, screen.reportedColumn());
                ASSERT_TRUE(screen.play(again)) << screen.why() << " in " << ::testing::PrintToString(again);
                EXPECT_EQ(screen.rowText(0), "IN A HALL");
                EXPECT_EQ(screen.joined(1), trimmed(gamePrompt + e.line()));
                const Plain plain = plainly(gamePrompt, e.line(), e.cursor(), to);
                EXPECT_EQ(screen.row(), 1 + plain.row);
                EXPECT_EQ(screen.col(), plain.col);
                // and editing goes on at the new width
                out.clear();
                for (const EditKey& k : decode(home + "\x0b" "go")) e.apply(k, out);
                ASSERT_TRUE(screen.play(out)) << screen.why();
                EXPECT_EQ(screen.joined(1), gamePrompt + "go");
            }
        }
    }
    LineEditor same;
    same.begin(nullptr, "?? ", 40);
    EXPECT_EQ(same.resize(40, 3), "") << "no new width, nothing drawn";
}

TEST(LineEditorAtAnyWidth, RedrawOverRowsPutsTheCursorBack) {
    LineEditor e;
    e.begin(nullptr, gamePrompt, 20);
    std::string out;
    for (const EditKey& k : decode(std::string(30, 'k') + home + right)) e.apply(k, out);
    ModelScreen screen(20);
    screen.play("$ fg\n");
    ASSERT_TRUE(screen.play(e.redraw())) << screen.why();
    EXPECT_EQ(screen.joined(1), gamePrompt + std::string(30, 'k'));
    EXPECT_EQ(screen.row(), 2u);
    EXPECT_EQ(screen.col(), 5u);
}

// Whether text is UTF-8 of printable characters only: no C0 or C1
// control, no DEL, no overlong form, surrogate or code point past U+10FFFF.
bool printableUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        std::size_t len = b < 0x80 ? 1 : (b & 0xe0) == 0xc0 ? 2 : (b & 0xf0) == 0xe0 ? 3 : (b & 0xf8) == 0xf0 ? 4 : 0;
        if (len == 0 || i + len > text.size()) return false;
        std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3f);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) return false;
        i += len;
    }
    return true;
}

// Any bytes at all, as a terminal or a paste might send them: the line only
// ever holds whole printable characters within its limit, and the screen
// keeps showing it.
TEST(LineEditor, AnyBytesLeaveOnlyPrintableCharactersInTheLine) {
    // Bytes that begin, continue or break sequences and characters, more
    // often than chance would pick them.
    const std::string interesting = std::string("\x1b[O;1~ABCDHF3\x7f\x08\x01\x05\x15\x0b\x17\x04\r\n\t\x00", 26) +
                                    "\xc2\xc3\xe0\xe2\xed\xf0\xf4\xf5\x80\x9b\xa0\xbf\xff";
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
        Screen s(nullptr, 16);
        KeyDecoder d;
        for (int n = 0; n < 60; ++n) {
            unsigned char byte = rng() % 3 == 0 ? static_cast<unsigned char>(rng() % 256)
                                                : static_cast<unsigned char>(interesting[rng() % interesting.size()]);
            std::optional<EditKey> k = d.feed(byte);
            if (!k) continue;
            if (k->kind == Kind::text) {
                ASSERT_TRUE(printableUtf8(k->text)) << ::testing::PrintToString(k->text);
            }
            s.press(*k);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(printableUtf8(s.editor.line())) << ::testing::PrintToString(s.editor.line());
            ASSERT_LE(s.editor.line().size(), 16u);
            if (s.last() != LineEditor::Outcome::goOn && s.last() != LineEditor::Outcome::bell) break;
        }
    }
}

TEST(Columns, CountTheColumnsThatATerminalGives) {
    EXPECT_EQ(columnsOf(""), 0u);
    EXPECT_EQ(columnsOf("abc"), 3u);
    EXPECT_EQ(columnsOf("\xc3\xa9\xe2\x82\xac"), 2u);            // é €
    EXPECT_EQ(columnsOf("\xf0\x9f\x90\x89"), 2u);                 // 🐉, wide
    EXPECT_EQ(columnsOf("zq \xe6\x97\xa5\xe6\x9c\xac"), 7u);        // zq 日本
    EXPECT_EQ(columnsOf("cafe\xcc\x81"), 4u);                     // a combining acute takes none
    EXPECT_EQ(columnsOf("\xef\xbc\xa1"), 2u);                     // Ａ, full-width
    EXPECT_EQ(columnsOf("\xea\xb0\x80"), 2u);                     // 가
    EXPECT_EQ(columnsOf("\xe1\x84\x80\xe1\x85\xa1"), 2u);           // ᄀ and a joining vowel
    EXPECT_EQ(columnsOf("a\xe2\x80\x8b" "b"), 2u);                 // a zero-width space
    EXPECT_EQ(columnsOf("\xc2\xad"), 1u);                         // the soft hyphen shows
    EXPECT_EQ(columnsOf("\xe2\x98\xba\xef\xb8\x8f"), 1u);           // ☺ and a variation selector
}

// --- what the screen shows of wide characters and marks ----------------------

// The player's keys on lines of wide characters and marks: the line and
// what the screen shows agree (Screen checks every key).
TEST(LineEditorWideAndMarked, TheScreenShowsTheLineThatIsTyped) {
    const std::string ri = "\xe6\x97\xa5", hon = "\xe6\x9c\xac", acute = "\xcc\x81";
    const std::string dragon = "\xf0\x9f\x90\x89";
    struct Case {
        const char* what;
        std::size_t width;
        std::string keys, line;
        std::size_t cursor;                    // in bytes
        std::vector<std::string> rows;  // the rows at the end, none to leave them unchecked
    } cases[] = {
        {"zq \u65e5\u672c, Left, X", 80, "zq " + ri + hon + left + "X", "zq " + ri + "X" + hon, 7, {"What? zq " + ri + "X" + hon}},
        {"an emoji, Left, X", 80, "zq " + dragon + dragon + left + "X", "zq " + dragon + "X" + dragon, 8, {}},
        {"a mark moves with its character", 80, "zq cafe" + acute + " ok" + left + left + left + left + "X",
         "zq cafXe" + acute + " ok", 7, {"What? zq cafXe" + acute + " ok"}},
        {"Backspace takes a character and its mark", 80, "cafe" + acute + bs, "caf", 3, {"What? caf"}},
        {"Delete takes a character and its mark", 80, "cafe" + acute + "!" + left + left + del, "caf!", 3, {}},
        {"a mark with nothing before it is refused", 80, acute + "a", "a", 1, {"What? a"}},
        {"a mark typed after its character joins it", 80, "e" + acute + "x", "e" + acute + "x", 4, {}},
        {"a wide character that does not fit goes to the next row", 10, "abc" + ri, "abc" + ri, 6,
         {"What? abc", ri}},
        {"and an insert before it pulls it back", 10, "abc" + ri + home + bs + del, "bc" + ri, 0,
         {"What? bc" + ri, ""}},
        {"and one after it pushes it on", 10, "ab" + ri + home + "x", "xab" + ri, 1, {"What? xab", ri}},
        {"a row of wide characters over three rows", 10, ri + ri + ri + ri + ri + ri + home + "x",
         "x" + ri + ri + ri + ri + ri + ri, 1, {"What? x" + ri, ri + ri + ri + ri + ri, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s(nullptr, maxLineLength, c.width);
        s.type(c.keys);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(s.editor.line(), c.line);
        EXPECT_EQ(s.editor.cursor(), c.cursor);
        if (c.rows.empty()) continue;
        std::vector<std::string> rows;
        for (std::size_t r = 0; r < s.screen.rows(); ++r) rows.push_back(s.screen.rowText(r));
        EXPECT_EQ(rows, c.rows);
    }
}

// Random keys with wide characters and marks at every width, to the end of
// each line (Screen checks every key).
TEST(LineEditorWideAndMarked, TheScreenAlwaysShowsThePromptAndTheLine) {
    const std::vector<std::string> keys = {"a", " ", "\xe6\x97\xa5", "\xf0\x9f\x90\x89", "\xcc\x81", "\xef\xbc\xa1",
                                           "e\xcc\x81", left, right, home, end, bs, del, "\x15", "\x0b", "\x17",
                                           "\x19", "\x1b" "b", "\x1b" "f", "\x1b" "d", "\x0c", up, down};
    History h;
    h.add("take the \xe6\x97\xa5\xe6\x9c\xac");
    h.add(std::string(60, 'w'));
    std::mt19937 rng(29);
    for (std::size_t width : {10u, 11u, 20u, 41u, 80u}) {
        for (const std::string& prompt : {std::string("? "), gamePrompt, std::string(width - 1, 'p'), std::string(width, 'p')}) {
            SCOPED_TRACE("width " + std::to_string(width) + ", prompt of " + std::to_string(prompt.size()));
            for (int round = 0; round < 30; ++round) {
                Screen s(&h, maxLineLength, width, prompt);
                for (int n = 0; n < 60; ++n) {
                    s.type(keys[rng() % keys.size()]);
                    if (::testing::Test::HasFatalFailure()) return;
                }
                s.type("\r");
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

// --- the keys a readline user reaches for -------------------------------------

TEST(LineEditor, TheWordKeysTheControlMovesAndYank) {
    struct Case {
        const char* what;
        std::string bytes, line;
        std::size_t column;
    } cases[] = {
        {"Ctrl-B and Ctrl-F move one character", "abc\x02\x02X\x06Y", "aXbYc", 4},
        {"Alt-B moves to the word's start", "take the sword\x1b" "bX", "take the Xsword", 10},
        {"Alt-B twice, over the blanks", "take the  sword\x1b" "b\x1b" "bX", "take Xthe  sword", 6},
        {"Alt-F moves to the word's end", "take the sword" + home + "\x1b" "fX", "takeX the sword", 5},
        {"Ctrl-Left and Ctrl-Right", "take the sword\x1b[1;5D\x1b[1;5DX\x1b[1;5CY", "take XtheY sword", 10},
        {"Ctrl-Left and Ctrl-Right as rxvt sends them", "ab cd\x1bOdX\x1bOcY", "ab XcdY", 7},
        {"Ctrl-Left as some terminals send it", "ab cd\x1b[5DX", "ab Xcd", 4},
        {"Alt-D removes the word after the cursor", "take the sword" + home + "\x1b" "d", " the sword", 0},
        {"Ctrl-Y puts back what Ctrl-K took", "go north" + left + left + "\x0b" + home + "\x19", "thgo nor", 2},
        {"Ctrl-Y puts back what Ctrl-U took", "north" + left + "\x15" "go \x19", "go north", 7},
        {"Ctrl-Y puts back what Ctrl-W took", "take sword\x17get \x19", "take get sword", 14},
        {"Ctrl-Y puts back what Alt-D took", "a bc" + home + "\x1b" "d" + end + "\x19\x19", " bcaa", 5},
        {"Shift-Right is no word key", "ab\x1b[1;2D", "ab", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.type(c.bytes);
        EXPECT_EQ(s.editor.line(), c.line);
        EXPECT_EQ(s.editor.cursorColumn(), c.column);
    }
    // Ctrl-P and Ctrl-N walk the history as Up and Down do.
    History h;
    h.add("go north");
    h.add("go up");
    Screen s(&h);
    s.type("\x10\x10");
    EXPECT_EQ(s.editor.line(), "go north");
    s.type("\x0e");
    EXPECT_EQ(s.editor.line(), "go up");
    // Nothing taken yet, or too much for the line: the bell.
    Screen empty;
    empty.type("\x19");
    EXPECT_EQ(empty.last(), LineEditor::Outcome::bell);
    Screen full(nullptr, 6);
    full.type("abcd\x17" "ab\x19");
    EXPECT_EQ(full.editor.line(), "ababcd");
    full.type("\x19");
    EXPECT_EQ(full.last(), LineEditor::Outcome::bell);
}

// Ctrl-L draws prompt and line again from the prompt's row, over whatever
// the screen showed there.
TEST(LineEditor, CtrlLDrawsThePromptAndTheLineAgain) {
    Screen s(nullptr, maxLineLength, 20, gamePrompt);
    s.type(std::string(30, 'k') + home + right);
    std::string out;
    s.editor.apply(key(Kind::redrawLine), out);
    // The same line, its first row written over, the cursor where it was.
    ModelScreen fresh(20);
    fresh.play("IN A HALL\n" + gamePrompt + std::string(30, 'k') + "\x1b[2A\rgarbage\r\x1b[B\x1b[5C");
    ASSERT_EQ(fresh.rowText(1), "garbage you want to");
    ASSERT_TRUE(fresh.play(out)) << fresh.why();
    EXPECT_EQ(fresh.rowText(0), "IN A HALL");
    EXPECT_EQ(fresh.joined(1), gamePrompt + std::string(30, 'k'));
    EXPECT_EQ(fresh.row(), 2u);
    EXPECT_EQ(fresh.col(), 5u);
}

// The cases that broke: the prompt and line end exactly at the new right
// margin (tmux at 100 columns, 52 characters typed, resized to 76: tmux
// leaves the cursor past the last column of the prompt's row), and a
// terminal that does not rewrap, narrowed and widened (xterm). The row
// above the prompt stays, and no row of the old line is left over.
TEST(LineEditorAtAnyWidth, AResizeFindsThePromptsRowOnTerminalsThatRewrapAndOnThoseThatDoNot) {
    struct Case {
        const char* what;
        std::size_t from, to;
        std::size_t typed, left;
        bool rewrap;
    } cases[] = {
        {"tmux: the line ends at the new margin", 100, 76, 52, 0, true},
        {"tmux: the line ends at the new margin two rows down", 100, 38, 52, 0, true},
        {"xterm narrowed", 100, 50, 96, 0, false},
        {"xterm narrowed, the cursor in the line", 100, 40, 60, 20, false},
        {"xterm widened", 40, 100, 60, 0, false},
        {"xterm widened, the cursor in the line", 30, 80, 70, 33, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            LineEditor e = c.rewrap ? LineEditor() : taught(false);
            e.begin(nullptr, gamePrompt, c.from);
            ModelScreen screen(c.from);
            screen.play("IN A HALL\n" + gamePrompt);
            std::string out;
            for (const EditKey& k : decode(std::string(c.typed, 'a'))) e.apply(k, out);
            for (std::size_t n = 0; n < c.left; ++n) e.apply(key(Kind::left), out);
            ASSERT_TRUE(screen.play(out)) << screen.why();
            screen.resize(c.to, c.rewrap);
            std::string again = e.resize(c.to, screen.reportedColumn());
            ASSERT_TRUE(screen.play(again)) << screen.why() << " in " << ::testing::PrintToString(again);
            EXPECT_EQ(screen.rowText(0), "IN A HALL") << ::testing::PrintToString(again);
            EXPECT_EQ(screen.joined(1), gamePrompt + std::string(c.typed, 'a'));
            const Plain plain = plainly(gamePrompt, e.line(), e.cursor(), c.to);
            EXPECT_EQ(screen.row(), 1 + plain.row);
            EXPECT_EQ(screen.col(), plain.col);
        }
    }
}

}  // namespace
}  // namespace torvak
