// The installed program: `cmake --install` under a prefix chosen at install
// time, run from another folder, and again after the whole install was
// moved; and no path of the build machine inside the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/run_program.h"

namespace torvak {
namespace {

using testing::ProgramRun;
using testing::runProgram;
using testing::ProgramCall;
using testing::ScratchFolder;

namespace fs = std::filesystem;

// A short game: the welcome, down the ladder, quit; input ends at the
// replay question.
ProgramRun playFrom(const std::string& program, const std::string& folder) {
    ProgramCall call;
    call.program = program;
    call.folder = folder;
    call.args = {"--seed", "3", "--pace", "0"};
    call.input = "\nd\nquit\n";
    return runProgram(call);
}

TEST(Install, TheInstalledProgramFindsItsWorldFromAnyFolderUnderAnyPrefix) {
    ScratchFolder scratch, elsewhere;
    std::string prefix = scratch / "prefix";
    std::string command = std::string("'") + TORVAK_CMAKE + "' --install '" + TORVAK_BUILD_DIR + "' --prefix '" +
                          prefix + "' > '" + (scratch / "install.log") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/torvak/zelkdata.txt"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/man/man6/torvak.6"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/man/man5/zelkdata.5"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/doc/torvak/LICENSE"));

    ProgramRun installed = playFrom(prefix + "/bin/torvak", elsewhere.path());
    EXPECT_EQ(installed.code(), 0) << installed.err;
    EXPECT_NE(installed.out.find("Your score for this adventure is"), std::string::npos) << installed.out;
    // The same game as the build's program plays.
    EXPECT_EQ(installed.out, playFrom(TORVAK_BINARY, elsewhere.path()).out);

    // Moved as a whole, it still finds its world; without its world it says
    // where it looked, each place written without "..".
    fs::rename(prefix, scratch / "moved");
    ProgramRun moved = playFrom(scratch / "moved/bin/torvak", elsewhere.path());
    EXPECT_EQ(moved.code(), 0) << moved.err;
    EXPECT_EQ(moved.out, installed.out);
    fs::remove(scratch / "moved/share/torvak/zelkdata.txt");
    ProgramRun lost = playFrom(scratch / "moved/bin/torvak", elsewhere.path());
    EXPECT_EQ(lost.code(), 2);
    EXPECT_EQ(lost.err, "torvak: cannot find the world file zelkdata.txt (looked in: zelkdata.txt, " + scratch.path() +
                            "/moved/share/torvak/zelkdata.txt, " + scratch.path() +
                            "/moved/bin/zelkdata.txt)\n");
}

std::string octal(fs::perms mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(mode));
    return text;
}

// Whatever the installer's umask, a player may read every file and folder
// of the install: folders 0755, files 0644, the program 0755.
TEST(Install, EveryFolderAndFileIsReadableByAllUnderAPrivateUmask) {
    ScratchFolder scratch;
    std::string prefix = scratch / "prefix";
    std::string command = std::string("umask 077 && '") + TORVAK_CMAKE + "' --install '" + TORVAK_BUILD_DIR +
                          "' --prefix '" + prefix + "' > '" + (scratch / "install.log") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int folders = 0, files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix)) {
        auto mode = entry.symlink_status().permissions() & fs::perms::mask;
        if (entry.is_directory()) {
            ++folders;
            EXPECT_EQ(octal(mode), "755") << entry.path();
        } else {
            ++files;
            bool program = entry.path() == prefix + "/" TORVAK_INSTALL_PROGRAMDIR "/torvak";
            EXPECT_EQ(octal(mode), program ? "755" : "644") << entry.path();
        }
    }
    EXPECT_GT(folders, 10);
    EXPECT_GT(files, 10);
}

TEST(Install, TheProgramNamesNoPathOfTheBuildMachine) {
    // A coverage build keeps full paths for its report, and the sanitizers
    // name the sources in their checks; neither build is shipped.
    if (!TORVAK_PATHS_MAPPED) GTEST_SKIP() << "a coverage or sanitizer build names its sources in full";
    std::ifstream in(TORVAK_BINARY, std::ios::binary);
    std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(program.size(), 10000u);
    for (const std::string& path : {std::string(TORVAK_SOURCE_DIR), std::string(TORVAK_BUILD_DIR)}) {
        EXPECT_EQ(program.find(path), std::string::npos) << path;
    }
}

}  // namespace
}  // namespace torvak
