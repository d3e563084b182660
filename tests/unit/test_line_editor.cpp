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

// An editor after a prompt on a model screen of some width; every key's
// bytes go to the screen, which must then show exactly the prompt and the
// line, with the cursor on the cell after the cursor's character.
struct Screen {
    LineEditor editor;
    ModelScreen screen;
    std::string prompt;
    std::vector<LineEditor::Outcome> outcomes;
    std::size_t bytesWritten = 0;

    explicit Screen(const History* history = nullptr, std::size_t limit = maxLineLength, std::size_t width = 80,
                    std::string promptText = "What? ")
        : editor(limit), screen(width), prompt(std::move(promptText)) {
        editor.begin(history, columnsOf(prompt), width);
        screen.play(prompt);
    }
    std::size_t cell() const { return columnsOf(prompt) + editor.cursorColumn(); }
    void press(const EditKey& k) {
        std::string out;
        LineEditor::Outcome o = editor.apply(k, out);
        outcomes.push_back(o);
        bytesWritten += out.size();
        ASSERT_TRUE(screen.play(out)) << screen.why() << " in " << ::testing::PrintToString(out);
        ASSERT_EQ(screen.joined(), trimmed(prompt + editor.line())) << ::testing::PrintToString(out);
        ASSERT_FALSE(screen.pending()) << ::testing::PrintToString(out);
        if (o == LineEditor::Outcome::done) {
            // The cursor waits on a fresh row below the line.
            const std::size_t end = columnsOf(prompt) + columnsOf(editor.line());
            EXPECT_EQ(screen.row(), end / screen.width() + (end % screen.width() != 0 || end == 0 ? 1 : 0));
            EXPECT_EQ(screen.col(), 0u);
            return;
        }
        ASSERT_EQ(screen.row(), cell() / screen.width()) << ::testing::PrintToString(out);
        ASSERT_EQ(screen.col(), cell() % screen.width()) << ::testing::PrintToString(out);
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
        {"a control character is not inserted", "a\tb\x02" "c", "abc", 3},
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
        {"Right over a four-byte character is CSI C", "a\xf0\x9f\x90\x89" + left, right, "\x1b[C"},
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
    LineEditor e;
    e.begin();
    std::string out;
    for (const EditKey& k : decode("go n\xc3\xb6rth" + left + left)) e.apply(k, out);
    EXPECT_EQ(e.redraw("What do you want to do? "), "\r\x1b[KWhat do you want to do? go n\xc3\xb6rth\b\b");

    ModelScreen row(80);
    row.play("garbage left on the row by the shell");
    ASSERT_TRUE(row.play(e.redraw("What? "))) << row.why();
    EXPECT_EQ(row.text(), "What? go n\xc3\xb6rth");
    EXPECT_EQ(row.col(), 6 + 6u);

    LineEditor empty;
    empty.begin();
    EXPECT_EQ(empty.redraw("What? "), "\r\x1b[KWhat? ");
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

// The window changes width during an edit: the terminal rewraps its rows,
// and the editor draws prompt and line again at the new width, leaving the
// game's text above them as it was.
TEST(LineEditorAtAnyWidth, AResizeDrawsThePromptAndTheLineAgain) {
    const std::size_t widths[] = {10, 20, 40, 80, 132};
    std::mt19937 rng(180);
    for (std::size_t from : widths) {
        for (std::size_t to : widths) {
            if (from == to) continue;
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + " columns");
            for (int round = 0; round < 10; ++round) {
                LineEditor e;
                ModelScreen screen(from);
                const std::string above = "IN A HALL\n";
                screen.play(above + gamePrompt);
                e.begin(nullptr, columnsOf(gamePrompt), from);
                std::string out;
                const std::size_t length = rng() % 120;
                for (const EditKey& k : decode(std::string(length, 'r') + std::string(rng() % (length + 1), '\x02')))
                    e.apply(k, out);
                for (std::size_t n = rng() % (length + 1); n > 0; --n) e.apply(key(Kind::left), out);
                ASSERT_TRUE(screen.play(out)) << screen.why();
                screen.resize(to);
                std::string again = e.resize(to, gamePrompt);
                ASSERT_TRUE(screen.play(again)) << screen.why() << " in " << ::testing::PrintToString(again);
                EXPECT_EQ(screen.rowText(0), "IN A HALL");
                EXPECT_EQ(screen.joined(1), trimmed(gamePrompt + e.line()));
                const std::size_t cell = columnsOf(gamePrompt) + e.cursorColumn();
                EXPECT_EQ(screen.row(), 1 + cell / to);
                EXPECT_EQ(screen.col(), cell % to);
                // and editing goes on at the new width
                out.clear();
                for (const EditKey& k : decode(home + "\x0b" "go")) e.apply(k, out);
                ASSERT_TRUE(screen.play(out)) << screen.why();
                EXPECT_EQ(screen.joined(1), gamePrompt + "go");
            }
        }
    }
    LineEditor same;
    same.begin(nullptr, 3, 40);
    EXPECT_EQ(same.resize(40, "?? "), "") << "no new width, nothing drawn";
}

TEST(LineEditorAtAnyWidth, RedrawOverRowsPutsTheCursorBack) {
    LineEditor e;
    e.begin(nullptr, columnsOf(gamePrompt), 20);
    std::string out;
    for (const EditKey& k : decode(std::string(30, 'k') + home + right)) e.apply(k, out);
    ModelScreen screen(20);
    screen.play("$ fg\n");
    ASSERT_TRUE(screen.play(e.redraw(gamePrompt))) << screen.why();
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

TEST(Columns, CountCharactersNotBytes) {
    EXPECT_EQ(columnsOf(""), 0u);
    EXPECT_EQ(columnsOf("abc"), 3u);
    EXPECT_EQ(columnsOf("\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\x89"), 3u);
}

}  // namespace
}  // namespace torvak
