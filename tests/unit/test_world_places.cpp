// Where the shipped world is looked for, on every platform: paths joined in
// the folder's own style, and the data folder of each install layout.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "system/world_finder.h"

namespace torvak {
namespace {

struct JoinCase {
    const char* folder;
    const char* relative;
    const char* joined;
};

TEST(WorldPlaces, PathsAreJoinedInTheFolderOwnStyle) {
    const JoinCase cases[] = {
        {"/opt/torvak/bin", "zelkdata.txt", "/opt/torvak/bin/zelkdata.txt"},
        {"/", "zelkdata.txt", "/zelkdata.txt"},
        {"", "zelkdata.txt", "zelkdata.txt"},
        {"C:\\Games\\torvak", "zelkdata.txt", "C:\\Games\\torvak\\zelkdata.txt"},
        {"C:\\", "zelkdata.txt", "C:\\zelkdata.txt"},
        {"C:/Games/torvak", "zelkdata.txt", "C:/Games/torvak/zelkdata.txt"},
        {"C:\\Games/torvak", "zelkdata.txt", "C:\\Games/torvak/zelkdata.txt"},  // mixed: '/' always works
        {"\\\\server\\share", "zelkdata.txt", "\\\\server\\share\\zelkdata.txt"},
    };
    for (const JoinCase& c : cases) EXPECT_EQ(joinPath(c.folder, c.relative), c.joined) << c.folder;
}

TEST(WorldPlaces, AWorldBesideTheProgramIsLookedForOnce) {
    EXPECT_EQ(shippedWorldPlaces("C:\\Games\\torvak", ""), std::vector<std::string>{"C:\\Games\\torvak\\zelkdata.txt"});
    EXPECT_EQ(shippedWorldPlaces("/usr/games", "../share/games/torvak"),
              (std::vector<std::string>{"/usr/share/games/torvak/zelkdata.txt", "/usr/games/zelkdata.txt"}));
    EXPECT_EQ(shippedWorldPlaces("/opt/torvak/bin", "../share/torvak"),
              (std::vector<std::string>{"/opt/torvak/share/torvak/zelkdata.txt", "/opt/torvak/bin/zelkdata.txt"}));
    EXPECT_EQ(shippedWorldPlaces("", ""), std::vector<std::string>{}) << "no folder, no places";
}

// Messages name the places without ".." steps; the program's folder has no
// symbolic links in it, so the text alone says where a ".." leads.
TEST(WorldPlaces, DotStepsAreWorkedOutFromTheTextAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/games/../share/games/torvak/zelkdata.txt", "/usr/share/games/torvak/zelkdata.txt"},
        {"/a/b/c/../../d", "/a/d"},
        {"/a/./b//c/.", "/a/b/c"},
        {"/../a", "/a"},  // nothing above the root
        {"/", "/"},
        {"a/../b", "b"},
        {"a/..", "."},
        {"../../a/b/../c", "../../a/c"},  // a relative path keeps the steps above its start
        {"a/../../b", "../b"},
        {"zelkdata.txt", "zelkdata.txt"},
        {"C:\\Games\\..\\torvak\\zelkdata.txt", "C:\\torvak\\zelkdata.txt"},
        {"C:\\..\\zelkdata.txt", "C:\\zelkdata.txt"},  // nothing above the drive
        {"C:/Games/./torvak", "C:/Games/torvak"},
    };
    for (const auto& [path, normal] : cases) EXPECT_EQ(withoutDotSteps(path), normal) << path;
}

// The temporary folders into which file managers unpack a program run from
// inside an archive, and folders that only look a little like them.
TEST(WorldPlaces, AProgramStartedFromInsideAZipFileIsToldByItsFolder) {
    const std::pair<const char*, bool> cases[] = {
        {"C:\\Users\\Ana\\AppData\\Local\\Temp\\Temp1_torvak-1.2.0-windows-x86_64.zip\\torvak-1.2.0", true},
        {"C:\\Users\\Ana\\AppData\\Local\\Temp\\Temp2_TORVAK.ZIP", true},
        {"C:\\Users\\Ana\\AppData\\Local\\Temp\\7zO4E3A1B2C\\torvak-1.2.0", true},
        {"C:\\Users\\Ana\\AppData\\Local\\Temp\\Rar$EXa1234.5678\\torvak-1.2.0", true},
        {"/tmp/Temp1_torvak.zip/torvak-1.2.0", true},
        {"C:\\Users\\Ana\\AppData\\Local\\Programs\\torvak", false},
        {"C:\\Games\\torvak-1.2.0", false},
        {"C:\\Games\\zip\\torvak", false},
        {"C:\\Games\\torvak.zipped", false},
        {"C:\\Games\\my7zOwn", false},
        {"/usr/games", false},
        {"", false},
    };
    for (const auto& [folder, archive] : cases) EXPECT_EQ(startedFromArchive(folder), archive) << folder;
}

}  // namespace
}  // namespace torvak
