// The real program and its world file: a file in the working directory that
// cannot be read or holds a fault stops the program before anything is
// shown; --world plays a file of its own; and the shipped world is found
// beside the program, wherever it was copied.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "support/pty_child.h"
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

namespace fs = std::filesystem;

// A world whose way out lies right below the start.
std::string escapeWorld() { return testing::worldWithTheWayOutFromTheStart(6); }

ProgramRun runIn(const std::string& folder, std::vector<std::string> args = {}, bool asOtherUser = false) {
    ProgramCall call;
    call.folder = folder;
    call.args = std::move(args);
    call.input = "\nd\n";
    call.asOtherUser = asOtherUser;
    if (asOtherUser) {
        // The other user may not reach the build's program when a folder on
        // its way is private (a clone in a folder of mode 0700): it runs a
        // copy in the test's own folder, which everyone may enter.
        fs::create_directory(folder + "/program");
        call.program = folder + "/program/torvak";
        fs::copy_file(TORVAK_BINARY, call.program);
        // A coverage build writes its counts as the other user, where it may.
        fs::create_directory(folder + "/counts");
        fs::permissions(folder + "/counts", fs::perms::all);
        call.env = {{"GCOV_PREFIX", folder + "/counts"}};
    }
    return runProgram(call);
}

TEST(ProgramWorld, AZelkdataThatCannotBeReadStopsTheProgramNamingTheReason) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        std::string reason;
    } cases[] = {
        {"a directory", [](const std::string& p) { fs::create_directory(p); }, "is a directory"},
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }, "is not a regular file"},
        {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "is not a regular file"},
        {"a dangling link", [](const std::string& p) { fs::create_symlink("gone.txt", p); }, "is a dangling link"},
        {"a link loop",
         [](const std::string& p) {
             fs::create_symlink("zelkdata.txt", p);
         },
         "too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        c.make(folder / "zelkdata.txt");
        ProgramRun r = runIn(folder.path());
        // A FIFO nobody writes to would block an open for ever: the program
        // must not hang on it.
        EXPECT_EQ(r.code(), 2) << c.what << ": status " << r.status;
        EXPECT_EQ(r.err, "torvak: zelkdata.txt: " + c.reason + "\n") << c.what;
        EXPECT_EQ(r.out, "") << c.what << ": nothing is shown before the fault";
    }
}

TEST(ProgramWorld, AZelkdataThatMayNotBeReadStopsTheProgram) {
    // Root may read any file: the program runs as nobody when the test runs
    // as root.
    ScratchFolder folder;
    writeFile(folder / "zelkdata.txt", escapeWorld());
    ASSERT_EQ(::chmod((folder / "zelkdata.txt").c_str(), 0), 0);
    ProgramRun r = runIn(folder.path(), {}, true);
    EXPECT_EQ(r.code(), 2) << r.err;
    EXPECT_EQ(r.err, "torvak: zelkdata.txt: permission denied\n");
    EXPECT_EQ(r.out, "");
}

TEST(ProgramWorld, AFaultOfTheWorldIsReportedBeforeAnythingIsShown) {
    struct Case {
        int line;
        std::string text;
        std::string message;
    } cases[] = {
        {roomLine(4, 2), "45", "line 32 (room 4, south) holds 45; it must be 0 to 44"},
        {roomLine(4, 2), "99999999999", "line 32 (room 4, south) holds 99999999999; it must be 0 to 44"},
        {446, "4294967296", "line 446 (object 3 value) holds 4294967296; it must be a 32-bit number, "
                            "-2147483648 to 2147483647"},
        {roomLine(12, 7), "99", "line 117 (room 12, object1) holds 99; it must be 0 to 20"},
        {roomLine(8, 7), "100", "line 77 (room 8, object1) holds 100; it must be 0 to 20, or 99 for its locked door"},
        {roomLine(34, 9), "100", "line 339 (room 34, object2) holds 100; it must be 0 to 20"},
        {490, std::string(200, 'g'), "line 490 (monster 10 name) is 200 bytes long; a line may hold at most 198"},
    };
    for (const Case& c : cases) {
        auto lines = shippedLines();
        lines[c.line - 1] = c.text;
        ScratchFolder folder;
        writeFile(folder / "zelkdata.txt", joinLines(lines));
        ProgramRun r = runIn(folder.path());
        EXPECT_EQ(r.code(), 2) << c.message;
        EXPECT_EQ(r.err, "torvak: zelkdata.txt: " + c.message + "\n");
        EXPECT_EQ(r.out, "") << c.message;
    }
}

