// The installed program: `cmake --install` under a prefix chosen at install
// time, run from another folder, and again after the whole install was
// moved; the manual pages that name the install's paths; the modes of the
// install under any umask; and no path of the build machine inside the
// program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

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

// The layout of this build (TORVAK_GAMES_LAYOUT): the folders of the
// program and of the world under the prefix.
const std::string programDir = TORVAK_INSTALL_PROGRAMDIR;
const std::string worldDir = TORVAK_INSTALL_WORLDDIR;

// `make install` of this build under prefix, with the given umask.
void install(const std::string& prefix, const std::string& log, const std::string& umask = "022") {
    std::string command = "umask " + umask + " && '" + TORVAK_CMAKE + "' --install '" + TORVAK_BUILD_DIR +
                          "' --prefix '" + prefix + "' > '" + log + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A path as a manual page writes it: a hyphen as \-.
std::string inRoff(const std::string& path) {
    std::string roff;
    for (char c : path) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    return roff;
}

TEST(Install, TheInstalledProgramFindsItsWorldFromAnyFolderUnderAnyPrefix) {
    ScratchFolder scratch, elsewhere;
    std::string prefix = scratch / "prefix";
    ASSERT_NO_FATAL_FAILURE(install(prefix, scratch / "install.log"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/" + worldDir + "/zelkdata.txt"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/man/man6/torvak.6"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/man/man5/zelkdata.5"));
    EXPECT_EQ(fs::is_regular_file(prefix + "/share/doc/torvak/LICENSE"), TORVAK_INSTALL_DOCS != 0);

    ProgramRun installed = playFrom(prefix + "/" + programDir + "/torvak", elsewhere.path());
    EXPECT_EQ(installed.code(), 0) << installed.err;
    EXPECT_NE(installed.out.find("Your score for this adventure is"), std::string::npos) << installed.out;
    // The same game as the build's program plays.
    EXPECT_EQ(installed.out, playFrom(TORVAK_BINARY, elsewhere.path()).out);

    // Moved as a whole, it still finds its world; without its world it says
    // where it looked, each place written without "..".
    fs::rename(prefix, scratch / "moved");
    std::string moved = scratch / "moved";
    ProgramRun again = playFrom(moved + "/" + programDir + "/torvak", elsewhere.path());
    EXPECT_EQ(again.code(), 0) << again.err;
    EXPECT_EQ(again.out, installed.out);
    fs::remove(moved + "/" + worldDir + "/zelkdata.txt");
    ProgramRun lost = playFrom(moved + "/" + programDir + "/torvak", elsewhere.path());
    EXPECT_EQ(lost.code(), 2);
    EXPECT_EQ(lost.err, "torvak: cannot find the world file zelkdata.txt (looked in: zelkdata.txt, " + moved + "/" +
                            worldDir + "/zelkdata.txt, " + moved + "/" + programDir + "/zelkdata.txt)\n");
}

// Both manual pages name, in FILES, the shipped world and the program's
// folder where the install put them; a relocatable install names them
// relative to each other, as the source's pages do.
TEST(Install, TheManualPagesNameThePathsOfTheInstall) {
    ScratchFolder scratch;
    std::string prefix = scratch / "usr-games";
    ASSERT_NO_FATAL_FAILURE(install(prefix, scratch / "install.log"));
    std::string world = prefix + "/" + worldDir + "/zelkdata.txt";
    std::string program = prefix + "/" + programDir;
    if (TORVAK_RELOCATABLE) {
        world = TORVAK_RELATIVE_DATADIR "/zelkdata.txt";
        program = programDir + "/";
    }
    // Each page is the source's with its two lines in FILES written anew.
    const std::pair<std::string, std::string> lines[] = {
        {"\n.I ../share/torvak/zelkdata.txt\n", "\n.I " + inRoff(world) + "\n"},
        {"\n.IR bin/ .\n", "\n.IR " + inRoff(program) + " .\n"},
    };
    for (const std::string page : {"torvak.6", "zelkdata.5"}) {
        std::string source = readFile(std::string(TORVAK_SOURCE_DIR) + "/doc/" + page);
        for (const auto& [written, installed] : lines) {
            std::size_t at = source.find(written);
            ASSERT_NE(at, std::string::npos) << page << ": " << written;
            source.replace(at, written.size(), installed);
        }
        EXPECT_EQ(readFile(prefix + "/share/man/man" + page.substr(page.size() - 1) + "/" + page), source);
    }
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
    ASSERT_NO_FATAL_FAILURE(install(prefix, scratch / "install.log", "077"));
    int folders = 0, files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix)) {
        auto mode = entry.symlink_status().permissions() & fs::perms::mask;
        if (entry.is_directory()) {
            ++folders;
            EXPECT_EQ(octal(mode), "755") << entry.path();
        } else {
            ++files;
            bool program = entry.path() == prefix + "/" + programDir + "/torvak";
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
    std::string program = readFile(TORVAK_BINARY);
    ASSERT_GT(program.size(), 10000u);
    for (const std::string& path : {std::string(TORVAK_SOURCE_DIR), std::string(TORVAK_BUILD_DIR)}) {
        EXPECT_EQ(program.find(path), std::string::npos) << path;
    }
}

}  // namespace
}  // namespace torvak
