// The world author's check on worlds made from the shipped one: number lines
// that the game reads otherwise than they seem to say, objects that take
// refuses, values whose sum overflows, and files that end early.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "core/world_check.h"
#include "support/world_lines.h"

namespace torvak {
namespace {

using testing::joinLines;
using testing::roomLine;
using testing::shippedLines;

// The shipped world with some lines changed (file line -> new text), cut to
// its first `keep` lines when keep is given.
std::string changedWorld(const std::map<int, std::string>& changes, std::size_t keep = 500) {
    auto lines = shippedLines();
    for (const auto& [line, text] : changes) lines[static_cast<std::size_t>(line - 1)] = text;
    lines.resize(keep);
    return joinLines(lines);
}

// The warnings and errors of a report, without its notes.
std::string findings(const CheckReport& report) {
    std::istringstream in(report.text);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (line.find(": note: ") == std::string::npos) kept += line + "\n";
    }
    return kept;
}

TEST(WorldCheckReport, TheShippedWorldHasNothingButNotes) {
    CheckReport report = checkWorld(changedWorld({}), "w.txt");
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(findings(report), "");
    EXPECT_NE(report.text, "") << "the one-way passages are noted";
}

TEST(WorldCheckReport, NumberLinesThatReadOtherwiseThanTheySeemAreWarnedOf) {
    struct Case {
        int line;
        std::string text;
        std::string warning;  // after "w.txt:LINE: warning: ", empty for none
    } cases[] = {
        {roomLine(2, 1), "11abc",
         "room 2, north holds \"11abc\", which reads as 11: the text after the number is ignored"},
        {roomLine(2, 1), "11 # north",
         "room 2, north holds \"11 # north\", which reads as 11: the text after the number is ignored"},
        {roomLine(2, 3), "3.5", "room 2, east holds \"3.5\", which reads as 3: the text after the number is ignored"},
        {roomLine(2, 1), "0x0B", "room 2, north holds \"0x0B\", which reads as 0: numbers are decimal, and a "
                                 "hexadecimal one ends at its \"x\""},
        {roomLine(2, 1), "0Xb", "room 2, north holds \"0Xb\", which reads as 0: numbers are decimal, and a hexadecimal "
                                "one ends at its \"x\""},
        {roomLine(2, 1), "\xef\xbc\x91\xef\xbc\x91",
         "room 2, north holds \"\xef\xbc\x91\xef\xbc\x91\", which reads as 0: full-width digits are not digits to the "
         "game, only 0 to 9 are"},
        {roomLine(2, 1), "", "room 2, north is blank where a number stands, and reads as 0"},
        {roomLine(2, 1), " \t ", "room 2, north is blank where a number stands, and reads as 0"},
        {roomLine(2, 1), "eleven",
         "room 2, north holds \"eleven\", which reads as 0: a number line must begin with its number"},
        {roomLine(2, 1), "-", "room 2, north holds \"-\", which reads as 0: a number line must begin with its number"},
        {roomLine(2, 1), "1\x1b[2J", "room 2, north holds \"1^[[2J\", which reads as 1: the text after the number is "
                                     "ignored"},
        {444, "20 gold", "object 2 value holds \"20 gold\", which reads as 20: the text after the number is ignored"},
        {444, "", "object 2 value is blank where a number stands, and reads as 0"},
        // Blanks around a number and a sign before it read as they seem.
        {roomLine(2, 1), "  11\t ", ""},
        {roomLine(2, 1), "+11", ""},
        {444, "-0", ""},
        {444, "20\r", ""},
        // A name line holds text.
        {443, "11abc", ""},
    };
    for (const Case& c : cases) {
        CheckReport report = checkWorld(changedWorld({{c.line, c.text}}), "w.txt");
        std::string expected =
            c.warning.empty() ? "" : "w.txt:" + std::to_string(c.line) + ": warning: " + c.warning + "\n";
        EXPECT_EQ(findings(report), expected) << c.text;
        EXPECT_EQ(report.status, expected.empty() ? 0 : 1) << c.text;
    }
    // A faulty line has its error alone.
    EXPECT_EQ(findings(checkWorld(changedWorld({{roomLine(2, 1), "45abc"}}), "w.txt")),
              "w.txt:11: error: room 2, north holds 45; it must be 0 to 44\n");
}

TEST(WorldCheckReport, AnObjectNamedLikeTheChestsCanNeverBeTaken) {
    // The key of room 8, the scroll, the potion and a weapon; the chests
    // themselves are named so on purpose.
    for (int object : {17, 18, 12, 13, 1}) {
        int line = 439 + 2 * object;
        CheckReport report = checkWorld(changedWorld({{line, "cherished thing"}}), "w.txt");
        EXPECT_EQ(findings(report), "w.txt:" + std::to_string(line) + ": warning: object " + std::to_string(object) +
                                        " is named \"cherished thing\", which begins with \"che\", the word of the "
                                        "chests: take refuses it, so this object can never be picked up\n")
            << object;
        EXPECT_EQ(report.status, 1);
    }
    // Letter case counts, as it does for take.
    EXPECT_EQ(findings(checkWorld(changedWorld({{473, "Chequered key"}}), "w.txt")), "");
}

TEST(WorldCheckReport, TheSameObjectInAllFiveSlotsBoundsTheTreasureAndTheScore) {
    const std::string score = ", and the score counts 20 times that, beyond a 32-bit number: the score would overflow";
    const std::string treasure = ", beyond a 32-bit number: the treasure total would overflow";
    struct Case {
        std::map<int, std::string> lines;
        std::string warning;  // empty for none
    } cases[] = {
        // The jewelled crown at 100000000, one in room 17 below the ladder:
        // taken in five adventures, it is worth 500000000.
        {{{472, "100000000"}, {roomLine(17, 9), "16"}},
         "w.txt:472: warning: five carried objects can be worth 500000000 together" + score +
             "; what is carried stays carried into the next adventure, so object 16 (\"jewelled crown\"), worth "
             "100000000, can fill all five slots\n"},
        // 20 * 5 * 21474836 = 2147483600 still fits; one more does not.
        {{{460, "21474836"}}, ""},
        {{{460, "21474837"}},
         "w.txt:460: warning: five carried objects can be worth 107374185 together" + score +
             "; what is carried stays carried into the next adventure, so object 10 (\"silver goblet\"), worth "
             "21474837, can fill all five slots\n"},
        {{{460, "-21474836"}}, ""},
        {{{460, "-21474837"}},
         "w.txt:460: warning: five carried objects can be worth -107374185 together" + score +
             "; what is carried stays carried into the next adventure, so object 10 (\"silver goblet\"), worth "
             "-21474837, can fill all five slots\n"},
        // 5 * 429496729 = 2147483645 fits the total; one more does not.
        {{{474, "429496730"}},
         "w.txt:474: warning: five carried objects can be worth 2147483650 together" + treasure +
             "; what is carried stays carried into the next adventure, so object 17 (\"brass key\"), worth "
             "429496730, can fill all five slots\n"},
        // The chests can never be carried.
        {{{478, "2000000000"}, {480, "-2000000000"}}, ""},
    };
    for (const Case& c : cases) {
        CheckReport report = checkWorld(changedWorld(c.lines), "w.txt");
        EXPECT_EQ(findings(report), c.warning) << c.lines.begin()->second;
        EXPECT_EQ(report.status, c.warning.empty() ? 0 : 1);
    }
    EXPECT_NE(findings(checkWorld(changedWorld({{474, "429496729"}}), "w.txt")).find(score), std::string::npos)
        << "a total that fits may still overflow the score";
}

TEST(WorldCheckReport, FindingsPastTheEndOfAShortFileSaySo) {
    CheckReport cut = checkWorld(changedWorld({}, 300), "w.txt");
    EXPECT_EQ(cut.status, 1);
    std::string found = findings(cut);
    EXPECT_TRUE(found.starts_with(
        "w.txt:300: warning: the file has 300 lines, not 500; every missing line reads as empty or 0\n"
        "w.txt:300: warning: line 337, past the end of the file at line 300: room 34, object1 holds 0, not 100 for the "
        "locked door of room 34\n"))
        << found;
    // A finding about a line that the file still holds stands at its line.
    EXPECT_NE(found.find("w.txt:291: warning: room 30 cannot be reached from room 27\n"), std::string::npos) << found;
    EXPECT_NE(found.find("w.txt:300: warning: line 301, past the end of the file at line 300: room 31 cannot be "
                         "reached from room 27\n"),
              std::string::npos)
        << found;
    // No line is blamed for a number that only the missing lines hold.
    EXPECT_EQ(found.find("is blank where a number stands"), std::string::npos);

    std::string one = findings(checkWorld(changedWorld({}, 1), "w.txt"));
    EXPECT_TRUE(one.starts_with("w.txt:1: warning: the file has 1 line, not 500;")) << one;
    EXPECT_NE(one.find("w.txt:1: warning: line 77, past the end of the file at line 1: room 8, object1"),
              std::string::npos);
    std::string none = findings(checkWorld("", "w.txt"));
    EXPECT_TRUE(none.starts_with("w.txt:1: warning: the file has 0 lines, not 500;")) << none;
    EXPECT_NE(none.find("w.txt:1: warning: line 77, past the end of the empty file: room 8, object1"),
              std::string::npos);
}

// What the file is as a whole: cut where the game stops reading it, or
// written with carriage returns alone for line ends.
TEST(WorldCheckReport, AFileCutAtTheSizeReadAndCarriageReturnsAloneAreWarnedOf) {
    const std::string world = changedWorld({});
    std::string cut = findings(checkWorld(world, "w.txt", true));
    EXPECT_EQ(cut, "w.txt:500: warning: the file is longer than 131072 bytes, and only its first 131072 are read: it "
                   "was cut at line 500\n");
    EXPECT_EQ(findings(checkWorld(world, "w.txt", false)), "");

    std::string crs = world;
    for (char& c : crs)
        if (c == '\n') c = '\r';
    std::string found = findings(checkWorld(crs, "w.txt"));
    EXPECT_TRUE(found.starts_with("w.txt:1: error: room 1, north is " + std::to_string(crs.size()) + " bytes long"))
        << found;
    EXPECT_NE(found.find("w.txt:1: warning: the file's lines end in a carriage return alone (CR, as old Macs wrote "
                         "them), which ends no line: a line ends at a line feed (LF, or CR LF), so the whole file "
                         "reads as one line\n"),
              std::string::npos)
        << found;
    // CR LF is a line end.
    std::string crlf;
    for (char c : world) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(findings(checkWorld(crlf, "w.txt")), "");
}

// A name with characters that turn text around or hide in it: the report
// says which, and shows the name with them marked.
TEST(WorldCheckReport, BidirectionalControlsAndInvisibleCharactersInNamesAreWarnedOf) {
    std::string found = findings(checkWorld(
        changedWorld({{441, "\xe2\x80\xae" "exa"}, {443, "sw\xe2\x80\x8bord\xef\xbb\xbf"},
                      {445, "da\xe2\x81\xa6gg\xe2\x80\x8d" "er\xe2\x81\xa9"}, {500, "bat\xe2\x80\xa8"}}),
        "w.txt"));
    EXPECT_EQ(found,
              "w.txt:441: warning: object 1 name holds bidirectional controls (U+202E), which change how it reads "
              "without showing themselves: here and in --map it is \"<U+202E>exa\"\n"
              "w.txt:443: warning: object 2 name holds invisible characters (U+200B, U+FEFF), which change how it "
              "reads without showing themselves: here and in --map it is \"sw<U+200B>ord<U+FEFF>\"\n"
              "w.txt:445: warning: object 3 name holds bidirectional controls (U+2066, U+2069) and invisible "
              "characters (U+200D), which change how it reads without showing themselves: here and in --map it is "
              "\"da<U+2066>gg<U+200D>er<U+2069>\"\n"
              "w.txt:500: warning: monster 20 name holds invisible characters (U+2028), which change how it reads "
              "without showing themselves: here and in --map it is \"bat<U+2028>\"\n");
}

TEST(WorldCheckReport, OneFreeRoomIsCountedInTheSingular) {
    auto lines = shippedLines();
    int left = 0;
    for (int r = 1; r <= 44; ++r) {
        bool open = r != 5 && r != 17 && r != 27 && (r < 29 || r > 32) && r != 37;
        if (open && lines[static_cast<std::size_t>(roomLine(r, 7) - 1)] == "0" && ++left > 1) {
            lines[static_cast<std::size_t>(roomLine(r, 7) - 1)] = "14";
        }
    }
    std::string found = findings(checkWorld(joinLines(lines), "w.txt"));
    EXPECT_NE(found.find(": error: only 1 room is free for the 16 objects placed at random"), std::string::npos)
        << found;
}

}  // namespace
}  // namespace torvak
