// Where the shipped world is looked for, on every platform: paths joined in
// the folder's own style, and the data folder of each install layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/world_finder.h"

namespace citadel {
namespace {

struct JoinCase {
    const char* folder;
    const char* relative;
    const char* joined;
};

TEST(WorldPlaces, PathsAreJoinedInTheFolderOwnStyle) {
    const JoinCase cases[] = {
        {"/opt/citadel/bin", "zelkdata.txt", "/opt/citadel/bin/zelkdata.txt"},
        {"/", "zelkdata.txt", "/zelkdata.txt"},
        {"", "zelkdata.txt", "zelkdata.txt"},
        {"C:\\Games\\citadel", "zelkdata.txt", "C:\\Games\\citadel\\zelkdata.txt"},
        {"C:\\", "zelkdata.txt", "C:\\zelkdata.txt"},
        {"C:/Games/citadel", "zelkdata.txt", "C:/Games/citadel/zelkdata.txt"},
        {"C:\\Games/citadel", "zelkdata.txt", "C:\\Games/citadel/zelkdata.txt"},  // mixed: '/' always works
        {"\\\\server\\share", "zelkdata.txt", "\\\\server\\share\\zelkdata.txt"},
    };
    for (const JoinCase& c : cases) EXPECT_EQ(joinPath(c.folder, c.relative), c.joined) << c.folder;
}

TEST(WorldPlaces, AWorldBesideTheProgramIsLookedForOnce) {
    EXPECT_EQ(shippedWorldPlaces("C:\\Games\\citadel", ""), std::vector<std::string>{"C:\\Games\\citadel\\zelkdata.txt"});
    EXPECT_EQ(shippedWorldPlaces("/usr/games", "../share/games/citadel"),
              (std::vector<std::string>{"/usr/games/../share/games/citadel/zelkdata.txt", "/usr/games/zelkdata.txt"}));
    EXPECT_EQ(shippedWorldPlaces("", ""), std::vector<std::string>{}) << "no folder, no places";
}

}  // namespace
}  // namespace citadel
