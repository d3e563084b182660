// Text from outside as the screen shows it: control characters, C1 controls
// and bytes that are not UTF-8 in the form of `cat -v`, all else as it is.
#include <gtest/gtest.h>

#include <string>

#include "console/shown_text.h"

namespace torvak {
namespace {

TEST(ShownText, ShowsEveryControlAndStrayByteInOneForm) {
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"", ""},
        {"go north", "go north"},
        {"lo\x01k", "lo^Ak"},
        {std::string("a\0b", 3), "a^@b"},
        {"\x1b[2J\x1b[Haxe", "^[[2J^[[Haxe"},
        {"\t\r\n", "^I^M^J"},
        {"\x1f\x7f", "^_^?"},
        {"^A", "^A"},
        // OSC 52, which writes the clipboard, and OSC 0, the window's title.
        {"\x1b]52;c;aGk=\x07", "^[]52;c;aGk=^G"},
        {"\x1b]0;owned\x1b\\", "^[]0;owned^[\\"},
        // The C1 controls in their UTF-8 form: CSI, NEL, the first and last.
        {"\xc2\x9b" "2J", "M-^[2J"},
        {"\xc2\x85", "M-^E"},
        {"\xc2\x80", "M-^@"},
        {"\xc2\x9f", "M-^_"},
        // Bytes that are no UTF-8: stray, cut short, overlong, surrogate,
        // past U+10FFFF, never used.
        {"\x9b" "2J", "M-^[2J"},
        {"\x80", "M-^@"},
        {"caf\xe2", "cafM-b"},
        {"\xe2\x82", "M-bM-^B"},
        {"\xe2\x82" "x", "M-bM-^Bx"},
        {"\xc0\xaf", "M-@M-/"},
        {"\xe0\x80\xaf", "M-`M-^@M-/"},
        {"\xed\xa0\x80", "M-mM- M-^@"},
        {"\xf4\x90\x80\x80", "M-tM-^PM-^@M-^@"},
        {"\xf5\xff\xfe", "M-uM-^?M-~"},
        {"\xc2", "M-B"},
        // Printable characters of every length stay byte for byte.
        {"\xc2\xa0" "no-break", "\xc2\xa0" "no-break"},
        {"\xc3\xa9p\xc3\xa9\x65", "\xc3\xa9p\xc3\xa9\x65"},
        {"\xe2\x82\xac 5", "\xe2\x82\xac 5"},
        {"\xef\xbf\xbd", "\xef\xbf\xbd"},
        {"\xf0\x9f\x97\xa1 sword", "\xf0\x9f\x97\xa1 sword"},
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"look   ", "look   "},
    };
    for (const Case& c : cases) EXPECT_EQ(shownText(c.text), c.shown) << ::testing::PrintToString(c.text);
}

TEST(ShownText, LeavesPrintableAsciiAsItIs) {
    for (int b = 0x20; b < 0x7f; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(shownText(one), one) << b;
    }
}

// No byte of the shown form is a control byte of any kind, nor anything
// that is not UTF-8, whatever the text: each single byte, and each C2 pair.
TEST(ShownText, ShowsNoByteThatATerminalActsOn) {
    auto clean = [](const std::string& shown) {
        return shownText(shown) == shown && !unshownText(shown).any();
    };
    for (int b = 0; b <= 0xff; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_TRUE(clean(shownText(one))) << b;
        std::string pair = std::string("\xc2") + static_cast<char>(b);
        EXPECT_TRUE(clean(shownText(pair))) << b;
    }
}

