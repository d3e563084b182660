// The columns of the width table against glibc's wcwidth under a UTF-8
// locale, for every code point: tmux, and the other terminals that count
// with the C library, draw a character in the columns wcwidth gives it, and
// the line editor's moves are right only where the table says the same.
// Where the two part, the reason is named below; a code point where they
// part without one is a fault of the table (or of a glibc that draws
// otherwise, whose reason is then to be named here).
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "console/char_width.h"

namespace torvak {
namespace {

// A run of code points where wcwidth gives glibcColumns (-1: no width,
// not a printable character in glibc's data) and the table tableColumns.
struct Parting {
    char32_t first, last;
    int glibcColumns;
    unsigned tableColumns;
    const char* why;
};

// glibc 2.36's data is Unicode 14.0, the table's Unicode 15.0 (with the
// characters that 16.0 made Wide); a newer glibc knows more of the table's
// characters, and parts from it in fewer places.
const char* const controls = "a control character, which the editor never puts on the screen, counts one column";
const char* const newMark = "a mark or format character new in Unicode 15.0, which this glibc does not know";
const char* const newWide = "a Wide character new in Unicode 15.0, which this glibc does not know";
const char* const reservedWide =
    "a code point still free in a block or plane of ideographs, which East Asian Width counts as Wide";
const char* const reservedJamo =
    "a code point still free among the joining Hangul vowels and consonants, counted with them as none";
const char* const surrogate = "a surrogate, which no valid UTF-8 holds: the editor never sees one";

const Parting partings[] = {
    {0x0000, 0x0000, 0, 1, controls},
    {0x0001, 0x001F, -1, 1, controls},
    {0x007F, 0x009F, -1, 1, controls},
    {0x0ECE, 0x0ECE, -1, 0, newMark},
    {0xD7C7, 0xD7CA, -1, 0, reservedJamo},
    {0xD7FC, 0xD7FF, -1, 0, reservedJamo},
    {0xD800, 0xDFFF, -1, 1, surrogate},
    {0xFA6E, 0xFA6F, -1, 2, reservedWide},
    {0xFADA, 0xFAFF, -1, 2, reservedWide},
    {0x10EFD, 0x10EFF, -1, 0, newMark},
    {0x11241, 0x11241, -1, 0, newMark},
    {0x11F00, 0x11F01, -1, 0, newMark},
    {0x11F36, 0x11F3A, -1, 0, newMark},
    {0x11F40, 0x11F40, -1, 0, newMark},
    {0x11F42, 0x11F42, -1, 0, newMark},
    {0x13439, 0x13440, -1, 0, newMark},
    {0x13447, 0x13455, -1, 0, newMark},
    {0x1B132, 0x1B132, -1, 2, newWide},
    {0x1B155, 0x1B155, -1, 2, newWide},
    {0x1E08F, 0x1E08F, -1, 0, newMark},
    {0x1E4EC, 0x1E4EF, -1, 0, newMark},
    {0x1F6DC, 0x1F6DC, -1, 2, newWide},
    {0x1FA75, 0x1FA77, -1, 2, newWide},
    {0x1FA87, 0x1FA88, -1, 2, newWide},
    {0x1FAAD, 0x1FAAF, -1, 2, newWide},
    {0x1FABB, 0x1FABD, -1, 2, newWide},
    {0x1FABF, 0x1FABF, -1, 2, newWide},
    {0x1FACE, 0x1FACF, -1, 2, newWide},
    {0x1FADA, 0x1FADB, -1, 2, newWide},
    {0x1FAE8, 0x1FAE8, -1, 2, newWide},
    {0x1FAF7, 0x1FAF8, -1, 2, newWide},
    {0x2A6E0, 0x2A6FF, -1, 2, reservedWide},
    {0x2B739, 0x2B739, -1, 2, newWide},
    {0x2B73A, 0x2B73F, -1, 2, reservedWide},
    {0x2B81E, 0x2B81F, -1, 2, reservedWide},
    {0x2CEA2, 0x2CEAF, -1, 2, reservedWide},
    {0x2EBE1, 0x2F7FF, -1, 2, reservedWide},
    {0x2FA1E, 0x2FFFD, -1, 2, reservedWide},
    {0x3134B, 0x3134F, -1, 2, reservedWide},
    {0x31350, 0x323AF, -1, 2, newWide},
    {0x323B0, 0x3FFFD, -1, 2, reservedWide},
};

// Any other code point that glibc has no width for and the table counts as
// one column: one this glibc's Unicode leaves free (or a narrow character
// new since), which the table counts as it counts every character it does
// not name.
const char* const unknownNarrow = "a code point this glibc does not know, one column as the table counts any it does not name";

const char* reasonFor(char32_t c, int glibc, unsigned table) {
    for (const Parting& p : partings) {
        if (p.first <= c && c <= p.last) {
            return p.glibcColumns == glibc && p.tableColumns == table ? p.why : nullptr;
        }
    }
    return glibc == -1 && table == 1 ? unknownNarrow : nullptr;
}

std::string hex(char32_t c) {
    std::ostringstream out;
    out << "U+" << std::uppercase << std::hex << std::setw(4) << std::setfill('0') << static_cast<unsigned long>(c);
    return out.str();
}

// A run of code points that part the same way for the same reason.
struct PartedRun {
    char32_t first, last;
    int glibc;
    unsigned table;
    const char* why;
};

class UnderUtf8Locale : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef __GLIBC__
        GTEST_SKIP() << "the widths are held against glibc's wcwidth";
#endif
        const char* was = std::setlocale(LC_CTYPE, nullptr);
        saved = was ? was : "C";
        if (!std::setlocale(LC_CTYPE, "C.UTF-8") && !std::setlocale(LC_CTYPE, "C.utf8")) {
            GTEST_SKIP() << "no C.UTF-8 locale";
        }
    }
    void TearDown() override { std::setlocale(LC_CTYPE, saved.c_str()); }
    std::string saved;
};

TEST_F(UnderUtf8Locale, EveryCodePointTakesTheColumnsGlibcGivesItOrPartsForANamedReason) {
    std::vector<PartedRun> runs;
    std::vector<PartedRun> unnamed;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const int glibc = ::wcwidth(static_cast<wchar_t>(c));
        const unsigned table = codePointColumns(c);
        if (glibc == static_cast<int>(table)) continue;
        const char* why = reasonFor(c, glibc, table);
        std::vector<PartedRun>& into = why ? runs : unnamed;
        if (!into.empty() && into.back().last == c - 1 && into.back().glibc == glibc && into.back().table == table &&
            into.back().why == why) {
            into.back().last = c;
        } else {
            into.push_back({c, c, glibc, table, why});
        }
    }
    for (const PartedRun& r : unnamed) {
        ADD_FAILURE() << hex(r.first) << "-" << hex(r.last) << ": glibc " << r.glibc << " columns, the table "
                      << r.table << ", and no reason named";
    }
    // Where they part, and why, for the one who reads the test's output.
    std::size_t points = 0;
    for (const PartedRun& r : runs) {
        points += r.last - r.first + 1;
        if (r.why == unknownNarrow) continue;
        std::cout << hex(r.first) << "-" << hex(r.last) << ": glibc " << r.glibc << ", the table " << r.table << ": "
                  << r.why << "\n";
    }
    std::cout << points << " code points part, each for a reason named above or as " << unknownNarrow << "\n";
}

}  // namespace
}  // namespace torvak