TEST(ProgramWorld, AFaultyWorldLeavesTheScreenAndTheTerminalAsTheyWere) {
    ScratchFolder folder;
    fs::create_directory(folder / "zelkdata.txt");
    testing::PtyChild child = testing::programOnATerminal(folder.path());
    ASSERT_TRUE(child.started());
    EXPECT_TRUE(testing::exitedWith(child.finish(), 2)) << child.screen();
    EXPECT_EQ(child.screen(), "torvak: zelkdata.txt: is a directory\r\n") << "no screen clear, nothing else";
    EXPECT_TRUE(testing::sameSettings(child.settings(), child.before()));
}

TEST(ProgramWorld, TheWorldOptionPlaysItsFileAndNoOther) {
    ScratchFolder folder;
    writeFile(folder / "castle.txt", escapeWorld());
    fs::create_directory(folder / "zelkdata.txt");  // not looked at
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--world", "castle.txt", "--pace", "0"},
                                                 {"-w", folder / "castle.txt", "-p", "0"},
                                                 {"--world=castle.txt", "--pace=0"},
                                                 // bare, as an interpreter takes its story file
                                                 {"castle.txt", "--pace", "0"},
                                                 {"--pace", "0", folder / "castle.txt"}}) {
        ProgramRun r = runIn(folder.path(), args);
        EXPECT_EQ(r.code(), 1) << args[0] << ": " << r.err;
        EXPECT_NE(r.out.find("           BRAVO!\n"), std::string::npos) << args[0];
    }

    struct Case {
        std::string file;
        std::string reason;
    } faults[] = {
        {"missing.txt", "no such file"},
        {"zelkdata.txt", "is a directory"},
        {"/dev/null", "is not a regular file"},
    };
    for (const Case& c : faults) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--world", c.file}, {c.file}}) {
            ProgramRun r = runIn(folder.path(), args);
            EXPECT_EQ(r.code(), 2) << c.file;
            EXPECT_EQ(r.err, "torvak: " + c.file + ": " + c.reason + "\n");
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST(ProgramWorld, TheWorldOptionsFileIsReadAnewAtEveryAdventure) {
    // The first adventure is played on the shipped world; at the replay
    // question the file turns faulty, and the second adventure stops on it.
    ScratchFolder folder;
    writeFile(folder / "castle.txt", joinLines(shippedLines()));
    testing::PtyChild game = testing::programOnATerminal(folder.path(), {"--world", "castle.txt", "--pace", "0"});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitFor("(press any key)\r\n")) << game.screen();
    game.type("k");
    ASSERT_TRUE(game.waitFor("What do you want to do? ")) << game.screen();
    game.type("quit\r");
    ASSERT_TRUE(game.waitFor("play again?(y/n)")) << game.screen();
    auto lines = shippedLines();
    lines[roomLine(1, 1) - 1] = "50";
    writeFile(folder / "castle.txt", joinLines(lines));
    game.type("y");
    EXPECT_TRUE(testing::exitedWith(game.finish(), 2)) << game.screen();
    EXPECT_NE(game.screen().find("torvak: castle.txt: line 1 (room 1, north) holds 50; it must be 0 to 44\r\n"),
              std::string::npos)
        << game.screen();
    EXPECT_TRUE(testing::sameSettings(game.settings(), game.before()));
}

TEST(ProgramWorld, WithoutAZelkdataTheShippedWorldBesideTheProgramIsPlayed) {
    ScratchFolder empty;
    ProgramRun r = runIn(empty.path(), {"--pace", "0"});
    EXPECT_EQ(r.code(), 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Please stand by...\n"), std::string::npos);
    EXPECT_NE(r.out.find("What do you want to do? "), std::string::npos);
}

TEST(ProgramWorld, AProgramWithNoWorldBesideItNamesEveryPlaceItLooked) {
    ScratchFolder alone, work;
    fs::copy_file(TORVAK_BINARY, alone / "torvak");
    ProgramCall call;
    call.program = alone / "torvak";
    call.folder = work.path();
    call.input = "\n";
    ProgramRun r = runProgram(call);
    EXPECT_EQ(r.code(), 2);
    // The data folder, ../share/torvak from the program's, is named
    // without its "..".
    EXPECT_EQ(r.err, "torvak: cannot find the world file zelkdata.txt (looked in: zelkdata.txt, " +
                         fs::path(alone.path()).parent_path().string() + "/share/torvak/zelkdata.txt, " +
                         alone.path() + "/zelkdata.txt)\n");
    EXPECT_EQ(r.out, "");

    // A world beside the copied program is enough, and one in the
    // working directory comes first.
    writeFile(alone / "zelkdata.txt", escapeWorld());
    call.input = "\nd\n";
    call.args = {"-p", "0"};
    EXPECT_EQ(runProgram(call).code(), 1);
    writeFile(work / "zelkdata.txt", joinLines(shippedLines()));
    EXPECT_EQ(runProgram(call).code(), 0);
}

}  // namespace
}  // namespace torvak