// The characters that change how a name reads without showing themselves
// are marked for the world's author, each where it stands.
TEST(ShownMarked, MarksBidirectionalControlsAndInvisibleCharacters) {
    struct Case {
        std::string text, marked;
        std::vector<char32_t> hidden;
    } cases[] = {
        {"golden axe", "golden axe", {}},
        {"\xe2\x80\xae" "exa", "<U+202E>exa", {0x202e}},                   // right-to-left override
        {"a\xe2\x80\xaa" "b\xe2\x80\xac", "a<U+202A>b<U+202C>", {0x202a, 0x202c}},
        {"\xe2\x81\xa6x\xe2\x81\xa9", "<U+2066>x<U+2069>", {0x2066, 0x2069}},  // isolates
        {"\xe2\x80\x8f\xe2\x80\x8e", "<U+200F><U+200E>", {0x200f, 0x200e}},    // marks
        {"sw\xe2\x80\x8bord", "sw<U+200B>ord", {0x200b}},                 // zero-width space
        {"\xe2\x80\x8c\xe2\x80\x8d", "<U+200C><U+200D>", {0x200c, 0x200d}},
        {"\xef\xbb\xbf" "axe", "<U+FEFF>axe", {0xfeff}},                     // byte order mark
        {"a\xe2\x80\xa8" "b\xe2\x80\xa9", "a<U+2028>b<U+2029>", {0x2028, 0x2029}},
        {"\xe2\x80\xae\xe2\x80\xae", "<U+202E><U+202E>", {0x202e}},           // each once
        {"\x1b[2J\xe2\x80\xae", "^[[2J<U+202E>", {0x202e}},                 // with the shown form
        {"\xe2\x80\xaf\xe2\x81\xa0\xe2\x80\x89", "\xe2\x80\xaf\xe2\x81\xa0\xe2\x80\x89", {}},  // spaces that show
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownMarked(c.text), c.marked) << c.marked;
        EXPECT_EQ(hiddenCharacters(c.text), c.hidden) << c.marked;
    }
    EXPECT_EQ(hiddenKind(0x202e), HiddenKind::bidirectional);
    EXPECT_EQ(hiddenKind(0xfeff), HiddenKind::invisible);
    EXPECT_EQ(hiddenKind(U'a'), HiddenKind::none);
    EXPECT_EQ(codePointName(0x202e), "U+202E");
}

TEST(ShownText, TellsWhatItChanges) {
    struct Case {
        std::string text;
        bool control, nul, invalid;
    } cases[] = {
        {"golden axe", false, false, false},
        {"\xc3\xa9p\xc3\xa9\x65", false, false, false},
        {"\x1b[2Jaxe", true, false, false},
        {"a\tb", true, false, false},
        {"\xc2\x9b" "2J", true, false, false},
        {std::string("axe\0", 4), false, true, false},
        {"caf\xe2", false, false, true},
        {std::string("\x01\0\xff", 3), true, true, true},
    };
    for (const Case& c : cases) {
        UnshownText u = unshownText(c.text);
        EXPECT_EQ(u.control, c.control) << ::testing::PrintToString(c.text);
        EXPECT_EQ(u.nul, c.nul) << ::testing::PrintToString(c.text);
        EXPECT_EQ(u.invalid, c.invalid) << ::testing::PrintToString(c.text);
        EXPECT_EQ(u.any(), c.control || c.nul || c.invalid);
    }
}

TEST(ShownName, KeepsANameThatFitsWhole) {
    std::string fits(maxShownName, 'a');
    EXPECT_EQ(shownName(fits), fits);
    EXPECT_EQ(shownName("\x1b[2J"), "^[[2J");
    EXPECT_EQ(shownName("castle\xe2\x80\xae" "txt.exe"), "castle<U+202E>txt.exe") << "a file name that reads backwards";
}

TEST(ShownName, CutsALongOneBetweenTwoCharactersAndMarksTheCut) {
    std::string longer(maxShownName + 1, 'a');
    EXPECT_EQ(shownName(longer), std::string(maxShownName - 3, 'a') + "...");
    std::string huge(131072, 'x');
    EXPECT_EQ(shownName(huge).size(), maxShownName);

    // A cut never falls inside a character, nor between the two halves of a
    // ^X; the shown form stays within the limit.
    for (std::string unit : {std::string("\xe2\x82\xac"), std::string("\x1b"), std::string("\xf0\x9f\x97\xa1"),
                             std::string("\xff")}) {
        for (std::size_t lead = 0; lead < 4; ++lead) {
            std::string text = std::string(lead, 'a');
            while (text.size() < 2 * maxShownName) text += unit;
            std::string shown = shownName(text);
            EXPECT_LE(shown.size(), maxShownName);
            ASSERT_TRUE(shown.ends_with("..."));
            std::string kept = shown.substr(0, shown.size() - 3);
            EXPECT_TRUE(shownText(text).starts_with(kept)) << lead;
            EXPECT_EQ(shownText(kept), kept) << lead;  // whole characters
            EXPECT_FALSE(kept.ends_with("^")) << lead;
            EXPECT_GT(kept.size() + shownText(unit).size(), maxShownName - 3) << lead;  // nothing cut early
        }
    }
}

}  // namespace
}  // namespace torvak
