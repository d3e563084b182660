// The line editor: what each key does to the line and the cursor, the
// history, and the bytes written to the screen, checked against a small
// model of one terminal row.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/line_editor.h"
#include "support/keys.h"

namespace citadel {
namespace {

using Kind = EditKey::Kind;
using testing::ch;
using testing::decode;
using testing::key;

// One row of a VT100 terminal, as far as the editor uses it: printable text
// overwrites at the cursor, a backspace, CR, and CSI n C / n D / K. Any other
// byte (a line end included) fails the model.
struct Row {
    std::vector<std::string> cells;  // one character per column
    std::size_t col = 0;
    bool ok = true;
    std::string why;

    void put(std::string c) {
        if (col >= cells.size()) cells.resize(col + 1, " ");
        cells[col++] = std::move(c);
    }
    void apply(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size() && ok; ++i) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == '\b') {
                if (col == 0) fail("backspace at column 0");
                else --col;
            } else if (b == '\r') {
                col = 0;
            } else if (b == 0x1b) {
                if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return fail("ESC without [");
                std::size_t j = i + 2;
                std::string n;
                while (j < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[j]))) n += bytes[j++];
                if (j >= bytes.size()) return fail("unfinished CSI");
                std::size_t count = n.empty() ? 1 : std::stoul(n);
                char final = bytes[j];
                if (final == 'C') col += count;
                else if (final == 'D') {
                    if (count > col) return fail("CSI D past column 0");
                    col -= count;
                } else if (final == 'K' && n.empty()) {
                    if (cells.size() > col) cells.resize(col);
                } else {
                    return fail(std::string("unexpected CSI final ") + final);
                }
                i = j;
            } else if (b < 0x20 || b == 0x7f) {
                return fail("control byte " + std::to_string(b));
            } else {
                std::size_t len = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
                put(bytes.substr(i, len));
                i += len - 1;
            }
        }
    }
    void fail(const std::string& w) {
        ok = false;
        why = w;
    }
    std::string text() const {
        std::string s;
        for (const std::string& c : cells) s += c;
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// An editor on a row that starts with a prompt; every key's bytes go to
// the row, which must then show the prompt and the line with the cursor in
// place.
struct Screen {
    LineEditor editor;
    Row row;
    std::string prompt = "What? ";
    std::vector<LineEditor::Outcome> outcomes;
    std::size_t bytesWritten = 0;

    explicit Screen(const History* history = nullptr, std::size_t limit = maxLineLength) : editor(limit) {
        editor.begin(history);
        row.apply(prompt);
    }
    void press(const EditKey& k) {
        std::string out;
        LineEditor::Outcome o = editor.apply(k, out);
        outcomes.push_back(o);
        bytesWritten += out.size();
        if (o == LineEditor::Outcome::done) {
            EXPECT_EQ(out, "\n");
            return;
        }
        row.apply(out);
        ASSERT_TRUE(row.ok) << row.why << " in " << ::testing::PrintToString(out);
        EXPECT_EQ(row.text(), trimmed(prompt + editor.line())) << ::testing::PrintToString(out);
        EXPECT_EQ(row.col, columnsOf(prompt) + editor.cursorColumn()) << ::testing::PrintToString(out);
    }
    void type(const std::string& bytes) {
        KeyDecoder d;
        for (const EditKey& k : decode(d, bytes)) press(k);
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

    Row row;
    row.apply("garbage left on the row by the shell");
    row.apply(e.redraw("What? "));
    ASSERT_TRUE(row.ok) << row.why;
    EXPECT_EQ(row.text(), "What? go n\xc3\xb6rth");
    EXPECT_EQ(row.col, 6 + 6u);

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
}  // namespace citadel
