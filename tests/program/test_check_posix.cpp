// The world author's check, --check, and the map, --map, of the real
// program: each finding on a world made from the shipped one with a line or
// two changed, the exit statuses, and a map that Graphviz can draw.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/run_program.h"
#include "support/world_lines.h"

namespace torvak {
namespace {

using testing::joinLines;
using testing::ProgramRun;
using testing::roomLine;
using testing::runProgram;
using testing::ProgramCall;
using testing::ScratchFolder;
using testing::shippedLines;
using testing::writeFile;

// The folder becomes the program's working place, so a bare name such as w.txt in args is found
// there and comes back in messages without a path. That is what lets the expected texts below be
// written out in full.
ProgramRun runIn(const std::string& folder, std::vector<std::string> args) {
    ProgramCall call;
    call.folder = folder;
    call.args = std::move(args);
    return runProgram(call);
}

// The lines of a report that are not notes.
std::string findings(const std::string& report) {
    // Notes are dropped because the shipped castle already gives ten of them and a changed passage
    // adds or removes some; what is left is the errors and warnings, in the order the program
    // wrote them.
    std::istringstream in(report);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        // getline takes the line feed off, so it is put back here. A report with no notes
        // therefore comes out as it went in, and an empty report gives an empty string.
        if (line.find(": note: ") == std::string::npos) kept += line + "\n";
    }
    return kept;
}

// The one-way passages of the shipped castle: the ladder, the ways into the
// deadly rooms and out, and two more.
const std::string shippedNotes =
    "zelkdata.txt:12: note: room 2 leads south to room 29, which has no way back: a one-way passage\n"
    "zelkdata.txt:31: note: room 4 leads north to room 5, which has no way back: a one-way passage\n"
    "zelkdata.txt:151: note: room 16 leads north to room 28, which has no way back: a one-way passage\n"
    "zelkdata.txt:173: note: room 18 leads east to room 31, which has no way back: a one-way passage\n"
    "zelkdata.txt:203: note: room 21 leads east to room 32, which has no way back: a one-way passage\n"
    "zelkdata.txt:266: note: room 27 leads down to room 17, which has no way back: a one-way passage\n"
    "zelkdata.txt:326: note: room 33 leads down to room 39, which has no way back: a one-way passage\n"
    "zelkdata.txt:354: note: room 36 leads west to room 37, which has no way back: a one-way passage\n"
    "zelkdata.txt:383: note: room 39 leads east to room 30, which has no way back: a one-way passage\n"
    "zelkdata.txt:393: note: room 40 leads east to room 42, which has no way back: a one-way passage\n";

// Notes are written to standard output and leave the status at 0. The whole output is compared, so
// one more or one fewer one-way passage in the shipped world fails this test.
TEST(WorldCheck, TheShippedWorldPassesWithNotesOnly) {
    ScratchFolder folder;
    writeFile(folder / "zelkdata.txt", joinLines(shippedLines()));
    // Four ways to name the same file: by default, as the next argument, after an equals sign, and
    // through --world given before --check. The report must be the same for each, down to the file
    // name at the start of its lines.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--check"}, {"--check", "zelkdata.txt"}, {"--check=zelkdata.txt"},
          {"--world", "zelkdata.txt", "--check"}}) {
        ProgramRun r = runIn(folder.path(), args);
        EXPECT_EQ(r.code(), 0) << args.back();
        EXPECT_EQ(r.out, shippedNotes) << args.back();
        EXPECT_EQ(r.err, "");
    }
    // Without a zelkdata.txt here, the world beside the program is checked.
    ScratchFolder empty;
    ProgramRun shipped = runIn(empty.path(), {"--check"});
    EXPECT_EQ(shipped.code(), 0);
    EXPECT_NE(shipped.out.find("/zelkdata.txt:266: note: room 27 leads down to room 17"), std::string::npos)
        << shipped.out;
}

