// The one definition of UTF-8 that the editor, the key decoder, the line
// consoles and the shown form of text share: continuation and lead bytes,
// valid and invalid sequences at the edges of each range, every code point
// in its shortest form and in the longer ones, and the cut of a long line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/utf8.h"

namespace torvak {
namespace {

// The UTF-8 form of code in bytes bytes (1 to 4): its shortest form, or an
// overlong one when bytes is more than it needs.
std::string encoded(std::uint32_t code, std::size_t bytes) {
    if (bytes == 1) return std::string(1, static_cast<char>(code));
    std::string out(bytes, '\0');
    for (std::size_t i = bytes - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (code & 0x3f));
        code >>= 6;
    }
    static constexpr unsigned char marks[] = {0, 0, 0xc0, 0xe0, 0xf0};
    out[0] = static_cast<char>(marks[bytes] | code);
    return out;
}

std::size_t shortestLength(std::uint32_t code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

TEST(Utf8, TellsEachByteByItsRange) {
    struct Range {
        int first, last;
        bool continuation;
        std::size_t leadLength;
    } ranges[] = {
        {0x00, 0x7f, false, 1}, {0x80, 0xbf, true, 0}, {0xc0, 0xc1, false, 0}, {0xc2, 0xdf, false, 2},
        {0xe0, 0xef, false, 3}, {0xf0, 0xf4, false, 4}, {0xf5, 0xff, false, 0},
    };
    int next = 0;
    for (const Range& r : ranges) {
        ASSERT_EQ(r.first, next) << "the ranges leave a gap";
        for (int b = r.first; b <= r.last; ++b) {
            EXPECT_EQ(utf8::continuation(static_cast<unsigned char>(b)), r.continuation) << b;
            EXPECT_EQ(utf8::leadLength(static_cast<unsigned char>(b)), r.leadLength) << b;
        }
        next = r.last + 1;
    }
    EXPECT_EQ(next, 0x100);
}

TEST(Utf8, NarrowsTheSecondByteAfterSomeLeads) {
    struct Case {
        unsigned char lead, lowest, highest;  // the second bytes that fit
    } cases[] = {
        {0xc2, 0x80, 0xbf}, {0xdf, 0x80, 0xbf}, {0xe0, 0xa0, 0xbf}, {0xe1, 0x80, 0xbf}, {0xec, 0x80, 0xbf},
        {0xed, 0x80, 0x9f}, {0xee, 0x80, 0xbf}, {0xef, 0x80, 0xbf}, {0xf0, 0x90, 0xbf}, {0xf1, 0x80, 0xbf},
        {0xf3, 0x80, 0xbf}, {0xf4, 0x80, 0x8f},
    };
    for (const Case& c : cases) {
        for (int second = 0; second < 0x100; ++second) {
            bool fits = second >= c.lowest && second <= c.highest;
            EXPECT_EQ(utf8::secondFits(c.lead, static_cast<unsigned char>(second)), fits)
                << std::hex << int{c.lead} << " " << second;
        }
    }
}

TEST(Utf8, FindsTheC1ControlsAlone) {
    struct Case {
        unsigned char lead, second;
        bool c1;
    } cases[] = {
        {0xc2, 0x80, true},  {0xc2, 0x85, true},  {0xc2, 0x9b, true},  {0xc2, 0x9f, true},
        {0xc2, 0xa0, false}, {0xc2, 0xbf, false}, {0xc3, 0x80, false}, {0xe2, 0x80, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::c1Control(c.lead, c.second), c.c1) << std::hex << int{c.lead} << " " << int{c.second};
    }
}

TEST(Utf8, MeasuresValidCharactersAndRefusesTheRest) {
    struct Case {
        std::string text;
        std::size_t length;
    } cases[] = {
        // The first and last code point of each length, and beside the
        // surrogates.
        {std::string(1, '\0'), 1},
        {"\x7f", 1},
        {"\xc2\x80", 2},
        {"\xdf\xbf", 2},
        {"\xe0\xa0\x80", 3},
        {"\xed\x9f\xbf", 3},
        {"\xee\x80\x80", 3},
        {"\xef\xbf\xbf", 3},
        {"\xf0\x90\x80\x80", 4},
        {"\xf4\x8f\xbf\xbf", 4},
        // Only the first character counts.
        {"go", 1},
        {"\xc3\xa9t\xc3\xa9", 2},
        {"\xe2\x82\xac\x80", 3},
        // Nothing, stray bytes, never a first byte.
        {"", 0},
        {"\x80", 0},
        {"\xbf\x80", 0},
        {"\xf5\x80\x80\x80", 0},
        {"\xff", 0},
        // Cut short, or broken by a byte that continues nothing.
        {"\xc3", 0},
        {"\xe2\x82", 0},
        {"\xf0\x9f\x97", 0},
        {"\xc3x", 0},
        {"\xe2\x28\xa1", 0},
        {"\xe2\x82x", 0},
        {"\xf0\x9f\x97x", 0},
        // Overlong forms at their edges.
        {"\xc0\x80", 0},
        {"\xc1\xbf", 0},
        {"\xe0\x9f\xbf", 0},
        {"\xf0\x8f\xbf\xbf", 0},
        // The surrogates, and past U+10FFFF.
        {"\xed\xa0\x80", 0},
        {"\xed\xbf\xbf", 0},
        {"\xf4\x90\x80\x80", 0},
        {"\xf7\xbf\xbf\xbf", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8::validLength(c.text), c.length) << ::testing::PrintToString(c.text);
}

TEST(Utf8, TakesEveryCodePointInItsShortestFormOnly) {
    for (std::uint32_t code = 0; code <= 0x10ffff; ++code) {
        bool surrogate = code >= 0xd800 && code <= 0xdfff;
        std::size_t shortest = shortestLength(code);
        ASSERT_EQ(utf8::validLength(encoded(code, shortest)), surrogate ? 0 : shortest) << std::hex << code;
        for (std::size_t longer = shortest + 1; longer <= 4; ++longer) {
            ASSERT_EQ(utf8::validLength(encoded(code, longer)), 0u) << std::hex << code << " in " << longer;
        }
    }
}

TEST(Utf8, CutsALineAtTheStartOfACharacter) {
    const std::string euro = "\xe2\x82\xac", sword = "\xf0\x9f\x97\xa1";
    struct Case {
        const char* what;
        std::string text;
        std::size_t limit, length;
    } cases[] = {
        {"a short line stays whole", "abc", 5, 3},
        {"a line at the limit stays whole", "abcde", 5, 5},
        {"a long line is cut at the limit", "abcdefg", 5, 5},
        {"a character that ends at the limit is kept", "ab" + euro + "x", 5, 5},
        {"a character that begins at the limit goes", "abcde" + euro, 5, 5},
        {"a character cut after its first byte goes", "abcd" + euro, 5, 4},
        {"a character cut after its second byte goes", "abc" + euro, 5, 3},
        {"a character cut after its third byte goes", "ab" + sword, 5, 2},
        {"a two-byte character cut in two goes", "abcd\xc3\xa9", 5, 4},
        {"a cut character at the very start leaves nothing", sword + "x", 2, 0},
        {"stray continuation bytes are cut at the limit", std::string(8, '\x80'), 5, 5},
        {"more continuation bytes than a character holds", "a\xc3" + std::string(6, '\x80'), 6, 6},
        {"continuation bytes after a plain character", "abc\x80\x80\x80", 5, 5},
        {"a whole character before a stray byte at the limit stays", "abc\xc3\xa9\x80", 5, 5},
        {"a whole character before stray bytes past the limit stays", "ab" + euro + "\x80\x80\x80", 5, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8::cutLength(c.text, c.limit), c.length) << c.what;
}

}  // namespace
}  // namespace torvak