TEST(WorldCheck, EachFindingNamesItsLine) {
    // The values are chosen around the 32-bit limit of 2147483647. Five times 2147483500 is
    // 10737417500, so the treasure total itself overflows. Five times 200000000 is 1000000000,
    // which still fits, but 20 times that does not, so only the score is named. In the debt case
    // the object with the lowest value is named, here object 2, which is one below object 1.
    struct Case {
        // Shown when a check fails, since all the cases share one loop and the line of the check
        // would not tell them apart.
        std::string what;
        // Lines count from 1, as in the program's messages. The text is a std::string so that it
        // can hold a NUL byte; such a case must give the length itself, because a plain literal
        // would end at the NUL.
        std::map<int, std::string> lines;  // file line -> new text
        // The expected report without its notes. Where a line has an error, no warning about that
        // line is expected: 101 in the door of room 8 gives only the range error, while 0 in the
        // same place gives the warning about the missing door.
        std::string findings;
    } cases[] = {
        {"the door of room 8", {{roomLine(8, 7), "0"}},
         "w.txt:77: warning: room 8, object1 holds 0, not 99 for the locked door of room 8\n"},
        {"the door of room 34", {{roomLine(34, 7), "0"}},
         "w.txt:337: warning: room 34, object1 holds 0, not 100 for the locked door of room 34\n"},
        {"the chests", {{roomLine(13, 7), "0"}, {roomLine(40, 7), "7"}},
         "w.txt:127: warning: room 13, object1 holds 0, not 19 for the chest of room 13\n"
         "w.txt:397: warning: room 40, object1 holds 7, not 20 for the chest of room 40\n"},
        {"the dwarf", {{roomLine(16, 8), "2"}},
         "w.txt:158: warning: room 16, monster holds 2, not 1 for the dwarf in room 16\n"},
        {"the key of room 8", {{roomLine(44, 9), "0"}},
         "w.txt:473: warning: object 17 (\"brass key\"), the key of room 8, lies in no room, so that door can "
         "never be unlocked\n"},
        {"the key of room 34", {{roomLine(24, 9), "3"}},
         "w.txt:475: warning: object 18 (\"iron key\"), the key of room 34, lies in no room, so that door can "
         "never be unlocked\n"},
        {"a chest's name", {{479, "Chest"}},
         "w.txt:479: warning: object 20, a chest, is named \"Chest\", which does not begin with \"che\", the word "
         "that opens a chest\n"},
        {"a chest's name with a control character", {{477, "box\x1b[2J"}},
         "w.txt:477: warning: object 19 name holds control characters: the game shows it as \"box^[[2J\"\n"
         "w.txt:477: warning: object 19, a chest, is named \"box^[[2J\", which does not begin with \"che\", the word "
         "that opens a chest\n"},
        {"names the game cannot show as they are",
         {{441, "\x1b[2J\x1b[Haxe"}, {443, "sw\xc2\x9bord"}, {445, std::string("dag\0ger", 7)}, {500, "bat\xe2"},
          {481, "dw\x01\x7f\xff"}},
         "w.txt:441: warning: object 1 name holds control characters: the game shows it as \"^[[2J^[[Haxe\"\n"
         "w.txt:443: warning: object 2 name holds control characters: the game shows it as \"swM-^[ord\"\n"
         "w.txt:445: warning: object 3 name holds a NUL byte: the game shows it as \"dag^@ger\"\n"
         "w.txt:481: warning: monster 1 name holds control characters and bytes that are not UTF-8: the game shows "
         "it as \"dw^A^?M-^?\"\n"
         "w.txt:500: warning: monster 20 name holds bytes that are not UTF-8: the game shows it as \"batM-b\"\n"},
        {"two names alike", {{465, "sword of fire"}},
         "w.txt:465: warning: objects 2 (\"sword\") and 13 (\"sword of fire\") share their first three letters "
         "\"swo\": a take or a drop of one reaches the other\n"},
        {"the keys alike", {{475, "brass bar"}},
         "w.txt:475: warning: objects 17 (\"brass key\") and 18 (\"brass bar\") share their first three letters "
         "\"bra\": a take or a drop of one reaches the other\n"},
        {"a room out of reach", {{roomLine(4, 2), "0"}}, "w.txt:81: warning: room 9 cannot be reached from room 27\n"},
        {"a way out past the dwarf", {{roomLine(15, 5), "28"}},
         "w.txt:145: warning: room 15 leads up to room 28, the way out, without passing room 16\n"},
        {"a treasure too large", {{442, "2147483500"}},
         "w.txt:442: warning: five carried objects can be worth 10737417500 together, beyond a 32-bit number: the "
         "treasure total would overflow; what is carried stays carried into the next adventure, so object 1 "
         "(\"axe\"), worth 2147483500, can fill all five slots\n"},
        {"a score too large", {{460, "200000000"}},
         "w.txt:460: warning: five carried objects can be worth 1000000000 together, and the score counts 20 times "
         "that, beyond a 32-bit number: the score would overflow; what is carried stays carried into the next "
         "adventure, so object 10 (\"silver goblet\"), worth 200000000, can fill all five slots\n"},
        // Five different objects could not reach it: the crown taken again
        // in each adventure from room 17, below the ladder, can.
        {"a score too large with one object", {{472, "100000000"}, {roomLine(17, 9), "16"}},
         "w.txt:472: warning: five carried objects can be worth 500000000 together, and the score counts 20 times "
         "that, beyond a 32-bit number: the score would overflow; what is carried stays carried into the next "
         "adventure, so object 16 (\"jewelled crown\"), worth 100000000, can fill all five slots\n"},
        {"a debt too large", {{442, "-1073741824"}, {444, "-1073741825"}},
         "w.txt:444: warning: five carried objects can be worth -5368709125 together, beyond a 32-bit number: the "
         "treasure total would overflow; what is carried stays carried into the next adventure, so object 2 "
         "(\"sword\"), worth -1073741825, can fill all five slots\n"},
        {"a key named like the chests", {{473, "chest key"}},
         "w.txt:473: warning: object 17 is named \"chest key\", which begins with \"che\", the word of the chests: "
         "take refuses it, so this object can never be picked up\n"},
        {"the potion named like the chests", {{465, "cherry cordial"}},
         "w.txt:465: warning: object 13 is named \"cherry cordial\", which begins with \"che\", the word of the "
         "chests: take refuses it, so this object can never be picked up\n"},
        {"numbers read in part", {{roomLine(2, 3), "6abc"}, {roomLine(2, 4), "0x3"}, {roomLine(3, 1), "\xef\xbc\x90"},
                                  {roomLine(3, 2), ""}, {462, "75 dollars"}},
         "w.txt:13: warning: room 2, east holds \"6abc\", which reads as 6: the text after the number is ignored\n"
         "w.txt:14: warning: room 2, west holds \"0x3\", which reads as 0: numbers are decimal, and a hexadecimal one "
         "ends at its \"x\"\n"
         "w.txt:21: warning: room 3, north holds \"\xef\xbc\x90\", which reads as 0: full-width digits are not digits "
         "to the game, only 0 to 9 are\n"
         "w.txt:22: warning: room 3, south is blank where a number stands, and reads as 0\n"
         "w.txt:462: warning: object 11 value holds \"75 dollars\", which reads as 75: the text after the number is "
         "ignored\n"},
        {"faults, all of them, and no warning on a faulty line",
         {{roomLine(2, 1), "45"}, {roomLine(8, 7), "101"}, {roomLine(20, 3), "99999999999"}, {445, std::string(199, 'x')}},
         "w.txt:11: error: room 2, north holds 45; it must be 0 to 44\n"
         "w.txt:77: error: room 8, object1 holds 101; it must be 0 to 20, or 99 for its locked door\n"
         "w.txt:193: error: room 20, east holds 99999999999; it must be 0 to 44\n"
         "w.txt:445: error: object 3 name is 199 bytes long; a line may hold at most 198\n"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that the changes of one do not show up in the findings of
        // the next.
        auto lines = shippedLines();
        // The file's lines count from 1 and the vector from 0: roomLine(8, 7) is 77, the object1
        // of room 8, and is kept at index 76.
        for (const auto& [line, text] : c.lines) lines[line - 1] = text;
        ScratchFolder folder;
        writeFile(folder / "w.txt", joinLines(lines));
        ProgramRun r = runIn(folder.path(), {"--check", "w.txt"});
        // The status is 1 for warnings alone just as for errors; only notes leave it at 0.
        EXPECT_EQ(r.code(), 1) << c.what;
        EXPECT_EQ(findings(r.out), c.findings) << c.what;
        EXPECT_EQ(r.err, "") << c.what;
    }
}

// Some findings belong to no single line: too few free rooms, or a file that ends early. These
// still need a line to stand at, and the test fixes which one is used.
TEST(WorldCheck, TooFewFreeRoomsAndAShortFileAreFindingsOfTheWholeFile) {
    auto lines = shippedLines();
    // Fill object1 of all but 15 of the rooms open to placement.
    int left = 0;
    // The file line of the first room filled below; 0 means none yet.
    int firstFilled = 0;
    // The 32 rooms whose object1 is open to placement: the 44 rooms less the eight that never get
    // an object (5, 17, 27, 29 to 32 and 37) and less 8, 13, 34 and 40, where a door or a chest
    // holds the field.
    for (int r : {1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 33, 35, 36, 38,
                  39, 41, 42, 43, 44}) {
        // The first 15 rooms of the list stay free, one fewer than the 16 objects need. The
        // fifteenth is room 19, so filling starts at room 20 and covers the other 17.
        if (++left > 15) {
            // 14 is a valid object number, so the filled lines are no faults in themselves and the
            // shortage of rooms stays the only finding.
            lines[roomLine(r, 7) - 1] = "14";
            if (firstFilled == 0) firstFilled = roomLine(r, 7);
        }
    }
    ScratchFolder folder;
    writeFile(folder / "w.txt", joinLines(lines));
    ProgramRun full = runIn(folder.path(), {"--check", "w.txt"});
    EXPECT_EQ(full.code(), 1);
    // The line of the first room that the file filled with an object (the
    // doors and chests before it belong where they are).
    ASSERT_EQ(firstFilled, roomLine(20, 7));
    EXPECT_EQ(findings(full.out), "w.txt:" + std::to_string(firstFilled) +
                                      ": error: only 15 rooms are free for the 16 objects placed at random (object1 at "
                                      "0, outside rooms 5, 17, 27, 29, 30, 31, 32 and 37)\n");

    // A finding about a line that the file does not reach says so, at the
    // file's last line.
    lines = shippedLines();
    lines.resize(340);
    writeFile(folder / "cut.txt", joinLines(lines));
    ProgramRun cut340 = runIn(folder.path(), {"--check", "cut.txt"});
    EXPECT_EQ(cut340.code(), 1);
    EXPECT_TRUE(findings(cut340.out).starts_with(
        "cut.txt:340: warning: the file has 340 lines, not 500; every missing line reads as empty or 0\n"
        "cut.txt:340: warning: line 397, past the end of the file at line 340: room 40, object1 holds 0, not 20 for "
        "the chest of room 40\n"
        "cut.txt:340: warning: line 473, past the end of the file at line 340: object 17 (\"\"), the key of room 8, "
        "lies in no room, so that door can never be unlocked\n"))
        << cut340.out;

    lines = shippedLines();
    lines.resize(480);
    writeFile(folder / "short.txt", joinLines(lines));
    ProgramRun cut = runIn(folder.path(), {"--check", "short.txt"});
    EXPECT_EQ(cut.code(), 1);
    EXPECT_EQ(findings(cut.out),
              "short.txt:480: warning: the file has 480 lines, not 500; every missing line reads as empty or 0\n");
    writeFile(folder / "empty.txt", "");
    ProgramRun empty = runIn(folder.path(), {"--check", "empty.txt"});
    EXPECT_EQ(empty.code(), 1);
    EXPECT_NE(empty.out.find("empty.txt:1: warning: the file has 0 lines, not 500"), std::string::npos) << empty.out;
}

TEST(WorldCheck, NotesAloneLeaveTheStatusAtZero) {
    auto lines = shippedLines();
    lines[roomLine(3, 3) - 1] = "0";  // room 3 no longer leads back east to room 2
    ScratchFolder folder;
    writeFile(folder / "w.txt", joinLines(lines));
    ProgramRun r = runIn(folder.path(), {"--check", "w.txt"});
    EXPECT_EQ(r.code(), 0);
    EXPECT_EQ(findings(r.out), "");
    EXPECT_NE(r.out.find("w.txt:14: note: room 2 leads west to room 3, which has no way back: a one-way passage\n"),
              std::string::npos)
        << r.out;
}

// Status 2 keeps a file that could not be read apart from one that was read and has findings,
// which gives 1. The reason goes to standard error, and standard output stays empty.
TEST(WorldCheck, AFileThatCannotBeReadEndsWithStatusTwo) {
    ScratchFolder folder;
    // A folder under the default name makes the reading fail although the name exists. The program
    // must report it and not turn to the world beside it, as it does when the name is absent.
    std::filesystem::create_directory(folder / "zelkdata.txt");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--check"}, "torvak: zelkdata.txt: is a directory\n"},
        {{"--check", "none.txt"}, "torvak: none.txt: no such file\n"},
        {{"--map", "none.txt"}, "torvak: none.txt: no such file\n"},
        {{"--map"}, "torvak: zelkdata.txt: is a directory\n"},
    };
    for (const Case& c : cases) {
        ProgramRun r = runIn(folder.path(), c.args);
        EXPECT_EQ(r.code(), 2) << c.args.back();
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

// The folder starts empty, so the map is drawn from the world beside the program. The text is
// checked first, then what dot makes of it, and last the positions in the drawing.
TEST(WorldMap, TheShippedCastleIsAGraphThatGraphvizDraws) {
    ScratchFolder folder;
    ProgramRun r = runIn(folder.path(), {"--map"});
    ASSERT_EQ(r.code(), 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("digraph castle {\n"));
    // The doubled backslash puts a backslash and an n into the text, which Graphviz reads as a
    // line break in a label. Parts that stop before the closing bracket leave room for more
    // attributes on that node.
    for (const char* part : {"r27 [label=\"27\\nstart\"", "r8 [label=\"8\\nlocked door\"]", "r16 [label=\"16\\ndwarf\"]",
                             "r13 [label=\"13\\nchest\"]", "r44 [label=\"44\\nbrass key\"]",
                             "r28 [label=\"28\\nthe way out\"", "r37 [label=\"37\\ngargoyle\"",
                             "r27 -> r17 [label=\"down\"];", "r1 -> r11 [label=\"down / up\", dir=none];"}) {
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
    // The blank after r1 matters: without it a passage from room 11 to a room such as 12 would
    // match too.
    EXPECT_EQ(r.out.find("r11 -> r1 "), std::string::npos) << "a passage the same both ways is drawn once";

    // The checks above need only the program's text and have run by now; the skip leaves the test
    // here, before anything that needs dot.
    if (std::system("command -v dot >/dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz's dot is not installed";
    writeFile(folder / "castle.dot", r.out);
    // The paths are quoted for the shell, so a blank in the folder's name does not split them.
    // What dot complains of goes to a file, because it can warn and still end with status 0.
    std::string command = "dot -Tsvg -o '" + (folder / "castle.svg") + "' '" + (folder / "castle.dot") + "' 2>'" +
                          (folder / "dot.err") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream svg(folder / "castle.svg");
    // The extra parentheses round the first iterator keep this from being read as the declaration
    // of a function.
    std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    std::ifstream err(folder / "dot.err");
    std::string warnings((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_EQ(warnings, "");
    EXPECT_NE(text.find("legend"), std::string::npos);

    // The legend says that a line without arrow heads is labelled from the
    // upper room: in the drawing, the room each such line starts from (its
    // first direction) stands above the other.
    command = "dot -Tplain -o '" + (folder / "castle.plain") + "' '" + (folder / "castle.dot") + "'";
    // An assertion that ends the test, since without the plain file there are no heights to
    // compare.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream plain(folder / "castle.plain");
    // Node name to its y in the plain output, where y grows upwards, so the larger value is the
    // higher room.
    std::map<std::string, double> height;
    for (std::string line; std::getline(plain, line);) {
        std::istringstream words(line);
        std::string kind, node;
        double x = 0, y = 0;
        // The plain format also has graph, edge and stop lines. The graph line begins with numbers
        // that could be read as a name, x and y, so the kind is checked too; an edge line fails at
        // x, where the name of its second node stands.
        if (words >> kind >> node >> x >> y && kind == "node") height[node] = y;
    }
    std::istringstream dotLines(r.out);
    int bothWays = 0;
    for (std::string line; std::getline(dotLines, line);) {
        if (line.find("dir=none") == std::string::npos) continue;
        std::istringstream words(line);
        std::string from, arrow, to;
        // Blanks part the words: "r1 -> r11 [label=..." gives r1, the arrow and r11, and the
        // attributes are left unread.
        words >> from >> arrow >> to;
        // Looked up with count before the heights are compared, because the square brackets would
        // add an unknown room at height 0 and hide that it is missing from the drawing.
        ASSERT_TRUE(height.count(from) && height.count(to)) << line;
        EXPECT_GT(height[from], height[to]) << line;
        ++bothWays;
    }
    // Guards the loop itself: if the map wrote these passages in another way, no line would match
    // and the loop would pass without comparing anything.
    EXPECT_GT(bothWays, 30);
}

// The same fault that --check lists with status 1 stops --map with status 2, because there is no
// sound castle to draw.
TEST(WorldMap, AFaultyWorldHasNoMap) {
    auto lines = shippedLines();
    lines[roomLine(2, 1) - 1] = "45";
    ScratchFolder folder;
    writeFile(folder / "w.txt", joinLines(lines));
    ProgramRun r = runIn(folder.path(), {"--map", "w.txt"});
    EXPECT_EQ(r.code(), 2);
    EXPECT_EQ(r.err, "torvak: w.txt: line 11 (room 2, north) holds 45; it must be 0 to 44\n");
    // No part of a graph may come out before the fault is found, or a drawing tool reading the
    // output would get a broken one.
    EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace torvak
